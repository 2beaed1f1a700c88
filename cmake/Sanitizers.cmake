# Instrumented builds, made with clang in build folders of their own (scripts/test --sanitize,
# scripts/fuzz); the normal build has none of this.
#
# BREVANTO_SANITIZE: AddressSanitizer (leak detection included) and UndefinedBehaviorSanitizer
# on every target. Any finding stops the program, so a test that meets one fails.
# BREVANTO_FUZZ: the same, plus libFuzzer's coverage instrumentation, and the fuzz targets of
# fuzz/ (one program per parser of outside data).
option(BREVANTO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (clang)" OFF)
option(BREVANTO_FUZZ "Build the libFuzzer targets of fuzz/ (clang; implies BREVANTO_SANITIZE)" OFF)

if(BREVANTO_FUZZ)
  set(BREVANTO_SANITIZE ON)
endif()

if(BREVANTO_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The sanitizer and fuzzing builds need clang: configure with "
                        "-DCMAKE_CXX_COMPILER=clang++ (scripts/test --sanitize and scripts/fuzz do).")
  endif()
  set(brevanto_sanitizers -fsanitize=address,undefined)
  # Line tables only: stack traces name files and lines at a fraction of full debug info.
  add_compile_options(${brevanto_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer
                      -gline-tables-only)
  if(BREVANTO_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  add_link_options(${brevanto_sanitizers})
endif()
