// SPDX-License-Identifier: MIT
// orlenvault-virtual-pad-test: a test tool, never installed. The real game
// on the real back end, with one thing added: a game pad that SDL takes for
// a real one (SDL_JoystickAttachVirtual), worked by lines a test appends to
// a file. It lets a test play the game with a joystick, and record that
// game, on a machine where no pad can be plugged in.
//
//   orlenvault-virtual-pad-test --pad FILE [the game's own arguments]
//
// Lines of FILE, taken as the game presents each frame:
//   plug             the pad is plugged in (a controller SDL knows: button 0
//                    the south face, 1 the east one, axes 0 and 1 the stick)
//   unplug           the pad is pulled out
//   press B          button B goes down, and up again a frame later
//   down B / up B    button B goes down / up
//   axis A V         axis A to V (-32768..32767)
//   # ...            a note for the reader
// A line that is none of these stops the program with status 2.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "programs/desktop/sdl_program.h"
#include "sdl/sdl_backend.h"

namespace {

class VirtualPadBackend : public pf::SdlBackend {
 public:
  explicit VirtualPadBackend(std::string path) : path_(std::move(path)) {}
  ~VirtualPadBackend() override { unplug(); }

  // Each frame, before the back end takes the player's input (a recording
  // takes it here), so the pad's changes reach the game through SDL's own
  // events like a real pad's.
  void frame_presented() override {
    work_pad();
    SdlBackend::frame_presented();
  }
  void pump_events(pf::InputState& in) override {
    work_pad();
    SdlBackend::pump_events(in);
  }
  void await_activation(pf::InputState& in) override {
    work_pad();
    SdlBackend::await_activation(in);
  }

 private:
  void work_pad() {
    // A press lets go one frame after it went down: SDL sees both changes.
    for (int b : to_release_) SDL_JoystickSetVirtualButton(pad_, b, SDL_RELEASED);
    to_release_.clear();
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;
    in.seekg(static_cast<std::streamoff>(read_));
    std::string line;
    // Only whole lines: the test may be writing the next one.
    while (std::getline(in, line) && !in.eof()) {
      read_ += line.size() + 1;
      obey(line);
    }
  }

  void obey(const std::string& line) {
    std::istringstream words(line);
    std::string what;
    int a = 0, v = 0;
    if (!(words >> what) || what[0] == '#') return;
    if (what == "plug" && !pad_) {
      const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
      pad_ = index < 0 ? nullptr : SDL_JoystickOpen(index);
      if (!pad_) fail(line, SDL_GetError());
    } else if (what == "unplug") {
      unplug();
    } else if ((what == "press" || what == "down" || what == "up") && words >> a && pad_) {
      SDL_JoystickSetVirtualButton(pad_, a, what == "up" ? SDL_RELEASED : SDL_PRESSED);
      if (what == "press") to_release_.push_back(a);
    } else if (what == "axis" && words >> a >> v && pad_) {
      SDL_JoystickSetVirtualAxis(pad_, a, static_cast<Sint16>(v));
    } else {
      fail(line, pad_ ? "not a pad command" : "not a pad command, or no pad plugged in");
    }
  }

  void unplug() {
    if (!pad_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad_);
    SDL_JoystickClose(pad_);
    pad_ = nullptr;
    to_release_.clear();
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }

  [[noreturn]] void fail(const std::string& line, const char* why) {
    std::fprintf(stderr, "orlenvault-virtual-pad-test: %s: \"%s\": %s\n", path_.c_str(),
                 line.c_str(), why);
    std::exit(2);
  }

  std::string path_;
  size_t read_ = 0;
  SDL_Joystick* pad_ = nullptr;
  std::vector<int> to_release_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) != "--pad") {
    std::fputs("usage: orlenvault-virtual-pad-test --pad FILE [the game's arguments]\n", stderr);
    return 2;
  }
  VirtualPadBackend sdl(argv[2]);
  // The game sees its own arguments after the pad's, behind its own name.
  std::vector<char*> args = {argv[0]};
  for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  return run_sdl_program(static_cast<int>(args.size()) - 1, args.data(), sdl);
}
