# Run after a test program is linked: lists its suites and writes the ctest file that
# registers one test per suite.
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
                OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "|" ";" TEST_ENVIRONMENT "${TEST_ENVIRONMENT}")
set(content "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "."; case lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite ${CMAKE_MATCH_1})
    string(APPEND content
      "add_test([=[${suite}]=] [=[${TEST_EXECUTABLE}]=] [=[--gtest_filter=${suite}.*]=])\n"
      "set_tests_properties([=[${suite}]=] PROPERTIES TIMEOUT ${TEST_TIMEOUT} "
      "ENVIRONMENT [=[${TEST_ENVIRONMENT}]=] FIXTURES_REQUIRED [=[${TEST_FIXTURES}]=])\n")
  endif()
endforeach()
file(WRITE ${CTEST_FILE} "${content}")
