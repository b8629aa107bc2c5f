# Each room of the system is one static library made of the .cpp files in its folder, less those that
# match the optional exclusion pattern.
function(mandel48_room target folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(ARGC GREATER 2)
    list(FILTER sources EXCLUDE REGEX "${ARGV2}")
  endif()
  add_library(${target} STATIC ${sources})
endfunction()

# A folder of tests is one GoogleTest program made of its .cpp files, labelled with the folder's name.
function(mandel48_tests target)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  get_filename_component(label ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock ${ARGN})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
endfunction()

# A test program whose threads meet: one ctest test labelled with its folder and `threads` (which
# `make test-thread` runs under ThreadSanitizer), built by the target threaded-tests.
function(mandel48_threaded_tests target timeout)
  get_filename_component(label ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/threads/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE GTest::gtest_main ${ARGN})
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES LABELS "${label};threads" TIMEOUT ${timeout})
  if(NOT TARGET threaded-tests)
    add_custom_target(threaded-tests)
  endif()
  add_dependencies(threaded-tests ${target})
endfunction()
