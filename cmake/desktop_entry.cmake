# SPDX-License-Identifier: MIT
# Run at install time: writes the menu entry with the program's full path
# under the prefix being installed to (OV_DESKTOP_IN -> OV_DESKTOP_OUT).
set(program "${CMAKE_INSTALL_PREFIX}/${OV_PROGRAM_DIR}/orlenvault")
# A path with anything but plain characters goes in double quotes, with \, ",
# ` and $ escaped; then the entry's own string escape doubles each \ again.
if(NOT program MATCHES "^[A-Za-z0-9/._+-]*$")
  string(REPLACE "\\" "\\\\" program "${program}")
  string(REGEX REPLACE "([\"`$])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
  string(REPLACE "\\" "\\\\" program "${program}")
endif()
# A bare % would start a field code.
string(REPLACE "%" "%%" GAME_PROGRAM "${program}")
configure_file("${OV_DESKTOP_IN}" "${OV_DESKTOP_OUT}" @ONLY)
