# Included by ctest for a test program registered with ONE_TEST_PER_SUITE: one test for each of
# the program's test suites, named after it. SUITE_PROGRAM, SUITE_LABEL, SUITE_TIMEOUT and
# SUITE_ENVIRONMENT come from the generated file that includes this one.
if(NOT EXISTS "${SUITE_PROGRAM}")
  add_test("${SUITE_PROGRAM}_NOT_BUILT" "${SUITE_PROGRAM}")
  return()
endif()
execute_process(COMMAND "${SUITE_PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 60)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${SUITE_PROGRAM} --gtest_list_tests failed: ${listed}\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suites start at the line's start and end with a dot; their cases are indented.
  if(line MATCHES "^([^ #]+)\\.")
    set(suite "${CMAKE_MATCH_1}")
    add_test("${suite}" "${SUITE_PROGRAM}" "--gtest_filter=${suite}.*")
    set_tests_properties("${suite}" PROPERTIES
      LABELS "${SUITE_LABEL}" TIMEOUT "${SUITE_TIMEOUT}" ENVIRONMENT "${SUITE_ENVIRONMENT}"
      RESOURCE_LOCK "${SUITE_PROGRAM}"
      # A suite that cannot set up here says so and skips all its cases.
      SKIP_REGULAR_EXPRESSION "SUITE UNAVAILABLE: ")
  endif()
endforeach()
