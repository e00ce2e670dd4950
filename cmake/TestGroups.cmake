# Run by ctest before it runs a suite's tests (the suite's TEST_INCLUDE_FILES, written by
# orvanta_test_suite): lists the GoogleTest executable's tests and writes a ctest test for each
# group of at most ORVANTA_GROUP_SIZE tests of one GoogleTest test suite, run by a filter in one
# process. A sanitized suite's start (the sanitizers' globals, the fonts, the skins) and its
# leak check at exit cost about as much as a typical test: started once per test, they took
# most of a run. The list is written again when the executable or the way it is grouped changed.
# Each group runs through cmake/RunTestGroup.cmake, which fails it when a test of it failed or
# did not finish and writes what each test did into RESULTS_DIR, a file per group.
cmake_minimum_required(VERSION 3.25)
set(ORVANTA_GROUP_SIZE 8)

# orvanta_write_test_groups(EXECUTABLE <path> WORKING_DIR <dir> NAME <suite> OUTPUT <file>
#                           CMAKE <cmake> RESULTS_DIR <dir> [LABELS <label>...] [LOCK <resource>] [ENVIRONMENT <var=value>]
#                           [SEPARATE <test suite>...])
# The tests of a SEPARATE test suite each run in a process of their own: they try what happens
# once per process.
function(orvanta_write_test_groups)
  cmake_parse_arguments(A "" "EXECUTABLE;WORKING_DIR;NAME;OUTPUT;CMAKE;RESULTS_DIR;LOCK;ENVIRONMENT" "LABELS;SEPARATE" ${ARGN})
  set(runner "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/RunTestGroup.cmake")
  foreach(source "${A_EXECUTABLE}" "${CMAKE_CURRENT_LIST_FILE}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
    if(NOT EXISTS "${A_OUTPUT}" OR NOT "${A_OUTPUT}" IS_NEWER_THAN "${source}")
      set(stale TRUE)
    endif()
  endforeach()
  if(NOT stale)
    return()
  endif()
  execute_process(COMMAND "${A_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${A_WORKING_DIR}" TIMEOUT 60
    OUTPUT_VARIABLE output RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${A_EXECUTABLE} --gtest_list_tests failed (${result}):\n${output}")
  endif()
  # The comments (a parameter's or a type's text) may hold anything; names never do.
  string(REGEX REPLACE "  *#[^\n]*" "" output "${output}")
  string(REPLACE "\n" ";" lines "${output}")

  # A group all of whose tests were skipped shows in ctest's summary as skipped.
  set(properties "LABELS \"${A_LABELS}\" SKIP_REGULAR_EXPRESSION [==[test group: every test skipped]==]")
  if(A_LOCK)
    string(APPEND properties " RESOURCE_LOCK [==[${A_LOCK}]==]")
  endif()
  if(A_ENVIRONMENT)
    string(APPEND properties " ENVIRONMENT [==[${A_ENVIRONMENT}]==]")
  endif()
  set(script "")
  set(suite "")
  set(members "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  (.+)$")
      list(APPEND members "${suite}.${CMAKE_MATCH_1}")
    elseif(line MATCHES "^([^ ].*)\\.$")
      # Before the groups are written: writing them matches other patterns.
      set(next "${CMAKE_MATCH_1}")
      _orvanta_add_groups()
      set(suite "${next}")
    endif()
  endforeach()
  _orvanta_add_groups()
  file(WRITE "${A_OUTPUT}" "${script}")
endfunction()

# Adds ${suite}'s ${members} to ${script}: the whole test suite by a pattern when it makes one
# group, else groups of its members by name.
macro(_orvanta_add_groups)
  list(LENGTH members count)
  if(count EQUAL 0)
  elseif(suite IN_LIST A_SEPARATE)
    foreach(member IN LISTS members)
      _orvanta_add_group("${A_NAME}:${member}" "${member}" "${member}")
    endforeach()
  elseif(count LESS_EQUAL ORVANTA_GROUP_SIZE)
    list(JOIN members ":" tests)
    _orvanta_add_group("${A_NAME}:${suite}" "${suite}.*" "${tests}")
  else()
    set(part 0)
    math(EXPR last "${count} - 1")
    foreach(first RANGE 0 ${last} ${ORVANTA_GROUP_SIZE})
      math(EXPR part "${part} + 1")
      list(SUBLIST members ${first} ${ORVANTA_GROUP_SIZE} group)
      list(JOIN group ":" filter)
      _orvanta_add_group("${A_NAME}:${suite}#${part}" "${filter}" "${filter}")
    endforeach()
  endif()
  set(members "")
endmacro()

# tests: the group's test names joined by ':'.
macro(_orvanta_add_group test_name filter tests)
  # A hang shows after five minutes, and one more for each further test of the group. The runner
  # stops the executable a little earlier, so that it can still say which test hung.
  string(REGEX MATCHALL ":" separators "${tests}")
  list(LENGTH separators size)
  math(EXPR timeout "300 + 60 * ${size}")
  math(EXPR run_timeout "${timeout} - 20")
  # The group's results file: its name made safe for a file name, and unique by its hash.
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" safe_name "${test_name}")
  string(MD5 hash "${test_name}")
  string(SUBSTRING "${hash}" 0 8 hash)
  string(APPEND script
    "add_test([==[${test_name}]==] [==[${A_CMAKE}]==] [==[-DEXECUTABLE=${A_EXECUTABLE}]==]"
    " [==[-DFILTER=${filter}]==] [==[-DTESTS=${tests}]==] -DTIMEOUT=${run_timeout}"
    " [==[-DRESULTS=${A_RESULTS_DIR}/${safe_name}-${hash}.txt]==] -P [==[${runner}]==])\n"
    "set_tests_properties([==[${test_name}]==] PROPERTIES WORKING_DIRECTORY [==[${A_WORKING_DIR}]==]"
    " TIMEOUT ${timeout} ${properties})\n")
endmacro()
