# Joins the program's resource script and the resource fragments of the
# panes and graphs into one script, so that their string tables, which
# share blocks of sixteen identifiers, are compiled together.
#   cmake -DOUT=file.rc -DPARTS="a.rc|b.rc" -P concat_rc.cmake
string(REPLACE "|" ";" PARTS "${PARTS}")
set(text "")
foreach(part ${PARTS})
  file(READ ${part} body)
  string(APPEND text "// ---- ${part}\n${body}\n")
endforeach()
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUT} "${text}")
