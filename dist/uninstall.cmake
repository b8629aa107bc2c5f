# `make uninstall`: removes the files that `make install` recorded in its manifest, under the same
# DESTDIR. Directories stay: the shared ones (bin, the icon theme) are not ours to remove.
#   DESTDIR=... cmake -DMANIFEST=build/installed-files.txt -P dist/uninstall.cmake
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
endforeach()
