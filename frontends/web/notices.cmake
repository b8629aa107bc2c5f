# Writes the page's NOTICES.txt (run by CMakeLists.txt): the project's licence, the fonts' and those of
# the libraries compiled into the page.
include(${SOURCE}/cmake/notices.cmake)
mandel48_notices(notices "mandel48 ${VERSION} in the browser: its licence, and those of the fonts and libraries built into it."
                 "${NOTICES}" ${SOURCE} ${SOURCES})
file(WRITE ${OUT} "${notices}")
