# Unoptimised code compiled by clang in a GCC Release build: the test programs, their harness and
# the two-phone peer, which compile at -O0 (tests/CMakeLists.txt). At -O0 GCC still spends half a
# test program's time generating code for every test body, lambda and inline function it uses, and
# clang does the same work in half the time and half the memory (the kit program 25 CPU-seconds
# rather than 54, the messaging program 33 rather than 72). The app's code they link stays GCC's at
# -O2; both compilers follow the same C++ ABI and the same standard library, as the sanitizer build
# (all clang) shows. Debug builds, scripts/check-unity-names among them, keep GCC for everything,
# and so does a machine without clang++ (the build is slower there, not different).
option(BREVANTO_CLANG_UNOPTIMISED "Compile the -O0 test targets of a GCC Release build with clang" ON)
set(brevanto_clang_unoptimised OFF)
if(BREVANTO_CLANG_UNOPTIMISED AND CMAKE_BUILD_TYPE STREQUAL "Release"
   AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(BREVANTO_CLANG_CXX clang++)
  if(BREVANTO_CLANG_CXX)
    set(brevanto_clang_unoptimised ON)
    # The compiler cache and its settings, as the other targets get them from
    # CMAKE_CXX_COMPILER_LAUNCHER (a target's own launcher replaces that one).
    include(${CMAKE_CURRENT_LIST_DIR}/ShellQuote.cmake)
    brevanto_shell_quote(clang_launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
    brevanto_shell_quote(clang_cxx ${BREVANTO_CLANG_CXX})
    configure_file(${CMAKE_CURRENT_LIST_DIR}/ClangLauncher.sh.in ${CMAKE_BINARY_DIR}/clang-launcher
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    message(STATUS "clang++ not found: the test programs compile with ${CMAKE_CXX_COMPILER} (slower)")
  endif()
endif()

# Compiles a test target without optimisation in Release, with clang where the above allows it.
function(brevanto_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O0>)
  if(brevanto_clang_unoptimised)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER ${CMAKE_BINARY_DIR}/clang-launcher
                                               BREVANTO_CLANG ON)
  endif()
endfunction()
