// SPDX-License-Identifier: MIT
// The program's run on the real back end (see sdl_program.h).
#include "programs/desktop/sdl_program.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "backend/audio_record.h"
#include "backend/backend.h"
#include "base/options.h"
#include "game_version.h"
#include "platform/exit.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/player_messages.h"
#include "platform/quoting.h"
#include "programs/runner/trace.h"
#include "shell/command_line.h"
#include "shell/game.h"
#include "shell/recording.h"
#include "system/file_path.h"

int run_sdl_program(int argc, char** argv, pf::SdlBackend& sdl) {
  pf::catch_fatal_errors();
  command_tag command;
  std::string error;
  if (!parse_command_line(std::vector<std::string>(argv + 1, argv + argc), command, error)) {
    std::fprintf(stderr, "orlenvault: %s\nTry 'orlenvault --help'.\n", error.c_str());
    return 2;
  }
  if (command.help) {
    std::fputs(game_usage, stdout);
    return 0;
  }
  if (command.version) {
    std::printf("orlenvault %s\n", game_version);
    return 0;
  }
  // The files named on the command line are taken from where the program was
  // started, before it moves into its own folder; a bad one stops it here,
  // before any window.
  recording_tag replay;
  if (!command.replay.empty()) {
    if (!read_recording(command.replay, replay, error)) {
      std::fprintf(stderr, "orlenvault: %s\n", error.c_str());
      return 2;
    }
    if (!replay.warning.empty()) std::fprintf(stderr, "orlenvault: %s\n", replay.warning.c_str());
    command.launch.replay = &replay;
  }
  std::error_code ec;
  const std::string record =
      command.record.empty()
          ? ""
          : pf::utf8_path(std::filesystem::absolute(pf::file_path(command.record), ec));
  // For the tests: the game's state as each presentation returns (below).
  // Taken here, where a relative path means what it says.
  std::error_code trace_ec;
  std::string trace_path, replayed;
  if (const char* path = std::getenv("ORLENVAULT_TRACE"); path && *path) {
    trace_path = pf::utf8_path(std::filesystem::absolute(pf::file_path(path), trace_ec));
    if (!command.replay.empty())
      replayed = pf::utf8_path(std::filesystem::absolute(pf::file_path(command.replay), trace_ec));
  }
  // The data folder lies beside the program, wherever it was started from;
  // an installed game keeps the player's files in the player's own folder.
  pf::enter_program_folder(argv[0]);
  pf::find_game_folders();
  // The trace obeys the runner's rules for it: never over the game's files,
  // the replayed recording or the recording made, never over a link, and
  // over an older trace only. Checked before the recording's .part is made,
  // so that a refused trace leaves nothing behind.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, std::fclose);
  if (!trace_path.empty()) {
    std::vector<std::string> read;
    if (!replayed.empty()) read.push_back(replayed);
    if (!record.empty()) read.push_back(record);
    std::string real;
    if (trace_ec || !safe_output(trace_path, read, trace_output, real, error)) {
      if (trace_ec) error = "cannot write the trace: " + trace_ec.message();
      std::fprintf(stderr, "orlenvault: %s\n", error.c_str());
      return 2;
    }
    trace.reset(pf::open_c_file(real, "wb"));
    if (!trace) {
      std::fprintf(stderr, "orlenvault: cannot write the trace %s: %s\n",
                   pf::shown_path(trace_path).c_str(), std::strerror(errno));
      return 2;
    }
  }
  // Once the game's own files are known: a recording never goes over one.
  if (!record.empty()) {
    if (ec || !open_recording(record, {}, error)) {
      if (ec) error = "cannot write the recording: " + ec.message();
      std::fprintf(stderr, "orlenvault: %s\n", error.c_str());
      return 2;
    }
    command.launch.record = true;
  }
  // Docks and task switchers match the window to its menu entry and icon by
  // the window's class (X11) or app id (Wayland): give it the entry's id,
  // unless the player chose another. The name is what sound mixers list.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", OV_APP_ID, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", OV_APP_ID, 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "Orlenvault");
  // A player who started the game from a menu reads no stderr: what stops
  // the game, or leaves it without a sound, also shows in a box. Not in a
  // replay, which is watched, nor where a test or a script asked for none.
  sdl.allow_message_boxes(command.launch.replay == nullptr &&
                          std::getenv("ORLENVAULT_NO_MESSAGE_BOXES") == nullptr);
  pf::set_backend(&sdl);
  if (!sdl.start(&error)) {
    pf::say_fatal(error);
    pf::set_backend(nullptr);
    return 1;
  }
  // The same trace of the game's state as the headless runner writes, so
  // that a game played here and its replay there compare frame by frame.
  // Flushed line by line: a game killed still leaves the frames it showed.
  if (trace) {
    pf::record_started_sounds(true);
    sdl.on_present([file = trace.get()](int n) {
      const std::string line = trace_line(n) + "\n";
      std::fputs(line.c_str(), file);
      std::fflush(file);
    });
  }
  const int status = game_main(command.launch);
  pf::set_backend(nullptr);
  return status;
}
