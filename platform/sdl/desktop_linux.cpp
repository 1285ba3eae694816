// SPDX-License-Identifier: MIT
// The desktop on Linux: X11 or Wayland, and ALSA's sound library.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "platform/exit.h"
#include "sdl/desktop.h"

namespace pf {

namespace {

bool has_value(const char* env) {
  return env && *env;
}

// Xlib's handler type, with the display as an opaque pointer: the game does
// not build against Xlib, it reaches the copy SDL has already loaded.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

// When the X server goes away under the game, Xlib's own handler calls
// exit() while the sound thread still mixes. This one must not return into
// Xlib, which would end the program itself.
int on_connection_lost(void*) {
  // No box: there is no display left to show one on.
  abrupt_exit("lost the display: the X server went away", 1, false);
}

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool desktop_named(std::string* why) {
  if (has_value(std::getenv("DISPLAY")) || has_value(std::getenv("WAYLAND_DISPLAY"))) return true;
  *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
  return false;
}

// Harmless when the window is not on X11 or Xlib is not loaded.
void end_game_with_the_session() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  if (set) set(on_connection_lost);
  // The handle stays open: the library must outlive the handler it holds.
}

// SDL tries OpenGL first here already.
const char* preferred_renderer() {
  return nullptr;
}

// ALSA's printing is switched off in the copy of the library that SDL will
// load, if there is one.
void quiet_sound_library() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(say_nothing);
  // Kept open: the handler must stay in place while SDL uses the library.
}

}  // namespace pf
