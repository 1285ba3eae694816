# SPDX-License-Identifier: MIT
# The platform, as libraries by role (docs/ARCHITECTURE.md draws them).
# Each library's headers sit in its own include/ folder and reach only the
# targets that link it: a file that includes a header of a library its
# target does not link is refused by the compiler, not by a script.
# Included from the top-level CMakeLists.txt.
set(OV_PLATFORM_DIR ${PROJECT_SOURCE_DIR}/platform)

# A platform library from the sources of its folder (GLOB patterns, relative
# to platform/NAME/), its headers in platform/NAME/include/.
function(ov_platform_library target folder)
  list(TRANSFORM ARGN PREPEND ${OV_PLATFORM_DIR}/${folder}/)
  file(GLOB sources CONFIGURE_DEPENDS ${ARGN})
  add_library(${target} STATIC ${sources})
  if(EXISTS ${OV_PLATFORM_DIR}/${folder}/include)
    target_include_directories(${target} PUBLIC ${OV_PLATFORM_DIR}/${folder}/include)
  endif()
endfunction()

# The calls the game makes: display, drawing, pictures, fonts, sound, input,
# files and folders, clock, random numbers, and the recording of a game.
ov_platform_library(ov_platform api *.cpp)

# The contract a back end fills in, and what the platform asks of it.
ov_platform_library(ov_backend backend *.cpp)
target_link_libraries(ov_backend PUBLIC ov_platform)

# The software renderer: the frame's tiles and every drawing, pixel for
# pixel the same everywhere, and the picture and font files it draws from.
ov_platform_library(ov_render render *.cpp)
target_link_libraries(ov_render PUBLIC ov_platform PRIVATE ov_system PkgConfig::PNG PkgConfig::FREETYPE)

# The mixer and the sound files it plays from.
ov_platform_library(ov_audio audio *.cpp)
target_link_libraries(ov_audio PUBLIC ov_platform ov_backend PRIVATE ov_system PkgConfig::VORBIS)

# Files, folders, locks, paths, the command line, the console and the close
# signals, as this system gives them: POSIX (Linux, the browser) or Windows.
if(WIN32)
  # parent_console.cpp is linked into the window's program itself: it must
  # run before main().
  ov_platform_library(ov_system system windows/arguments.cpp windows/close_signals.cpp
    windows/console_break.cpp windows/files.cpp windows/wide.cpp)
  # The known folders and the wide command line.
  target_link_libraries(ov_system PUBLIC shell32 ole32 uuid)
else()
  ov_platform_library(ov_system system posix/*.cpp)
endif()
target_link_libraries(ov_system PUBLIC ov_platform)

# The game's calls are made of the rest; none of it shows through to the
# game, which sees only the headers above its own library.
target_link_libraries(ov_platform PRIVATE ov_backend ov_render ov_audio ov_system)

# Speed where it pays: every frame's drawing and every sound block's mix.
# Loading files, parsing and the rest keep the build type's level.
foreach(target ov_render ov_audio)
  get_target_property(hot ${target} SOURCES)
  list(FILTER hot EXCLUDE REGEX "/(png|png_write|font_load|sound_load|vorbis_decode)\\.cpp$")
  set_source_files_properties(${hot} PROPERTIES COMPILE_OPTIONS "-O3")
endforeach()

# The page's back end is built with the page (programs/web/web.cmake).
if(EMSCRIPTEN)
  return()
endif()

# The headless back end: no window, no sound card, a clock that moves only
# when the game waits. The runner and the tests stand on it.
ov_platform_library(ov_headless headless *.cpp)
target_link_libraries(ov_headless PUBLIC ov_backend PRIVATE ov_render)

# The SDL back end: the window, its keys, pads and sound card, with the
# Linux and the Windows desktop's own pieces side by side.
if(WIN32)
  ov_platform_library(ov_sdl sdl sdl_*.cpp desktop_windows.cpp)
else()
  ov_platform_library(ov_sdl sdl sdl_*.cpp desktop_linux.cpp)
endif()
target_link_libraries(ov_sdl PUBLIC ov_backend PkgConfig::SDL2 PRIVATE ov_audio ov_system)

# Where a new system's back end starts: every part a system must give, in
# one file, run by the tests as it stands.
ov_platform_library(ov_template template *.cpp)
target_link_libraries(ov_template PUBLIC ov_backend)
