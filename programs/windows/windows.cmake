# SPDX-License-Identifier: MIT
# The game as a Windows program, cross-built with MinGW-w64
# (tools/build_windows.sh):
#   orlenvault.exe            the game, a windowed program
#   orlenvault-headless.exe   the headless runner, a console program
#   orlenvault-VERSION-windows-x64.zip         the portable copy (target windows_zip)
#   orlenvault-VERSION-windows-x64-setup.exe   the installer (cpack, NSIS)
# Included from the top-level CMakeLists.txt when the target is Windows,
# in place of the Linux install rules.
set(OV_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/programs/windows)
set(OV_WINDOWS_NAME orlenvault-${PROJECT_VERSION}-windows-x64)

# Everything the programs need is inside them: the compiler's runtime
# (libgcc, libstdc++, winpthread) as well as SDL2 and the decoders, so a
# clean Windows 10 or 11 runs them with nothing installed.
foreach(program orlenvault orlenvault-headless)
  target_link_options(${program} PRIVATE -static)
endforeach()
# No console window opens when the game is started from Explorer; SDL2main
# gives it main() with its arguments in UTF-8.
set_target_properties(orlenvault PROPERTIES WIN32_EXECUTABLE ON)
# Started from a console, the game writes --help, --version and its
# messages there: linked into the program itself, it runs before main().
target_sources(orlenvault PRIVATE ${PROJECT_SOURCE_DIR}/platform/system/windows/parent_console.cpp)

# A test tool for the Wine tests (tests/windows_program.sh), never shipped:
# a file held by another program.
add_executable(orlenvault-hold-file-test ${PROJECT_SOURCE_DIR}/tests/windows/hold_file.cpp)
target_link_options(orlenvault-hold-file-test PRIVATE -static)

# --- Resources: icon, version, manifest --------------------------------------
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(OV_ICON_SIZES 16 24 32 48 64 128 256)
set(OV_ICON_PNGS "")
foreach(size IN LISTS OV_ICON_SIZES)
  list(APPEND OV_ICON_PNGS ${PROJECT_SOURCE_DIR}/assets/icons/${size}x${size}.png)
endforeach()
set(OV_ICON ${PROJECT_BINARY_DIR}/orlenvault.ico)
add_custom_command(OUTPUT ${OV_ICON}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/make_ico.py ${OV_ICON} ${OV_ICON_PNGS}
  DEPENDS ${OV_ICON_PNGS} ${PROJECT_SOURCE_DIR}/tools/make_ico.py
  COMMENT "Packing the icon"
  VERBATIM)

# Windows shows four version numbers: the project's, padded with zeros.
string(REPLACE "." ";" OV_VERSION_PARTS "${PROJECT_VERSION}")
list(LENGTH OV_VERSION_PARTS OV_VERSION_LENGTH)
while(OV_VERSION_LENGTH LESS 4)
  list(APPEND OV_VERSION_PARTS 0)
  list(LENGTH OV_VERSION_PARTS OV_VERSION_LENGTH)
endwhile()
string(REPLACE ";" "," OV_VERSION_COMMAS "${OV_VERSION_PARTS}")
string(REPLACE ";" "." OV_VERSION4 "${OV_VERSION_PARTS}")

