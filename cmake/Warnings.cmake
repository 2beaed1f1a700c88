function(brevanto_warnings target)
  # -Wno-subobject-linkage: in a unity build every source is an included file, and GCC then warns
  # about test fixtures in anonymous namespaces that are used exactly as intended.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
                                           -Wno-subobject-linkage)
endfunction()
