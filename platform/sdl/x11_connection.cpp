// SPDX-License-Identifier: MIT
#include "platform/sdl/x11_connection.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/exit.h"

namespace pf {

namespace {

// Xlib's handler type, with the display as an opaque pointer: the game does
// not build against Xlib, it reaches the copy SDL has already loaded.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

// Must not return into Xlib, which would end the program itself.
int on_connection_lost(void*) {
  abrupt_exit("lost the display: the X server went away", 1);
}

}  // namespace

void end_game_if_x_connection_lost() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  if (set) set(on_connection_lost);
  // The handle stays open: the library must outlive the handler it holds.
}

}  // namespace pf
