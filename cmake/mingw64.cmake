# SPDX-License-Identifier: MIT
# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers, the
# posix-threads flavour (std::thread and std::mutex need it). Used for the
# game (tools/build_windows.sh) and for the libraries built for it
# (tools/windows_libs.sh); CMAKE_FIND_ROOT_PATH names their prefix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(OV_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OV_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OV_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${OV_MINGW}-windres)
set(CMAKE_AR ${OV_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${OV_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${OV_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
