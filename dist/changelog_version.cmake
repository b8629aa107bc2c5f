# The changelog's newest entry names this version: a release that forgets its entry does not configure.
# Included by dist/CMakeLists.txt, and run by its test as
#   cmake -DCHANGELOG=FILE -DVERSION=X.Y.Z -P dist/changelog_version.cmake
function(mandel48_check_changelog changelog version)
  file(READ ${changelog} text)
  string(REGEX MATCH "^[^\n]*" newest "${text}")
  string(REPLACE "." "\\." pattern "${version}")
  if(NOT newest MATCHES "^mandel48 \\(${pattern}\\) ")
    message(FATAL_ERROR "dist/changelog: the newest entry is \"${newest}\", not version ${version}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  mandel48_check_changelog(${CHANGELOG} ${VERSION})
endif()