set(OV_MANIFEST ${PROJECT_BINARY_DIR}/orlenvault.manifest)
configure_file(${OV_WINDOWS_DIR}/orlenvault.manifest.in ${OV_MANIFEST} @ONLY)
foreach(program orlenvault orlenvault-headless)
  set(OV_NAME ${program})
  if(program STREQUAL "orlenvault")
    set(OV_DESCRIPTION "Orlenvault")
  else()
    set(OV_DESCRIPTION "Orlenvault headless runner")
  endif()
  set(rc ${PROJECT_BINARY_DIR}/${program}.rc)
  configure_file(${OV_WINDOWS_DIR}/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${OV_ICON};${OV_MANIFEST}")
  target_sources(${program} PRIVATE ${rc})
endforeach()

# --- What players download -----------------------------------------------------
# Only the sounds the game plays, named one by one: nothing else of data/ (a
# best score or settings left by a run) may slip into a package.
set(OV_SOUND_FILES expld flyin dbomb start dmond psgas music)
list(TRANSFORM OV_SOUND_FILES PREPEND ${PROJECT_SOURCE_DIR}/data/)
list(TRANSFORM OV_SOUND_FILES APPEND .ogg)

# Text files in Windows' line endings, for Notepad and its like.
set(OV_README ${PROJECT_BINARY_DIR}/package/README.txt)
set(OV_LICENCE ${PROJECT_BINARY_DIR}/package/LICENSE.txt)
# The template's licence line is the source's, not the player's.
file(READ ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in OV_README_TEXT)
string(REGEX REPLACE "^SPDX-License-Identifier:[^\n]*\n" "" OV_README_TEXT "${OV_README_TEXT}")
file(CONFIGURE OUTPUT ${OV_README} CONTENT "${OV_README_TEXT}" @ONLY NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${OV_LICENCE} @ONLY NEWLINE_STYLE CRLF)

# The portable copy: the program with data\ beside it, the game's own layout.
set(OV_ZIP_STAGE ${PROJECT_BINARY_DIR}/package/${OV_WINDOWS_NAME})
set(OV_ZIP ${PROJECT_BINARY_DIR}/${OV_WINDOWS_NAME}.zip)
add_custom_command(OUTPUT ${OV_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${OV_ZIP_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OV_ZIP_STAGE}/data
  COMMAND ${CMAKE_STRIP} -o ${OV_ZIP_STAGE}/orlenvault.exe $<TARGET_FILE:orlenvault>
  COMMAND ${CMAKE_COMMAND} -E copy ${OV_README} ${OV_LICENCE} ${OV_ZIP_STAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${OV_SOUND_FILES} ${OV_ZIP_STAGE}/data
  COMMAND ${CMAKE_COMMAND} -E rm -f ${OV_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${OV_ZIP} --format=zip ${OV_WINDOWS_NAME}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/package
  DEPENDS orlenvault ${OV_SOUND_FILES} ${OV_README} ${OV_LICENCE}
  COMMENT "Packing ${OV_WINDOWS_NAME}.zip"
  VERBATIM)
add_custom_target(windows_zip DEPENDS ${OV_ZIP})

# The installed copy: Program Files\Orlenvault\ with its sounds in sounds\
# and no data\ folder, so it always keeps the player's files in
# %APPDATA%\Orlenvault\ (where the uninstaller leaves them).
install(TARGETS orlenvault RUNTIME DESTINATION .)
install(FILES ${OV_SOUND_FILES} DESTINATION sounds)
install(FILES ${OV_README} ${OV_LICENCE} ${OV_ICON} DESTINATION .)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Orlenvault)
set(CPACK_PACKAGE_VENDOR "Tinderkite Studio")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drop one bomb through the mountain onto the diamond")
set(CPACK_PACKAGE_FILE_NAME ${OV_WINDOWS_NAME}-setup)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Orlenvault)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Orlenvault)
set(CPACK_RESOURCE_FILE_LICENSE ${OV_LICENCE})
# The Start-menu shortcut, the way a player starts the installed game. Made
# here rather than through CPACK_PACKAGE_EXECUTABLES, which points into a
# bin\ folder the game does not have: the program itself, started in its
# own folder, with its own icon. The uninstaller takes it away again from
# the folder the player chose.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [=[
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Orlenvault.lnk" "$INSTDIR\orlenvault.exe" "" "$INSTDIR\orlenvault.exe" 0 SW_SHOWNORMAL "" "Drop one bomb through the mountain onto the diamond"
]=])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [=[
  Delete "$SMPROGRAMS\$MUI_TEMP\Orlenvault.lnk"
]=])
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Orlenvault)
set(CPACK_NSIS_DISPLAY_NAME Orlenvault)
set(CPACK_NSIS_MUI_ICON ${OV_ICON})
set(CPACK_NSIS_MUI_UNIICON ${OV_ICON})
set(CPACK_NSIS_INSTALLED_ICON_NAME orlenvault.exe)
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_URL_INFO_ABOUT "https://github.com/tinderkite/orlenvault")
set(CPACK_NSIS_CONTACT "games@tinderkite.example")
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# A 64-bit installer for a 64-bit game: it runs where the game runs (a
# 64-bit Wine without its 32-bit half too), and it writes the uninstaller's
# entry where 64-bit programs are listed. The installer carries a version
# like the program's, which Explorer shows in its properties.
set(CPACK_NSIS_DEFINES [=[
Target amd64-unicode
VIProductVersion @OV_VERSION4@
VIFileVersion @OV_VERSION4@
VIAddVersionKey /LANG=0 ProductName "Orlenvault"
VIAddVersionKey /LANG=0 ProductVersion "@PROJECT_VERSION@"
VIAddVersionKey /LANG=0 FileVersion "@PROJECT_VERSION@"
VIAddVersionKey /LANG=0 FileDescription "Orlenvault installer"
VIAddVersionKey /LANG=0 CompanyName "Tinderkite Studio"
VIAddVersionKey /LANG=0 LegalCopyright "Copyright 2026 Tinderkite Studio, MIT licence"
]=])
string(CONFIGURE "${CPACK_NSIS_DEFINES}" CPACK_NSIS_DEFINES @ONLY)
# Windows reads NoModify and NoRepair only as numbers (DWORD): the entry
# CPack writes holds them as text, which the list of installed apps would
# ignore, offering a Modify and a Repair that do not exist.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orlenvault" "NoModify" 1
  WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orlenvault" "NoRepair" 1
]=])
set(CPACK_STRIP_FILES ON)
# The NSIS lines above reach the installer's script as they are written
# here, backslashes and quotes included.
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
