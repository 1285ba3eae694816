// SPDX-License-Identifier: MIT
// orlenvault-headless: plays the game without a window, sound or wall clock,
// from a seed and an input timeline, and records shots and a trace.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "backend/audio_record.h"
#include "headless/headless_backend.h"
#include "platform/files.h"
#include "platform/quoting.h"
#include "platform/timeline_file.h"
#include "programs/runner/headless_game.h"
#include "programs/runner/options.h"
#include "programs/runner/recorder.h"
#include "programs/runner/trace.h"
#include "render/frame_canvas.h"
#include "render/png_write.h"
#include "shell/recording.h"
#include "system/arguments.h"
#include "system/console_break.h"
#include "system/file_path.h"

namespace {

constexpr int bad_arguments = 2;

int refuse(const std::string& why) {
  std::fprintf(stderr, "orlenvault-headless: %s\n%s", why.c_str(), runner_usage);
  return bad_arguments;
}

// A file named on the command line that cannot be used: one line, and no
// usage, which says nothing about that file.
int say(const std::string& why) {
  std::fprintf(stderr, "orlenvault-headless: %s\n", why.c_str());
  return bad_arguments;
}

}  // namespace

int main(int argc, char** argv) {
  RunnerOptions opt;
  std::string error;
  if (!parse_runner_args(pf::program_arguments(argc, argv), opt, error)) return refuse(error);
  if (opt.help) {
    std::fputs(runner_usage, stdout);
    return 0;
  }

  // Every path the user gave is taken from where the runner was started,
  // before it moves into the program folder.
  recording_tag input;
  if (!opt.input.empty() && !read_recording(opt.input, input, error)) return refuse(error);
  if (!input.warning.empty())
    std::fprintf(stderr, "orlenvault-headless: %s\n", input.warning.c_str());
  launch_tag launch;
  if (input.has_start) {
    // A recording: its own seed, best score and options, and its own end.
    if (opt.seed_given) input.seed = opt.seed;
    if (!opt.frames_given) opt.frames = input.frames();
    launch.replay = &input;
  }
  std::error_code ec;
  const auto absolute = [&](const std::string& path) {
    return path.empty() || path == "-"
               ? path
               : pf::utf8_path(std::filesystem::absolute(pf::file_path(path), ec));
  };
  const std::string input_path = absolute(opt.input);
  const std::string record = absolute(opt.record);
  const std::string trace = absolute(opt.trace);
  std::vector<ShotRequest> shots = opt.shots;
  for (ShotRequest& shot : shots) shot.path = absolute(shot.path);
  if (ec) return refuse("cannot find the current folder: " + ec.message());
  for (const ShotRequest& shot : shots) {
    const std::filesystem::path folder = pf::file_path(shot.path).parent_path();
    if (!std::filesystem::is_directory(folder, ec))
      return refuse("no folder for the shot " + pf::shown_path(shot.path));
  }
  if (opt.dir.empty()) {
    pf::enter_program_folder(argv[0]);
  } else if (!pf::enter_folder(opt.dir, &error)) {
    return refuse("cannot enter the folder " + pf::shown_path(opt.dir) + ": " + error);
  }

  // What the run writes never goes over what the game reads, nor over
  // another of its outputs, nor over anything but an older output of its
  // own kind; it goes to the file a link leads to, never over the link.
  std::vector<std::string> read;
  if (!input_path.empty() && input_path != "-") read.push_back(input_path);
  const output_kind shot_output = {"shot", pf::png_head};
  struct Output {
    std::string path;
    const output_kind* kind;
    std::string* real;  // where the run writes it
  };
  std::string real_record, real_trace;
  std::vector<Output> outputs;
  if (!record.empty()) outputs.push_back({record, &recording_output, &real_record});
  if (!trace.empty()) outputs.push_back({trace, &trace_output, &real_trace});
  for (ShotRequest& shot : shots) outputs.push_back({shot.path, &shot_output, &shot.path});
  for (size_t i = 0; i < outputs.size(); ++i) {
    std::string real;
    if (!safe_output(outputs[i].path, read, *outputs[i].kind, real, error)) return say(error);
    for (size_t j = 0; j < i; ++j) {
      if (pf::same_file(real, *outputs[j].real))
        return say("the " + std::string(outputs[j].kind->what) + " and the " +
                   outputs[i].kind->what + " are " + pf::shown_path(outputs[i].path) + " both");
    }
    *outputs[i].real = real;
  }
  if (!record.empty()) {
    if (!open_recording(record, read, error)) return say(error);
    launch.record = true;
  }
  Recorder recorder;
  if (!trace.empty() && !recorder.open_trace(real_trace, trace, error)) return say(error);
  for (const ShotRequest& shot : shots) recorder.add_shot(shot);

  if (opt.check_frames) pf::frame_canvas().set_checking(true);
  pf::HeadlessBackend backend;
  backend.set_seed(opt.seed);
  // The trace lists the effects started each frame; without a trace nobody
  // takes the record, and a long run would pile it up.
  pf::record_started_sounds(!opt.trace.empty());
  if (!input.has_start) backend.queue(input.events);
  // A recording cut short ends where its input does: its game went on, so
  // no close of its own is put after it. Anything else ends with a close,
  // through the game's exit sequence.
  if (input.cut_short && !opt.frames_given)
    backend.end_after(opt.frames);
  else
    backend.close_after(opt.frames);
  // A Ctrl+C (or SIGTERM, SIGHUP) ends the run as its last frame would: the
  // game leaves through its exit sequence, its best score written, and the
  // trace is whole; the status still says what ended it.
  bool broken_off = false;
  pf::catch_console_break();
  backend.on_present([&](int n) {
    recorder.presented(n, backend.last_frame().data());
    if (pf::take_console_break()) {
      broken_off = true;
      backend.close_after(n);
    }
  });
  int status = run_game_headless(backend, launch);
  if (broken_off) status = pf::console_break_status();

  const std::vector<std::string> problems = recorder.finish(backend.presentations());
  for (const std::string& p : problems)
    std::fprintf(stderr, "orlenvault-headless: %s\n", p.c_str());
  if (!problems.empty() && status == 0) status = 1;
  return status;
}
