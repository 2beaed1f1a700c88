function(brevanto_warnings target)
  # -Wno-subobject-linkage: in a unity build every source is an included file, and GCC then warns
  # about test fixtures in anonymous namespaces that are used exactly as intended (clang, used for
  # the sanitizer and fuzzing builds, has no such warning).
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
                                           $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
