# GoogleTest built with em++ from the sources Debian's libgtest-dev ships; it names its targets as the
# native build finds them (GTest::gtest_main, GTest::gmock).
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
