# How a test script starts a program of this build: the program itself, or in a cross build a wrapper
# that runs it through the emulator, so that scripts need not know which build they test.
function(mandel48_program_command variable target)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${variable} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " EMULATOR)
  set(PROGRAM_NAME ${target})
  set(PROGRAM_PATH ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${target}${CMAKE_EXECUTABLE_SUFFIX})
  set(wrapper ${CMAKE_BINARY_DIR}/run/${target})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/run_on_target.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                  WORLD_EXECUTE)
  set(${variable} ${wrapper} PARENT_SCOPE)
endfunction()
