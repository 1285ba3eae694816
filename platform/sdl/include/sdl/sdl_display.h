// SPDX-License-Identifier: MIT
#pragma once
// The game's one window: borderless over the whole desktop, or an ordinary
// resizable window, with the 640x480 frame scaled to fit either way (aspect
// kept, black bars, nearest scaling).
#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/display.h"

namespace pf {

struct WindowSize {
  int w = 0, h = 0;
  bool operator==(const WindowSize&) const = default;
};

// The window's first size on a desktop whose usable area (without panels)
// is `usable`: the largest whole multiple of 640x480 that leaves a sixteenth
// of each side free for the window's frame and a little desktop around it;
// never under 640x480.
WindowSize fitted_window(WindowSize usable);
// A size the player chose before is used again when the window fits inside
// the usable area and is at least half the picture each way (320x240).
bool window_usable(WindowSize size, WindowSize usable);

class SdlDisplay {
 public:
  SdlDisplay() = default;
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;
  ~SdlDisplay();

  // How the window opens (before open); the size is the window mode's.
  void choose(const WindowChoice& choice) { choice_ = choice; }
  // Whole desktop or window, as it stands now, with the window mode's size:
  // 0 x 0 while the window keeps the size fitted to the desktop, so that the
  // next run fits whatever desktop it finds.
  WindowChoice current() const;
  // Switches between the whole desktop and the window (F11, Alt+Enter);
  // false when the window cannot change.
  bool toggle_full_screen();
  bool full_screen() const { return full_screen_; }

  // Starts SDL's video and opens the window; false with a one-line reason
  // when there is no display to show it on.
  bool open(const std::string& title, std::string* error);
  bool is_open() const { return texture_ != nullptr; }
  void close();  // the window goes and SDL's video stops

  void show(const uint32_t* pixels);  // 640x480 pixels 0x00RRGGBB
  bool set_vsync(bool on);
  bool can_vsync() const { return vsync_possible_; }
  bool vsync_on() const { return vsync_on_; }
  std::string renderer_name() const;
  SDL_Window* window() const { return window_; }

  // Places the system pointer at (x, y) in 640x480 coordinates.
  void warp_pointer(int x, int y);
  void hide_pointer();

 private:
  bool open_window(const std::string& title, std::string* error);
  SDL_Window* make_window() const;
  WindowSize window_size_now() const;
  bool make_renderer(bool vsync, std::string* error);
  void drop_renderer();

  std::string title_;
  WindowChoice choice_;
  bool full_screen_ = true;
  // The window mode's size: as the game placed it at opening (the saved size
  // or the fitted one), and as the player last left it.
  WindowSize placed_, window_size_;
  // What the settings get back while the window keeps the placed size.
  WindowSize kept_;
  bool opened_ = false;  // since then the window's own state counts
  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool software_ = false;
  bool vsync_possible_ = false;
  bool vsync_on_ = false;
};

}  // namespace pf
