function(brevanto_warnings target)
  # -Wno-subobject-linkage: in a unity build every source is an included file, and GCC then warns
  # about test fixtures in anonymous namespaces that are used exactly as intended (clang, used for
  # the sanitizer and fuzzing builds and for the test targets of a Release build, has no such
  # warning and would warn about the option).
  set(gcc $<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<BOOL:$<TARGET_PROPERTY:BREVANTO_CLANG>>>>)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
                                           $<${gcc}:-Wno-subobject-linkage>)
endfunction()
