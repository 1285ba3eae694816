// SPDX-License-Identifier: MIT
// Feeds arbitrary text to the settings file's reader. Whatever it reads is
// within the ranges the game uses, a window has both sides or neither, a
// clean read says nothing and a damaged one one short line of plain text;
// and what the game writes reads back exactly.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/plain_text.h"
#include "shell/settings.h"

namespace {

void check_ranges(const settings_tag& s) {
  FUZZ_CHECK(s.window.width >= 0 && s.window.width <= 16384);
  FUZZ_CHECK(s.window.height >= 0 && s.window.height <= 16384);
  FUZZ_CHECK((s.window.width == 0) == (s.window.height == 0));
}

bool same(const settings_tag& a, const settings_tag& b) {
  return a.window.full_screen == b.window.full_screen && a.window.width == b.window.width &&
         a.window.height == b.window.height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  settings_tag s;
  std::string problem;
  const bool clean = read_settings_text(text, s, &problem);
  FUZZ_CHECK(clean == problem.empty());
  if (!clean) FUZZ_CHECK(short_plain_text(problem, 240));
  check_ranges(s);

  settings_tag back;
  std::string again;
  FUZZ_CHECK(read_settings_text(settings_text(s), back, &again));
  FUZZ_CHECK(same(back, s));
  return 0;
}
