// SPDX-License-Identifier: MIT
// The template a new system's back end starts from is a whole back end: the
// game runs on it to the close it asks for, and shows there, frame for
// frame, what it shows on the headless back end.
#include "template/template_backend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "headless/headless_backend.h"
#include "platform/draw.h"
#include "programs/runner/headless_game.h"
#include "tests/shell_runs.h"

namespace {

namespace fs = std::filesystem;

// Through the maker's logo and the intro onto the title.
constexpr int frames = 600;
constexpr int seed = 5;

uint64_t frame_hash(const uint32_t* pixels) {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < pf::screen_w * pf::screen_h; ++i) h = (h ^ pixels[i]) * 1099511628211ull;
  return h;
}

struct Shown {
  int status = -1;
  std::vector<uint64_t> frames;  // by presentation from 1
};

TEST(TemplateBackend, ShowsTheGameFrameForFrameAsTheHeadlessBackEndDoes) {
  const auto run = [](pf::Backend& b) {
    b.fix_seed(seed);
    return run_game_headless(b);
  };
  const Shown headless = in_program_folder("/tmp/orlenvault-template-XXXXXX", [&](const fs::path&) {
    Shown s;
    pf::HeadlessBackend b;
    b.close_after(frames);
    b.on_present([&](int) { s.frames.push_back(frame_hash(b.last_frame().data())); });
    s.status = run(b);
    return s;
  });
  const Shown on_template =
      in_program_folder("/tmp/orlenvault-template-XXXXXX", [&](const fs::path&) {
        Shown s;
        const auto b = pf::make_template_backend(
            frames, [&](int, const uint32_t* pixels) { s.frames.push_back(frame_hash(pixels)); });
        s.status = run(*b);
        return s;
      });

  EXPECT_EQ(on_template.status, 0);
  EXPECT_EQ(headless.status, 0);
  ASSERT_EQ(on_template.frames.size(), headless.frames.size()) << "frames shown before the close";
  EXPECT_GE(on_template.frames.size(), size_t(frames));
  for (size_t i = 0; i < headless.frames.size(); ++i)
    ASSERT_EQ(on_template.frames[i], headless.frames[i]) << "frame " << i + 1 << " differs";
}

}  // namespace
