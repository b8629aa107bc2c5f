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
  if(EMSCRIPTEN)
    target_link_options(${target} PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB)
  endif()
  if(WIN32)
    # Under Wine every start of a program costs tens of milliseconds: one test per program there.
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES LABELS ${label} TIMEOUT 600)
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
  endif()
endfunction()

# A test program whose threads meet: one ctest test labelled with its folder and `threads` (which
# `make test-thread` runs under ThreadSanitizer), built by the target threaded-tests. In wasm only in
# the pthreads build, with the test's main on a thread of its own so that Node's main thread can start
# the workers.
function(mandel48_threaded_tests target timeout)
  if(EMSCRIPTEN AND NOT MANDEL48_WASM_THREADS)
    return()
  endif()
  get_filename_component(label ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/threads/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE GTest::gtest_main ${ARGN})
  if(EMSCRIPTEN)
    target_link_options(${target} PRIVATE -sENVIRONMENT=node,worker -sPROXY_TO_PTHREAD -sEXIT_RUNTIME=1
                        -sINITIAL_MEMORY=256MB -sPTHREAD_POOL_SIZE=20 -sTOTAL_STACK=8MB)
  endif()
  add_test(NAME ${target} COMMAND ${target})
  set_tests_properties(${target} PROPERTIES LABELS "${label};threads" TIMEOUT ${timeout})
  if(NOT TARGET threaded-tests)
    add_custom_target(threaded-tests)
  endif()
  add_dependencies(threaded-tests ${target})
endfunction()
