# Runs the probe's tests through the group runner in groups of each kind and checks the
# runner's verdict, its message and its results file:
#   cmake -DPROBE=<probe executable> -DRUNNER=<RunTestGroup.cmake> -DWORK=<folder>
#         -DRESULTS=<file> -P CheckRunner.cmake
# RESULTS gets its own verdict, as a group's (scripts/test counts it).
cmake_minimum_required(VERSION 3.25)
set(errors "")

# check_group(<name> <tests> <expected status: 0 or 1> <results> <message pieces>...)
# tests and results are ';'-lists: the group's tests, and "verdict<TAB>test" lines.
function(check_group name tests status results)
  list(JOIN tests ":" joined)
  set(file "${WORK}/${name}.txt")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DEXECUTABLE=${PROBE}" "-DFILTER=${joined}"
    "-DTESTS=${joined}" "-DRESULTS=${file}" -P "${RUNNER}"
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
  set(problems "")
  if(NOT result EQUAL status)
    list(APPEND problems "status ${result}, not ${status}")
  endif()
  foreach(piece IN LISTS ARGN)
    string(FIND "${output}" "${piece}" at)
    if(at EQUAL -1)
      list(APPEND problems "no \"${piece}\" in the output")
    endif()
  endforeach()
  list(JOIN results "\n" wanted)
  file(READ "${file}" written)
  if(NOT written STREQUAL "${wanted}\n")
    list(APPEND problems "results\n${written}instead of\n${wanted}\n")
  endif()
  if(problems)
    list(JOIN problems "; " text)
    set(errors "${errors}${name}: ${text}\n--- its output:\n${output}\n" PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
check_group(exit "Probe.Passes;Probe.Exits;Probe.After" 1
  "passed\tProbe.Passes;failed\tProbe.Exits;not-run\tProbe.After"
  "ended the process before it finished (exit, crash or time-out): Probe.Exits"
  "did not run: Probe.After")
check_group(abort "Probe.Passes;Probe.Aborts;Probe.After" 1
  "passed\tProbe.Passes;failed\tProbe.Aborts;not-run\tProbe.After"
  "ended the process before it finished (exit, crash or time-out): Probe.Aborts"
  "did not run: Probe.After")
check_group(fail "Probe.Fails;Probe.After" 1
  "failed\tProbe.Fails;passed\tProbe.After"
  "failed: Probe.Fails")
check_group(skip "Probe.Passes;Probe.Skipped" 0
  "passed\tProbe.Passes;skipped\tProbe.Skipped"
  "test group: skipped: Probe.Skipped")
check_group(all-skipped "Probe.Skipped" 0
  "skipped\tProbe.Skipped"
  "test group: every test skipped: Probe.Skipped")
check_group(pass "Probe.Passes;Probe.After" 0
  "passed\tProbe.Passes;passed\tProbe.After")
if(errors)
  file(WRITE "${RESULTS}" "failed\trunner:TestGroups\n")
  message(FATAL_ERROR "${errors}")
endif()
file(WRITE "${RESULTS}" "passed\trunner:TestGroups\n")
