# Run by ctest before it runs a suite's tests (the suite's TEST_INCLUDE_FILES, written by
# orvanta_test_suite): lists the GoogleTest executable's tests and writes a ctest test for each
# group of at most ORVANTA_GROUP_SIZE tests of one GoogleTest test suite, run by a filter in one
# process. A sanitized suite's start (the sanitizers' globals, the fonts, the skins) and its
# leak check at exit cost about as much as a typical test: started once per test, they took
# most of a run. The list is written again when the executable or the way it is grouped changed.
cmake_minimum_required(VERSION 3.25)
set(ORVANTA_GROUP_SIZE 8)

# orvanta_write_test_groups(EXECUTABLE <path> WORKING_DIR <dir> NAME <suite> OUTPUT <file>
#                           [LABELS <label>...] [LOCK <resource>] [ENVIRONMENT <var=value>]
#                           [SEPARATE <test suite>...])
# The tests of a SEPARATE test suite each run in a process of their own: they try what happens
# once per process.
function(orvanta_write_test_groups)
  cmake_parse_arguments(A "" "EXECUTABLE;WORKING_DIR;NAME;OUTPUT;LOCK;ENVIRONMENT" "LABELS;SEPARATE" ${ARGN})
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

  set(properties "LABELS \"${A_LABELS}\"")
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
      _orvanta_add_groups()
      set(suite "${CMAKE_MATCH_1}")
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
      _orvanta_add_group("${A_NAME}:${member}" "${member}" 1)
    endforeach()
  elseif(count LESS_EQUAL ORVANTA_GROUP_SIZE)
    _orvanta_add_group("${A_NAME}:${suite}" "${suite}.*" ${count})
  else()
    set(part 0)
    math(EXPR last "${count} - 1")
    foreach(first RANGE 0 ${last} ${ORVANTA_GROUP_SIZE})
      math(EXPR part "${part} + 1")
      list(SUBLIST members ${first} ${ORVANTA_GROUP_SIZE} group)
      list(LENGTH group size)
      list(JOIN group ":" filter)
      _orvanta_add_group("${A_NAME}:${suite}#${part}" "${filter}" ${size})
    endforeach()
  endif()
  set(members "")
endmacro()

macro(_orvanta_add_group test_name filter size)
  # A hang shows after five minutes, and one more for each further test of the group.
  math(EXPR timeout "300 + 60 * (${size} - 1)")
  string(APPEND script
    "add_test([==[${test_name}]==] [==[${A_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${test_name}]==] PROPERTIES WORKING_DIRECTORY [==[${A_WORKING_DIR}]==]"
    " TIMEOUT ${timeout} ${properties})\n")
endmacro()
