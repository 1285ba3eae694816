# SPDX-License-Identifier: MIT
# The game in a web page, built with emscripten (tools/build_web.sh):
#   orlenvault.js / .wasm   the game on the browser back end
#   orlenvault.data         the sounds, read where an installed game keeps them
#   index.html, sound_worklet.js, favicon.png, LICENSE.txt
# Included from the top-level CMakeLists.txt when the toolchain is emscripten.

# What Debian's emscripten's C++ library lacks, for every file of the build.
# Nothing is caught: the page has one thread, and the sounds decode when
# they are opened.
foreach(target ov_assets ov_platform)
  target_compile_options(${target} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/platform/web/libcxx_compat.h")
endforeach()
add_compile_options("SHELL:-include ${PROJECT_SOURCE_DIR}/platform/web/libcxx_compat.h")

file(GLOB GAME_SRC CONFIGURE_DEPENDS base/*.cpp play/*.cpp present/*.cpp shell/*.cpp)
add_library(ov_game STATIC ${GAME_SRC})
target_link_libraries(ov_game PUBLIC ov_platform ov_assets)

# libpng's pkg-config file names zlib only for shared linking.
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)

set(OV_WEB_DIR ${PROJECT_SOURCE_DIR}/platform/web)
file(GLOB PLATFORM_WEB_SRC CONFIGURE_DEPENDS ${OV_WEB_DIR}/*.cpp)
add_executable(orlenvault ${PROJECT_SOURCE_DIR}/programs/web/web_main.cpp ${PLATFORM_WEB_SRC})
target_link_libraries(orlenvault PRIVATE ov_game PkgConfig::ZLIB)
set_target_properties(orlenvault PROPERTIES SUFFIX ".js")

# The sounds the game plays, and nothing else of data/ (a best score left by
# a desktop run must not ship with the page).
set(OV_WEB_SOUNDS expld flyin dbomb start dmond psgas music)
set(OV_WEB_SOUND_ARGS "")
set(OV_WEB_SOUND_FILES "")
foreach(name IN LISTS OV_WEB_SOUNDS)
  set(file ${PROJECT_SOURCE_DIR}/data/${name}.ogg)
  list(APPEND OV_WEB_SOUND_FILES ${file})
  list(APPEND OV_WEB_SOUND_ARGS "SHELL:--preload-file ${file}@/orlenvault/share/games/orlenvault/${name}.ogg")
endforeach()

set(OV_WEB_JS ${OV_WEB_DIR}/web_library.js ${OV_WEB_DIR}/web_pre.js)
target_link_options(orlenvault PRIVATE
  -sENVIRONMENT=web
  # The game's frame loop waits in flip and in the background as it does on
  # the desktop; Asyncify lets those waits return to the browser.
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['ov_wait_frame','ov_wait_input','ov_hold_frame','ov_read_player_files']"
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_ov_mix','_ov_play_out','_ov_sound_rate','_ov_test_state']"
  -lidbfs.js
  "SHELL:--js-library ${OV_WEB_DIR}/web_library.js"
  "SHELL:--pre-js ${OV_WEB_DIR}/web_pre.js"
  ${OV_WEB_SOUND_ARGS})
set_property(TARGET orlenvault APPEND PROPERTY LINK_DEPENDS ${OV_WEB_JS} ${OV_WEB_SOUND_FILES})

# The page, the sound worklet, the page's icon and the licence its footer
# links to sit beside the program; the page says the project's version.
configure_file(${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_BINARY_DIR}/index.html @ONLY)
set(OV_WEB_PAGE ${PROJECT_SOURCE_DIR}/web/sound_worklet.js)
add_custom_target(ov_web_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${OV_WEB_PAGE} ${PROJECT_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/assets/icons/32x32.png
    ${PROJECT_BINARY_DIR}/favicon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/LICENSE.txt
  DEPENDS ${OV_WEB_PAGE} ${PROJECT_SOURCE_DIR}/LICENSE
  COMMENT "Placing the page beside the program")
