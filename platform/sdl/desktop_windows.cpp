// SPDX-License-Identifier: MIT
// The desktop on Windows: the session's end (logging off, shutting down,
// restarting) reaches the game as a close of its window.
#include <SDL.h>
#include <windows.h>

#include "sdl/desktop.h"

namespace pf {

namespace {

// Windows asks every window whether the session may end, then tells it
// that it does, and may end the program as soon as all of its windows have
// taken the second message. Asked, the game leaves through its exit
// sequence, as on the window's close; told, this window holds the session
// until the game has got out (it ends this thread with it), for at most the
// time Windows waits for a program.
LRESULT CALLBACK on_session_message(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_QUERYENDSESSION) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    return TRUE;
  }
  if (message == WM_ENDSESSION && wparam) {
    for (int i = 0; i < 50; ++i) Sleep(100);
    return 0;
  }
  return DefWindowProcW(w, message, wparam, lparam);
}

// A hidden window of its own thread: the game's thread must stay free to
// run the exit sequence while the session waits.
DWORD WINAPI watch_session(void*) {
  WNDCLASSW c{};
  c.lpfnWndProc = on_session_message;
  c.hInstance = GetModuleHandleW(nullptr);
  c.lpszClassName = L"OrlenvaultSession";
  if (!RegisterClassW(&c)) return 0;
  if (!CreateWindowExW(0, c.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                       c.hInstance, nullptr))
    return 0;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  return 0;
}

}  // namespace

// The Windows video driver is always there: nothing to name.
bool desktop_named(std::string*) {
  return true;
}

void end_game_with_the_session() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  if (const HANDLE t = CreateThread(nullptr, 0, watch_session, nullptr, 0, nullptr)) CloseHandle(t);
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
