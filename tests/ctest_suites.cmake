# Writes the ctest tests of the test program's short tests, a few GoogleTest
# suites to each: run as a script after each link of the program, as
#   cmake -D PROGRAM=... -D LONG_TESTS=... -D OUTPUT=... -P ctest_suites.cmake
# Most tests take a few milliseconds, and starting the program for each
# (its libraries, and under the sanitizers their shadow memory: most of a
# second of CPU time) cost more than the tests themselves: the suites run
# eight to a process, in the order the program lists them. A ctest test is
# named for its suites ("Action.*:Code.*:..."), so that ctest -R 'Code\.'
# still finds a suite's. The long tests, the LONG_TESTS filter, are left
# out: they keep a ctest test each.
set(suites_per_test 8)
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_filter=-${LONG_TESTS}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}): ${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(tests "")
set(group "")
set(in_group 0)
set(count 0)
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot at the start of the line, then a
  # comment for typed or parameterised suites; its tests' lines are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.")
    list(APPEND group "${CMAKE_MATCH_1}.*")
    math(EXPR in_group "${in_group} + 1")
    math(EXPR count "${count} + 1")
  endif()
  if(in_group EQUAL suites_per_test)
    list(JOIN group ":" filter)
    string(APPEND tests "add_test([==[${filter}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}-${LONG_TESTS}]==])\n")
    set(group "")
    set(in_group 0)
  endif()
endforeach()
if(in_group GREATER 0)
  list(JOIN group ":" filter)
  string(APPEND tests "add_test([==[${filter}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}-${LONG_TESTS}]==])\n")
endif()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests listed no suite")
endif()
file(WRITE "${OUTPUT}" "${tests}")
