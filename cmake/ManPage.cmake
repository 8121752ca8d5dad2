# Writes the manual page of the program from its own "--help" and "--version".
# Usage: cmake -DPROGRAM=path/to/kestrin -DOUTPUT=kestrin.1 -P ManPage.cmake
# The help's first paragraph is the title, "Usage:" the synopsis, the rest the description; a
# line of its own that introduces indented lines is a subsection. Text lines are kept as they are
# (no filling), escaped for roff.
cmake_minimum_required(VERSION 3.25)

function(run_program option out)
  execute_process(COMMAND ${PROGRAM} ${option} OUTPUT_VARIABLE text RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR text STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${option} failed (${result})")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Backslashes, minus signs and a leading dot or quote would be read as roff.
function(roff_escape line out)
  string(REPLACE "${semicolon}" ";" line "${line}")
  string(REPLACE "\\" "\\e" line "${line}")
  string(REPLACE "-" "\\-" line "${line}")
  if(line MATCHES "^[.']")
    set(line "\\&${line}")
  endif()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

run_program(--version version)
run_program(--help help)
string(STRIP "${version}" version)
# The build's month (SOURCE_DATE_EPOCH's, when set, for reproducible builds).
string(TIMESTAMP month "%B %Y" UTC)

# Semicolons would split the list of lines: they travel as a control character meanwhile.
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
list(LENGTH lines count)

set(page ".TH KESTRIN 1 \"${month}\" \"${version}\" \"User Commands\"\n")
string(APPEND page ".SH NAME\nkestrin \\- grab still images out of video files\n")
set(inside_text FALSE)
set(previous "")
math(EXPR last "${count} - 1")
foreach(i RANGE 1 ${last})
  list(GET lines ${i} line)
  set(next "")
  if(i LESS last)
    math(EXPR n "${i} + 1")
    list(GET lines ${n} next)
  endif()
  if(line MATCHES "^Usage: (.*)$")
    roff_escape("${CMAKE_MATCH_1}" usage)
    string(APPEND page ".SH SYNOPSIS\n${usage}\n.SH DESCRIPTION\n.nf\n")
    set(inside_text TRUE)
  elseif(NOT inside_text)
    # The title line and the blank after it: --version says it in the page's footer.
  elseif(previous STREQUAL "" AND line MATCHES "^[A-Z][^ ]*$" AND next MATCHES "^  ")
    string(APPEND page ".fi\n.SS ${line}\n.nf\n")
  else()
    roff_escape("${line}" escaped)
    string(APPEND page "${escaped}\n")
  endif()
  set(previous "${line}")
endforeach()
string(APPEND page ".fi\n")
file(WRITE ${OUTPUT} "${page}")
