# The notices a download carries: a line saying what follows, then each entry's licence text under its
# name. An entry is NAME=PATH; a path in the unpacked Debian sources (SOURCES) is named by its source
# package and one in the project (SOURCE) by its place there, never by the builder's own folders.
function(mandel48_notices variable header entries source sources)
  set(text "${header}\n")
  foreach(entry ${entries})
    string(FIND "${entry}" "=" split)
    string(SUBSTRING "${entry}" 0 ${split} name)
    math(EXPR start "${split} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    file(READ ${path} licence)
    string(REPLACE "${sources}/" "Debian's source package " origin "${path}")
    string(REPLACE "${source}/" "the project's " origin "${origin}")
    string(APPEND text "\n==== ${name} (from ${origin})\n\n${licence}")
  endforeach()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
