// SPDX-License-Identifier: MIT
#include "programs/runner/recorder.h"

#include <cerrno>
#include <cstring>

#include "platform/draw.h"
#include "platform/files.h"
#include "platform/quoting.h"
#include "programs/runner/trace.h"
#include "render/png_write.h"

Recorder::~Recorder() {
  // finish and a failed write both set trace_ to null after closing it, so the file is never
  // closed twice.
  if (trace_) std::fclose(trace_);
}

bool Recorder::open_trace(const std::string& real, const std::string& path, std::string& error) {
  // Kept as the messages show it: the path comes from the command line.
  trace_path_ = pf::shown_path(path);
  trace_ = pf::open_c_file(real, "wb");
  if (!trace_) {
    error = "cannot write the trace " + trace_path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void Recorder::presented(int n, const uint32_t* pixels) {
  for (const ShotRequest& shot : shots_) {
    // Every shot asking for this presentation is written, so two paths for one frame both get a
    // file; a failed write is noted and the run goes on.
    if (shot.presentation != n) continue;
    std::string error;
    if (!pf::write_png(shot.path, pixels, pf::screen_w, pf::screen_h, &error))
      problems_.push_back(error);
  }
  if (trace_) {
    const std::string line = trace_line(n) + "\n";
    // Flushed line by line: a run that hangs or crashes still shows how far
    // it got.
    if (std::fputs(line.c_str(), trace_) < 0 || std::fflush(trace_) != 0) {
      problems_.push_back("cannot write the trace " + trace_path_ + ": " + std::strerror(errno));
      // Closed and cleared after the first failure, so later presentations skip the trace and the
      // problem is listed once.
      std::fclose(trace_);
      trace_ = nullptr;
    }
  }
}

std::vector<std::string> Recorder::finish(int presentations) {
  for (const ShotRequest& shot : shots_) {
    // A shot numbered past the last presentation never came: with 300 presentations, a shot at 301
    // is reported.
    if (shot.presentation > presentations) {
      problems_.push_back("no shot " + shot.path + ": the run ended after presentation " +
                          std::to_string(presentations));
    }
  }
  if (trace_ && std::fclose(trace_) != 0) {
    problems_.push_back("cannot write the trace " + trace_path_ + ": " + std::strerror(errno));
  }
  trace_ = nullptr;
  return problems_;
}
