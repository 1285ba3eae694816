# SPDX-License-Identifier: MIT
# Installing the game in Debian's layout for games, under any prefix:
#   games/orlenvault                     the program
#   share/games/orlenvault/*.ogg         its sounds, found as ../share/games/orlenvault
#                                        from the program's folder (so the tree may move)
#   share/applications/, share/icons/hicolor/NxN/apps/, share/metainfo/
#   share/man/man6/orlenvault.6.gz
# and the Debian package made from it by CPack (tools/package.sh). The
# headless runner, the tests and the benchmark are developers' tools and
# stay out of both.
include(GNUInstallDirs)

set(OV_APP_ID io.github.tinderkite.Orlenvault)
# Fixed, not configurable: the program finds its sounds by this relation.
set(OV_INSTALL_GAMES games)
set(OV_INSTALL_SOUNDS share/games/orlenvault)

install(TARGETS orlenvault RUNTIME DESTINATION ${OV_INSTALL_GAMES})

# Only the sounds the game plays, named one by one: nothing else in data/
# (a best score or settings left by a run) may slip into the installation.
set(OV_SOUND_FILES expld flyin dbomb start dmond psgas music)
list(TRANSFORM OV_SOUND_FILES PREPEND ${PROJECT_SOURCE_DIR}/data/)
list(TRANSFORM OV_SOUND_FILES APPEND .ogg)
install(FILES ${OV_SOUND_FILES} DESTINATION ${OV_INSTALL_SOUNDS})

foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${OV_APP_ID}.png)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/${OV_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)

# The menu entry starts the program by its full installed path: /usr/games
# is not on every desktop's PATH, and a prefix such as ~/.local never is.
# The path is only known once the prefix is, at install time.
set(OV_DESKTOP_FILE ${PROJECT_BINARY_DIR}/packaging/${OV_APP_ID}.desktop)
install(CODE "
  set(OV_DESKTOP_IN \"${PROJECT_SOURCE_DIR}/packaging/${OV_APP_ID}.desktop.in\")
  set(OV_DESKTOP_OUT \"${OV_DESKTOP_FILE}\")
  set(OV_PROGRAM_DIR ${OV_INSTALL_GAMES})
  include(\"${PROJECT_SOURCE_DIR}/cmake/desktop_entry.cmake\")")
install(FILES ${OV_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)

# Debian ships its manual pages compressed, without a name or time stamp in
# the gzip header so that the package is the same from build to build.
set(OV_MAN_PAGE ${PROJECT_BINARY_DIR}/packaging/orlenvault.6)
add_custom_command(OUTPUT ${OV_MAN_PAGE}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/orlenvault.6 ${OV_MAN_PAGE}
  COMMAND gzip -9nf ${OV_MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/orlenvault.6
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(ov_man_page ALL DEPENDS ${OV_MAN_PAGE}.gz)
# Building only the program (as play.sh does) still leaves a tree that installs.
add_dependencies(orlenvault ov_man_page)
install(FILES ${OV_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# --- The Debian package ------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orlenvault)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tinderkite Studio")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drop one bomb through the mountain onto the diamond")
set(CPACK_PACKAGE_DESCRIPTION "\
A small arcade game. A mountain of block columns scrolls in, a flashing
diamond stops at the foot of one column, and your craft crosses the screen
with a single bomb. Drop it at the right moment: it digs its column away
block by block and lands on the diamond (a bonus and the next level) or in
poison gas, and the game is over.

Played with the keyboard, the mouse or a joystick, full screen or in a
window; the best score and the settings are kept from game to game.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tinderkite Studio <games@tinderkite.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/tinderkite/orlenvault")
# The libraries the program really links, as dpkg-shlibdeps reads them from
# the binary: no hand-kept list to fall out of date.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# orlenvault_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
