# Writes the ctest tests of the test program's short tests, one for each
# GoogleTest suite: run as a script after each link of the program, as
#   cmake -D PROGRAM=... -D LONG_TESTS=... -D OUTPUT=... -P ctest_suites.cmake
# Most tests take a few milliseconds, and starting the program for each
# (its libraries, and under the sanitizers their shadow memory) cost more
# than the tests themselves; a suite runs in one process. The long tests,
# the LONG_TESTS filter, are left out: they keep a ctest test each.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_filter=-${LONG_TESTS}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}): ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(tests "")
set(count 0)
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot at the start of the line, then a
  # comment for typed or parameterised suites; its tests' lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND tests
      "add_test([==[${suite}.*]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*-${LONG_TESTS}]==])\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests listed no suite")
endif()
file(WRITE "${OUTPUT}" "${tests}")
