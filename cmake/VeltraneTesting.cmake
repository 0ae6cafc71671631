# GoogleTest on both targets. Natively it is Debian's; for win32 it is built from Debian's sources with
# the cross compiler, and the tests run under Wine through the cross-compiling emulator.
enable_testing()
include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run)
else()
  find_package(GTest REQUIRED)
endif()

# veltrane_add_gtest(NAME SOURCES... [LIBS ...] [WINDOWS]): one test program, linking the layers it
# tests (LIBS); its tests are listed under the build's group name (native., native-asan., win32.) so
# each target's results stand apart (a GTEST_SKIP counts as skipped). WINDOWS: the program makes
# windows on the one display of a run, where focus and key presses are shared; such tests never run
# beside each other (veltrane_display_lock).
set(veltrane_display_lock RESOURCE_LOCK veltrane_display)
function(veltrane_add_gtest name)
  cmake_parse_arguments(ARG "WINDOWS" "" "SOURCES;LIBS" ${ARGN})
  set(lock)
  if(ARG_WINDOWS)
    set(lock ${veltrane_display_lock})
  endif()
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock veltrane_test_support ${ARG_LIBS})
  gtest_discover_tests(${name}
    TEST_PREFIX "${VELTRANE_TARGET}."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS ${VELTRANE_TARGET} TIMEOUT 600 ${lock})
endfunction()
