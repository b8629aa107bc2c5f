# GoogleTest built from the sources Debian's libgtest-dev ships, for targets without Debian's libraries
# (em++, MinGW); it names its targets as the native build finds them (GTest::gtest_main, GTest::gmock).
if(EMSCRIPTEN)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
endif()
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
