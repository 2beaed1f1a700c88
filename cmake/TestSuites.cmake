# Registers each GoogleTest suite of a test program as one ctest test ("Suite" runs
# --gtest_filter=Suite.*). A test program loads some 200 shared libraries (web engine, media),
# which costs most of a second per process: one process per suite rather than per case keeps
# that cost small while `ctest -j` still runs the suites in parallel.
set(BREVANTO_SUITE_SCAN ${CMAKE_CURRENT_LIST_DIR}/TestSuitesScan.cmake)

# FIXTURES names ctest fixtures every suite needs (set up once before the first suite of a run).
function(brevanto_add_test_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT;FIXTURES" ${ARGN})
  # Semicolons would split the argument of the custom command.
  string(REPLACE ";" "|" environment "${ARG_ENVIRONMENT}")
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
            -D CTEST_FILE=${ctest_file} -D TEST_TIMEOUT=${ARG_TIMEOUT}
            "-D TEST_ENVIRONMENT=${environment}"
            "-D TEST_FIXTURES=${ARG_FIXTURES}"
            -P ${BREVANTO_SUITE_SCAN}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()
