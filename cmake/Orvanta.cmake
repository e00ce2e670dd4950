# Build helpers shared by every folder.

# orvanta_library(<name> [SOURCES files...] [DEPS targets...])
# Without SOURCES every *.cpp of the calling folder and its subfolders is
# compiled: a library's subfolders only show the roles of its files.
function(orvanta_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(A_SOURCES)
    set(srcs ${A_SOURCES})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  # Batches share the parsing of their headers: a build from nothing takes far less time.
  # The suites stay a file at a time: they are the files one edits and compiles again.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${ORVANTA_UNITY})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORVANTA_LIBRARIES ${name})
endfunction()

# orvanta_test_suite(<name> [SOURCES globs...] [DEPS targets...] [LABELS labels...]
#                    [SEPARATE test suites...])
# One GoogleTest executable <name>_tests; without SOURCES every *.cpp of the
# calling folder. Every suite links the headless backend and its test doubles
# of the core and the media (platform/core/headless, platform/media/headless);
# a suite that needs the window system links platform_ui_headless (orvanta_screenshot
# brings it); one that links the framework (skinner) the edition it was built for
# (tests/support/Edition.h). The label "tsan" also runs the suite under ThreadSanitizer.
# ctest runs a few tests of one GoogleTest test suite in each process (cmake/TestGroups.cmake),
# but those of the SEPARATE ones a process each.
function(orvanta_test_suite name)
  cmake_parse_arguments(A "" "LOCK" "SOURCES;DEPS;LABELS;SEPARATE" ${ARGN})
  if(A_SOURCES)
    file(GLOB srcs CONFIGURE_DEPENDS ${A_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  set(target ${name}_tests)
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${A_DEPS} platform_core_headless platform_media_headless orvanta_test_support
    GTest::gtest_main GTest::gmock)
  # GCC 12 optimising takes the suites' everyday text building (a literal assigned, or joined
  # with a number's text) for overlapping copies inside the standard library: a false alarm
  # the program's own files avoid where it arose, too common in the suites to do so there.
  target_compile_options(${target} PRIVATE
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>)
  if("skinner" IN_LIST A_DEPS)
    target_link_libraries(${target} PRIVATE orvanta_test_edition)
  endif()
  # Tests keep out of the user's own registry store; ctest runs them in groups (TestGroups.cmake).
  set(groups_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake CONTENT
    "if(EXISTS [==[$<TARGET_FILE:${target}>]==])
  include([==[${PROJECT_SOURCE_DIR}/cmake/TestGroups.cmake]==])
  orvanta_write_test_groups(EXECUTABLE [==[$<TARGET_FILE:${target}>]==]
    WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==] NAME ${name} OUTPUT [==[${groups_file}]==]
    CMAKE [==[${CMAKE_COMMAND}]==] RESULTS_DIR [==[${PROJECT_BINARY_DIR}/test-results]==]
    LABELS ${name} ${A_LABELS} LOCK [==[${A_LOCK}]==] SEPARATE ${A_SEPARATE}
    ENVIRONMENT [==[ORVANTA_REGISTRY_FILE=${PROJECT_BINARY_DIR}/tests/registry]==])
  include([==[${groups_file}]==])
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  if("tsan" IN_LIST A_LABELS)
    set_property(GLOBAL APPEND PROPERTY ORVANTA_TSAN_TESTS ${target})
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVANTA_TEST_TARGETS ${target})
endfunction()

# orvanta_build_paths(<target> <PRIVATE|PUBLIC> NAME <path> [NAME <path>...])
# Gives <target>'s sources each NAME for a file of the build folder (<path>: absolute, or a
# generator expression such as $<TARGET_FILE:...>), as test::build_path() of its path inside the
# build folder (tests/support/BuildPath.h). The objects then hold nothing of the build folder's
# own path, and the edition builds of scripts/test take them from the compiler cache.
function(orvanta_build_paths target scope)
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args name path)
    target_compile_definitions(${target} ${scope}
      "${name}=test::build_path(\"$<PATH:RELATIVE_PATH,${path},${PROJECT_BINARY_DIR}>\")")
  endwhile()
endfunction()

# The program folder that the build assembles: executable, skins, languages.
set(ORVANTA_PROGRAM_DIR ${PROJECT_BINARY_DIR}/program)

# orvanta_program(<name> SOURCES files... [DEPS targets...])
# The program's executable, built into the program folder beside the skins and
# the language files (%app_path%), which it brings up to date with it.
function(orvanta_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVANTA_PROGRAM_DIR})
  # the skins are declared after the libraries; the dependency is resolved at generation
  add_dependencies(${name} default_skins)
endfunction()

# orvanta_skin(<source.xml> <output> [TARGET <name>] [NO_PICTURES])
# Compiles a skin source into <output> (a relative path lies in the program
# folder) and copies the picture files of the source's folder beside it, unless
# NO_PICTURES (when several skins share a folder, orvanta_skin_pictures copies
# them once). The build target is <name>, or one named after the output.
function(orvanta_skin source output)
  cmake_parse_arguments(A "NO_PICTURES" "TARGET" "" ${ARGN})
  get_filename_component(source ${source} ABSOLUTE)
  get_filename_component(folder ${source} DIRECTORY)
  if(NOT IS_ABSOLUTE ${output})
    set(output ${ORVANTA_PROGRAM_DIR}/${output})
  endif()
  get_filename_component(out_folder ${output} DIRECTORY)
  # the compiler checks the pictures against the source's folder, so they are
  # dependencies whoever copies them
  orvanta_skin_picture_files(pictures ${folder})
  set(copies)
  set(copy_command)
  if(pictures AND NOT A_NO_PICTURES)
    foreach(picture ${pictures})
      get_filename_component(name ${picture} NAME)
      list(APPEND copies ${out_folder}/${name})
    endforeach()
    set(copy_command COMMAND ${CMAKE_COMMAND} -E copy_if_different ${pictures} ${out_folder})
  endif()
  add_custom_command(OUTPUT ${output} ${copies}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_folder}
    COMMAND orvanta-skinc --pictures ${folder} ${source} ${output}
    ${copy_command}
    DEPENDS orvanta-skinc ${source} ${pictures}
    COMMENT "Compiling skin ${output}"
    VERBATIM)
  if(A_TARGET)
    set(target ${A_TARGET})
  else()
    file(RELATIVE_PATH relative ${PROJECT_BINARY_DIR} ${output})
    string(MAKE_C_IDENTIFIER "skin_${relative}" target)
  endif()
  add_custom_target(${target} ALL DEPENDS ${output} ${copies})
endfunction()

# The picture files of a skin folder, by name.
function(orvanta_skin_picture_files out folder)
  file(GLOB files CONFIGURE_DEPENDS ${folder}/*.png ${folder}/*.bmp ${folder}/*.gif ${folder}/*.jpg)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# orvanta_skin_pictures(<folder> <output folder> TARGET <name>)
# Copies the picture files of a skin folder into <output folder> once, for the
# skins of that folder compiled with NO_PICTURES.
function(orvanta_skin_pictures folder out_folder)
  cmake_parse_arguments(A "" "TARGET" "" ${ARGN})
  orvanta_skin_picture_files(pictures ${folder})
  set(copies)
  foreach(picture ${pictures})
    get_filename_component(name ${picture} NAME)
    list(APPEND copies ${out_folder}/${name})
  endforeach()
  add_custom_command(OUTPUT ${copies}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${pictures} ${out_folder}
    DEPENDS ${pictures}
    COMMENT "Copying the pictures of ${folder}"
    VERBATIM)
  add_custom_target(${A_TARGET} ALL DEPENDS ${copies})
endfunction()
