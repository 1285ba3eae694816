# SPDX-License-Identifier: MIT
# Installing the game in Debian's layout for games, under any prefix:
#   games/orlenvault                     the program
#   share/games/orlenvault/*.ogg         its sounds, found as ../share/games/orlenvault
#                                        from the program's folder (so the tree may move)
#   share/applications/, share/icons/hicolor/{NxN,scalable}/apps/, share/metainfo/
#   share/man/man6/orlenvault.6.gz
# which is also what the Debian package (debian/, tools/package.sh) holds.
# The headless runner, the tests and the benchmark are developers' tools and
# stay out of both.
include(GNUInstallDirs)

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

foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${OV_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/scalable.svg
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
  RENAME ${OV_APP_ID}.svg)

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

# The manual page names the project's version. Debian ships its manual
# pages compressed, without a name or time stamp in the gzip header so that
# the package is the same from build to build.
set(OV_MAN_PAGE ${PROJECT_BINARY_DIR}/packaging/orlenvault.6)
configure_file(${PROJECT_SOURCE_DIR}/packaging/orlenvault.6.in ${OV_MAN_PAGE}.versioned @ONLY)
add_custom_command(OUTPUT ${OV_MAN_PAGE}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${OV_MAN_PAGE}.versioned ${OV_MAN_PAGE}
  COMMAND gzip -9nf ${OV_MAN_PAGE}
  DEPENDS ${OV_MAN_PAGE}.versioned
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(ov_man_page ALL DEPENDS ${OV_MAN_PAGE}.gz)
# Building only the program (as play.sh does) still leaves a tree that installs.
add_dependencies(orlenvault ov_man_page)
install(FILES ${OV_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
