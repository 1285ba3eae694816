// SPDX-License-Identifier: MIT
// Feeds arbitrary arguments to the runner's command line reader (the input
// split at NUL bytes, as no argument can hold one). Accepted options are
// within their ranges and read back the same from their own written form;
// every refusal is one short line of plain text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/plain_text.h"
#include "platform/quoting.h"
#include "programs/runner/options.h"

namespace {

std::vector<std::string> written(const RunnerOptions& o) {
  std::vector<std::string> args = {"--seed", std::to_string(o.seed), "--frames",
                                   std::to_string(o.frames)};
  if (o.help) args.push_back("--help");
  for (const auto& [flag, value] :
       {std::pair{"--dir", o.dir}, std::pair{"--input", o.input}, std::pair{"--trace", o.trace}}) {
    if (!value.empty()) args.insert(args.end(), {flag, value});
  }
  for (const ShotRequest& s : o.shots)
    args.insert(args.end(), {"--shot", std::to_string(s.presentation) + ":" + s.path});
  return args;
}

bool same(const RunnerOptions& x, const RunnerOptions& y) {
  if (x.shots.size() != y.shots.size()) return false;
  for (size_t i = 0; i < x.shots.size(); ++i) {
    if (x.shots[i].presentation != y.shots[i].presentation || x.shots[i].path != y.shots[i].path)
      return false;
  }
  return x.dir == y.dir && x.seed == y.seed && x.frames == y.frames && x.input == y.input &&
         x.trace == y.trace && x.help == y.help;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  if (size > 0) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0;;) {
      const size_t end = text.find('\0', start);
      args.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }

  RunnerOptions o;
  o.seed = 99;  // a refused command line leaves it untouched
  std::string error;
  if (!parse_runner_args(args, o, error)) {
    FUZZ_CHECK(o.seed == 99);
    FUZZ_CHECK(short_plain_text(error, pf::path_shown + 80));
    return 0;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(o.frames >= 1);
  for (const ShotRequest& s : o.shots) FUZZ_CHECK(s.presentation >= 1 && !s.path.empty());

  RunnerOptions again;
  FUZZ_CHECK(parse_runner_args(written(o), again, error));
  FUZZ_CHECK(same(o, again));
  return 0;
}
