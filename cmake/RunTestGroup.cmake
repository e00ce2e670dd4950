# Runs one group of a GoogleTest executable's tests (cmake/TestGroups.cmake) and checks what ran:
#   cmake -DEXECUTABLE=<path> -DFILTER=<gtest filter> -DTESTS=<name:name...> -DRESULTS=<file>
#         [-DTIMEOUT=<seconds>] -P RunTestGroup.cmake
# The group fails when the process fails, when a test fails, and when a test of TESTS did not
# finish: one that called exit() or crashed ends the process early, and the tests after it never
# start, whatever the exit status. The message names them. RESULTS gets a line per test,
# "passed", "failed", "skipped" or "not-run", a tab and the test's name, and a line "failed" for
# the process when it failed after its tests had passed (a leak found at exit); scripts/test
# counts them. A group whose tests were all skipped says so in a line ctest takes as a skip.
cmake_minimum_required(VERSION 3.25)

foreach(argument EXECUTABLE FILTER TESTS RESULTS)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "RunTestGroup.cmake: -D${argument}=... is missing")
  endif()
endforeach()
string(REPLACE ":" ";" expected "${TESTS}")
set(limit "")
if(TIMEOUT)
  set(limit TIMEOUT ${TIMEOUT})
endif()
file(REMOVE "${RESULTS}")

# The output goes on to ctest as it comes and is kept to read the progress lines from; stdout and
# stderr in one, in the order they came.
execute_process(COMMAND "${EXECUTABLE}" "--gtest_filter=${FILTER}" ${limit}
  OUTPUT_VARIABLE output ERROR_VARIABLE output ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE
  RESULT_VARIABLE status)

# GoogleTest's progress lines: "[ RUN      ] Suite.Name" as a test starts, "[       OK ] ...",
# "[  FAILED  ] ..." or "[  SKIPPED ] ..." as it ends (and again in the closing lists). A name
# holds neither a blank nor a comma; a parameter's text follows one.
string(REGEX MATCHALL "\\[ +(RUN|OK|FAILED|SKIPPED) +\\] [^ ,\r\n]+" marks "${output}")
foreach(state RUN OK FAILED SKIPPED)
  set(${state} "")
endforeach()
foreach(mark IN LISTS marks)
  string(REGEX MATCH "^\\[ +([A-Z]+) +\\] (.+)$" mark "${mark}")
  list(APPEND ${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

set(lines "")
set(failed "")
set(stopped "")
set(not_run "")
set(skipped "")
foreach(test IN LISTS expected)
  if(test IN_LIST FAILED)
    set(verdict failed)
    list(APPEND failed "${test}")
  elseif(test IN_LIST OK)
    set(verdict passed)
  elseif(test IN_LIST SKIPPED)
    set(verdict skipped)
    list(APPEND skipped "${test}")
  elseif(test IN_LIST RUN)
    set(verdict failed)
    list(APPEND stopped "${test}")
  else()
    set(verdict not-run)
    list(APPEND not_run "${test}")
  endif()
  string(APPEND lines "${verdict}\t${test}\n")
endforeach()

set(problems "")
if(stopped)
  list(JOIN stopped ", " names)
  list(APPEND problems "ended the process before it finished (exit, crash or time-out): ${names}")
endif()
if(failed)
  list(JOIN failed ", " names)
  list(APPEND problems "failed: ${names}")
endif()
if(not_run)
  list(JOIN not_run ", " names)
  list(APPEND problems "did not run: ${names}")
endif()
if(NOT status STREQUAL "0" AND NOT problems)
  list(APPEND problems "the process failed after its tests (${status})")
  string(APPEND lines "failed\t${FILTER} (the process: ${status})\n")
endif()
file(WRITE "${RESULTS}" "${lines}")

list(LENGTH expected count)
if(problems)
  list(JOIN problems "; " text)
  # On a line of its own, unwrapped, before the error that sets the status.
  message("test group (${count} tests): ${text}")
  message(FATAL_ERROR "the test group failed")
endif()
if(skipped)
  list(LENGTH skipped skipped_count)
  list(JOIN skipped ", " names)
  if(skipped_count EQUAL count)
    message("test group: every test skipped: ${names}")
  else()
    message("test group: skipped: ${names}")
  endif()
endif()
