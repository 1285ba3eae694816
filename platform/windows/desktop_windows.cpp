// SPDX-License-Identifier: MIT
// The desktop on Windows: the session's end (logging off, shutting down,
// restarting) reaches the game as a close of its window.
#include <SDL.h>
#include <windows.h>

#include "platform/exit.h"
#include "platform/sdl/desktop.h"

namespace pf {

namespace {

HHOOK session_hook = nullptr;

// Windows asks every program whether the session may end, then tells it
// that it does: the game may be ended any time after the second message
// returns. Asked, the game leaves through its exit sequence, as on the
// window's close; told before it got there, it saves the best score now.
LRESULT CALLBACK on_window_message(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) {
    const CWPSTRUCT& m = *reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (m.message == WM_QUERYENDSESSION) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    } else if (m.message == WM_ENDSESSION && m.wParam) {
      abrupt_exit("the Windows session is ending", 0);
    }
  }
  return CallNextHookEx(session_hook, code, wparam, lparam);
}

}  // namespace

// The Windows video driver is always there: nothing to name.
bool desktop_named(std::string*) {
  return true;
}

// Both messages are sent to the window, past the event queue SDL reads: a
// hook on the game's thread sees them before the window does.
void end_game_with_the_session() {
  if (session_hook) return;
  session_hook =
      SetWindowsHookExW(WH_CALLWNDPROC, on_window_message, nullptr, GetCurrentThreadId());
}

// Under Wine, Direct3D is itself drawn through OpenGL: going to OpenGL
// directly skips a layer that, on a software OpenGL such as Xvfb's, held the
// game to two frames a second. On Windows, Direct3D is the native way.
const char* preferred_renderer() {
  static const bool wine =
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine ? "opengl" : nullptr;
}

// Windows' sound system prints nothing of its own.
void quiet_sound_library() {}

}  // namespace pf
