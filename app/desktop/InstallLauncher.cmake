# Writes the launcher entry for the prefix being installed to and installs it. Run by
# `cmake --install`, after the variables TOBOGGAN_LAUNCHER_TEMPLATE, TOBOGGAN_LAUNCHER_WORK,
# TOBOGGAN_APP_ID, TOBOGGAN_BINDIR and TOBOGGAN_DATADIR are set.

set(executable "${CMAKE_INSTALL_PREFIX}/${TOBOGGAN_BINDIR}/toboggan")
# TryExec is a plain path; Exec is a command line, where a path with spaces or other reserved
# characters must be quoted, with " ` $ and \ escaped inside the quotes, and every \ of the
# result doubled again by the entry's own string escaping.
set(TOBOGGAN_TRY_EXEC "${executable}")
string(REPLACE "\\" "\\\\" TOBOGGAN_TRY_EXEC "${TOBOGGAN_TRY_EXEC}")
if(executable MATCHES "[^A-Za-z0-9/._+-]")
  set(quoted "${executable}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\`" quoted "${quoted}")
  string(REPLACE "$" "\\$" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(TOBOGGAN_EXEC "\"${quoted}\"")
else()
  set(TOBOGGAN_EXEC "${executable}")
endif()
if(TOBOGGAN_EXEC MATCHES "[\n\r]")
  message(FATAL_ERROR "cannot write a launcher entry for a prefix with a line break in it")
endif()

# A folder per prefix, so two installs at once (the tests do that) never swap their entries.
string(MD5 prefix_key "${CMAKE_INSTALL_PREFIX}")
set(work "${TOBOGGAN_LAUNCHER_WORK}/${prefix_key}")
configure_file("${TOBOGGAN_LAUNCHER_TEMPLATE}" "${work}/${TOBOGGAN_APP_ID}.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${TOBOGGAN_DATADIR}/applications" TYPE FILE
     FILES "${work}/${TOBOGGAN_APP_ID}.desktop")
file(REMOVE_RECURSE "${work}")
