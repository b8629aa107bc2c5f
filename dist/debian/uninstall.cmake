# `make uninstall`: removes the files that `make install` recorded in its manifest, under the same
# DESTDIR, and the project's own directory of notices once empty. Shared directories (bin, the icon
# theme) stay.
#   DESTDIR=... cmake -DMANIFEST=build/installed-files.txt -P dist/debian/uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No record of an installation: ${MANIFEST} is missing (make install writes it)")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(file IN LISTS installed)
  set(path "$ENV{DESTDIR}${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
  endif()
  get_filename_component(directory "${path}" DIRECTORY)
  get_filename_component(name "${directory}" NAME)
  file(GLOB remaining "${directory}/*")
  if(name STREQUAL "mandel48" AND IS_DIRECTORY "${directory}" AND NOT remaining)
    file(REMOVE_RECURSE "${directory}")
  endif()
endforeach()
