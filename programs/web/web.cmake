# SPDX-License-Identifier: MIT
# The game in a web page, built with emscripten (tools/build_web.sh):
#   orlenvault.js / .wasm   the game on the browser back end
#   orlenvault.data         the sounds, read where an installed game keeps them
#   index.html, sound_worklet.js, favicon.png, LICENSE.txt
# Included from the top-level CMakeLists.txt when the toolchain is emscripten.

# What Debian's emscripten's C++ library lacks, for every file of the build.
# Nothing is caught: the page has one thread, and the sounds decode when
# they are opened.
set(OV_WEB_COMPAT "SHELL:-include ${PROJECT_SOURCE_DIR}/platform/web/libcxx_compat.h")
foreach(target ov_assets ov_platform ov_backend ov_render ov_audio ov_system ov_game)
  target_compile_options(${target} PRIVATE ${OV_WEB_COMPAT})
endforeach()
add_compile_options(${OV_WEB_COMPAT})

# libpng's pkg-config file names zlib only for shared linking.
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)

set(OV_WEB_DIR ${PROJECT_SOURCE_DIR}/platform/web)
file(GLOB PLATFORM_WEB_SRC CONFIGURE_DEPENDS ${OV_WEB_DIR}/*.cpp)
# The page's back end is built into the program itself, not a library: the
# page calls some of its functions by name alone, which a library's linking
# would leave out.
add_executable(orlenvault ${PROJECT_SOURCE_DIR}/programs/web/web_main.cpp ${PLATFORM_WEB_SRC})
target_include_directories(orlenvault PRIVATE ${OV_WEB_DIR}/include)
target_link_libraries(orlenvault PRIVATE ov_game ov_backend ov_audio ov_render PkgConfig::ZLIB)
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

# Asyncify rewrites every function that may be on the stack when the game
# waits, and it must assume that any call through a pointer (a virtual
# method, a callback) may lead to a wait: left alone, it rewrites most of the
# libraries too, a third of the program. These never wait: the libraries
# never call back into the game, and the renderer only draws. The game, the
# platform's other parts and the back end stay under Asyncify's own
# analysis, so a new wait anywhere in them is found by itself. A name here
# that is wrong makes the page stop with an "unreachable" error at its first
# wait, which the page test shows. Patterns are the wasm's readable names
# ("*" any text).
set(OV_WEB_NEVER_WAIT
  # zlib, libpng
  "inflate*" "png_*"
  # FreeType: its public and internal functions and the TrueType driver's
  "FT_*" "ft_*" "tt_*" "TT_*" "sfnt_*" "gray_*" "Ins_*" "Move_CVT*" "Write_CVT*"
  "Compute_Point_Displacement" "Update_Max" "load_truetype_glyph" "open_face*" "destroy_face"
  "byn-split-outlined-A$FT_*"
  # libvorbis and vorbisfile
  "vorbis_*" "mapping0_*" "floor0_*" "floor1_*" "res0_*" "res1_*" "res2_*" "_01inverse"
  "_fetch_*" "_get_next_page" "_get_prev_page_serial" "_initial_pcmoffset"
  "_bisect_forward_serialno" "noise_normalize" "ov_clear" "ov_read"
  # the C library's formatting, scanning, stdio and sorting (fsync waits: not here)
  "__floatscan" "__fwritex" "__overflow" "__shgetc" "__toread" "__vfprintf_internal" "fclose"
  "fflush" "fiprintf" "fread" "fwrite" "fmt_fp" "do_putc" "out" "pad" "pop_arg" "printf_core"
  "qsort" "sift" "trinkle" "scanexp" "snprintf" "sscanf" "strtof" "strtox" "vsnprintf"
  "vsscanf"
  # the C++ library's streams, locales, strings, smart pointers and vectors,
  # and its run time (std::function stays: the page's save hook is one)
  "std::__2::basic_*" "std::__2::num_*" "std::__2::__num_*" "std::__2::money*"
  "std::__2::__money*" "std::__2::time_*" "std::__2::__time_*" "std::__2::locale*"
  "std::__2::ios_base*" "std::__2::ctype*" "std::__2::numpunct*" "std::__2::collate*"
  "std::__2::messages*" "std::__2::codecvt*" "std::__2::istreambuf*" "std::__2::ostreambuf*"
  "std::__2::to_string*" "std::__2::__shared_weak_count*" "std::__2::__shared_ptr*"
  "std::__2::shared_ptr*" "std::__2::unique_ptr*" "std::__2::vector*" "std::terminate*"
  "virtual thunk to std::*" "bool std::*" "int std::*" "void std::*" "double std::*"
  "float std::*" "long double std::*" "__cxxabiv1::*" "__dynamic_cast" "__cxa_*"
  "operator new*" "__cxx_global_array_dtor*" "__wasm_call_ctors" "dynCall_*" "legalstub*"
  # the calls libpng's error jumps make through JavaScript
  "invoke_*"
  # the renderer
  "pf::render::*")
list(JOIN OV_WEB_NEVER_WAIT "\n" OV_WEB_NEVER_WAIT_TEXT)
set(OV_WEB_NEVER_WAIT_FILE ${PROJECT_BINARY_DIR}/never_wait.txt)
# Written only when the list changes, so that the program is linked again then.
file(GENERATE OUTPUT ${OV_WEB_NEVER_WAIT_FILE} CONTENT "${OV_WEB_NEVER_WAIT_TEXT}\n")

set(OV_WEB_JS ${OV_WEB_DIR}/web_library.js ${OV_WEB_DIR}/web_pre.js)
target_link_options(orlenvault PRIVATE
  -sENVIRONMENT=web
  # The game's frame loop waits in flip and in the background as it does on
  # the desktop; Asyncify lets those waits return to the browser.
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['ov_wait_frame','ov_wait_input','ov_hold_frame','ov_read_player_files']"
  "-sASYNCIFY_REMOVE=@${OV_WEB_NEVER_WAIT_FILE}"
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  # The small allocator: the game allocates little once it runs.
  -sMALLOC=emmalloc
  -sINITIAL_MEMORY=33554432
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_ov_mix','_ov_play_out','_ov_sound_rate','_ov_test_state']"
  -lidbfs.js
  "SHELL:--js-library ${OV_WEB_DIR}/web_library.js"
  "SHELL:--pre-js ${OV_WEB_DIR}/web_pre.js"
  ${OV_WEB_SOUND_ARGS})
set_property(TARGET orlenvault APPEND PROPERTY LINK_DEPENDS ${OV_WEB_JS} ${OV_WEB_SOUND_FILES}
  ${OV_WEB_NEVER_WAIT_FILE})
# A fifth off the JavaScript's size (tools/packages.sh installs node-terser).
add_custom_command(TARGET orlenvault POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
    node ${PROJECT_SOURCE_DIR}/programs/web/shorten_names.js $<TARGET_FILE:orlenvault>
  COMMENT "Shortening the page's JavaScript names"
  VERBATIM)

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
