# foliant_add_library(NAME SOURCES ... [LINK ...]): a static library whose public headers
# live in the folder itself (include as "folder/Header.h" from the source root).
function(foliant_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  if(ARG_LINK)
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
  endif()
endfunction()

# What every test's environment gets on top of its own: the recording stand-ins of the
# desktop's openers and browsers (tests/tools/stand-ins) first on PATH, so that no test
# starts the user's programs (tests/support/OpenedPrograms.h reads what they recorded).
cmake_path(SET FOLIANT_STAND_IN_FOLDER NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../tests/tools/stand-ins")
set(FOLIANT_TEST_ENVIRONMENT_MODIFICATION "PATH=path_list_prepend:${FOLIANT_STAND_IN_FOLDER}")

# A test's time limit is only a guard against a hang. Under the sanitizers a test runs several
# times slower, and a machine that others share (three times as much work as cores) slows it as
# much again, so there each limit is scaled up; the test's own waits follow the same factor
# (tests/support/EventGuard.h).
if(FOLIANT_SANITIZE OR FOLIANT_SANITIZE_THREAD)
  set(FOLIANT_TEST_TIME_SCALE 3)
else()
  set(FOLIANT_TEST_TIME_SCALE 1)
endif()

# foliant_scaled_timeout(VAR SECONDS): SECONDS as this build's time limit for one test.
function(foliant_scaled_timeout var seconds)
  math(EXPR scaled "${seconds} * ${FOLIANT_TEST_TIME_SCALE}")
  set(${var} ${scaled} PARENT_SCOPE)
endfunction()

# foliant_add_gtest(NAME SOURCES ... LINK ... [LABELS ...] [ENV ...]): one GoogleTest program,
# its cases registered with CTest. Tests run headless unless they ask for a display.
function(foliant_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LINK;LABELS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    FOLIANT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FOLIANT_BINARY_DIR="${PROJECT_BINARY_DIR}"
    FOLIANT_SYSTEM_PYTHON="${FOLIANT_SYSTEM_PYTHON}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  foliant_scaled_timeout(ARG_TIMEOUT ${ARG_TIMEOUT})
  # Listing the cases starts the program once; on a busy machine under the sanitizers that
  # may take minutes, so the limit is only a guard against a hang.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 600 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # The property module and helper (platform/props/TPropertyLibraries.h) are not beside test programs.
  add_dependencies(${name} foliant_props_module foliant_props_helper)
  # List-valued properties (ENVIRONMENT, LABELS) do not survive gtest_discover_tests' PROPERTIES
  # (each element becomes an argument of its own), so they are set by a script that ctest
  # runs after the discovered tests are known.
  set(env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 FOLIANT_PROPERTY_MODULE=${PROJECT_BINARY_DIR}/foliantpro-props.so FOLIANT_PROPERTY_HELPER=${PROJECT_BINARY_DIR}/foliantpro-props-helper ${ARG_ENV})
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  set(content "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==]")
  string(APPEND content " ENVIRONMENT_MODIFICATION [==[${FOLIANT_TEST_ENVIRONMENT_MODIFICATION}]==]")
  if(ARG_LABELS)
    string(APPEND content " LABELS [==[${ARG_LABELS}]==]")
  endif()
  file(WRITE "${script}" "${content})\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt, so that each
# module's tests and benchmarks register themselves without a shared list to edit.
function(foliant_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# foliant_add_x11_test(NAME TEST TEST_NAME SOURCES ... LINK ... [TIMEOUT seconds] [SESSION_BUS]
#                      [SUITE_APART SUITE TEST_NAME]): a GoogleTest program that drives the real
# program on a private X server with a window manager (tests/tools/with-xvfb.sh --wm),
# registered as one CTest entry. SESSION_BUS runs it in a D-Bus session of its own
# (dbus-run-session), where the accessibility bus can start. SUITE_APART runs one long suite
# as an entry of its own, with its own time limit, so that a slow run of one does not cut the
# other short unreported.
function(foliant_add_x11_test name)
  cmake_parse_arguments(ARG "SESSION_BUS" "TEST;TIMEOUT" "SOURCES;LINK;SUITE_APART" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  foliant_scaled_timeout(ARG_TIMEOUT ${ARG_TIMEOUT})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    FOLIANT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FOLIANT_BINARY_DIR="${PROJECT_BINARY_DIR}"
    FOLIANT_SYSTEM_PYTHON="${FOLIANT_SYSTEM_PYTHON}")
  add_dependencies(${name} foliantpro)
  set(session)
  if(ARG_SESSION_BUS)
    set(session dbus-run-session --)
  endif()
  set(run ${PROJECT_SOURCE_DIR}/tests/tools/with-xvfb.sh --wm ${session} $<TARGET_FILE:${name}>)
  set(tests ${ARG_TEST})
  if(ARG_SUITE_APART)
    list(GET ARG_SUITE_APART 0 suite)
    list(GET ARG_SUITE_APART 1 suiteTest)
    add_test(NAME ${ARG_TEST} COMMAND ${run} --gtest_filter=-${suite}.*)
    add_test(NAME ${suiteTest} COMMAND ${run} --gtest_filter=${suite}.*)
    list(APPEND tests ${suiteTest})
  else()
    add_test(NAME ${ARG_TEST} COMMAND ${run})
  endif()
  # libxkbcommon-x11 hands strndup() buffers without a terminating zero, which is allowed but
  # trips the sanitizer's strict string checks; everything else stays checked.
  set_tests_properties(${tests} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "LC_ALL=C.UTF-8"
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0;${FOLIANT_TEST_ENVIRONMENT_MODIFICATION}")
endfunction()
