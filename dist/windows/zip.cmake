# Makes the Windows zip (run by dist/windows/CMakeLists.txt): NAME/ with the programs,
# README-windows.txt, LICENSE.txt, FONT-LICENSE.txt and NOTICES.txt, its text in Windows' line ends.
file(REMOVE_RECURSE ${STAGE})
set(folder ${STAGE}/${NAME})
file(MAKE_DIRECTORY ${folder})
foreach(program ${PROGRAMS})
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${STRIP} -o ${folder}/${name} ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

function(write_text path text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${path} "${text}")
endfunction()

# For those who double-click the .exe: the repository's README is about building it.
file(READ ${SOURCE}/dist/windows/README-windows.txt readme)
string(CONFIGURE "${readme}" readme @ONLY)
write_text(${folder}/README-windows.txt "${readme}")
file(READ ${SOURCE}/LICENSE licence)
write_text(${folder}/LICENSE.txt "${licence}")
file(READ ${SOURCE}/machine/FONT-LICENSE font)
write_text(${folder}/FONT-LICENSE.txt "${font}")

include(${SOURCE}/cmake/notices.cmake)
mandel48_notices(notices "mandel48 ${VERSION} for Windows links these libraries into its programs; their licences follow."
                 "${NOTICES}" ${SOURCE} ${SOURCES})
write_text(${folder}/NOTICES.txt "${notices}")

# The same bytes for the same files: sorted, dated SOURCE_DATE_EPOCH, modes and owners fixed.
execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/archive.py ${ZIP} ${folder} ${NAME} COMMAND_ERROR_IS_FATAL ANY)
