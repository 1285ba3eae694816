// SPDX-License-Identifier: MIT
#include "tests/scenario.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/draw.h"
#include "platform/image.h"
#include "render/png_write.h"

namespace fs = std::filesystem;

namespace {

// Program folders made for runs; tests may pass their names on to later
// runs, so they are all removed together when the test program ends.
struct MadeFolders {
  std::vector<std::string> dirs;
  // Runs when the test program ends; the error_code overload makes a removal failure quiet instead
  // of throwing.
  ~MadeFolders() {
    std::error_code ec;
    for (const std::string& d : dirs) fs::remove_all(d, ec);
  }
} made_folders;

}  // namespace

// Prepares the program folder, writes the input, builds the runner's command line, runs it through
// the shell and reads back the trace and stderr.
RunResult run_headless(const Scenario& s) {
  RunResult run;
  if (s.dir.empty()) {
    // mkdtemp fills in the X's in place, so the template must be a writable array.
    char tmpl[] = "/tmp/orlenvault-run-XXXXXX";
    run.dir = mkdtemp(tmpl);
    // Only folders made here are queued for removal; a folder passed in by the caller is left
    // alone.
    made_folders.dirs.push_back(run.dir);
    fs::copy(fs::path(OV_BINARY_DIR) / "data", fs::path(run.dir) / "data",
             fs::copy_options::recursive);
    // A game played in the build folder leaves its best score and settings
    // there; a new folder starts without them, as on a first run.
    fs::remove(fs::path(run.dir) / "data" / "hiscore.dat");
    fs::remove(fs::path(run.dir) / "data" / "settings.txt");
  } else {
    run.dir = s.dir;
  }
  // These names are fixed inside the folder, so a reused folder gets its input, trace and stderr
  // files overwritten.
  const std::string input = run.dir + "/input.txt";
  const std::string trace = run.dir + "/trace.jsonl";
  const std::string errors = run.dir + "/stderr.txt";
  // The temporary stream is flushed and closed at the end of this statement, before the runner
  // starts.
  std::ofstream(input) << s.input;
  std::ostringstream cmd;
  cmd << OV_BINARY_DIR << "/orlenvault-headless --dir " << run.dir << " --seed " << s.seed
      << " --frames " << s.frames << " --trace " << trace;
  // No input at all is no empty file: that would be a recording cut short.
  if (!s.input.empty()) cmd << " --input " << input;
  for (int n : s.shots) cmd << " --shot " << n << ":" << run.dir << "/shot_" << n << ".png";
  if (s.check_frames) cmd << " --check-frames";
  // The runner's stderr goes to a file that is read into run.errors afterwards.
  cmd << " 2>" << errors;
  const int rc = std::system(cmd.str().c_str());
  // The exit code when the runner exited normally; -1 when it did not, for example when a signal
  // ended it.
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  run.trace = Trace::read_file(trace);
  std::ifstream err(errors);
  run.errors.assign(std::istreambuf_iterator<char>(err), {});
  return run;
}

std::vector<uint32_t> read_png_pixels(const std::string& path, int* w, int* h) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  pf::ImageRef img = pf::decode_png(bytes.data(), bytes.size(), 0, nullptr);
  if (!img) return {};
  if (w) *w = img->width;
  if (h) *h = img->height;
  // Only the first frame of the image is kept, and the top byte is cleared so alpha never affects
  // a comparison.
  std::vector<uint32_t> px = img->frames[0];
  for (uint32_t& p : px) p &= 0x00FFFFFFu;
  return px;
}

std::string compare_golden(const std::string& shot_path, const std::string& name) {
  const fs::path golden = fs::path(OV_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
  const char* update = std::getenv("ORLENVAULT_UPDATE_GOLDEN");
  // Only the exact value "1" switches to update mode, and the shot then passes as equal.
  if (update && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    fs::copy_file(shot_path, golden, fs::copy_options::overwrite_existing);
    return "";
  }
  int w = 0, h = 0;
  const std::vector<uint32_t> actual = read_png_pixels(shot_path, &w, &h);
  const std::vector<uint32_t> expected = read_png_pixels(golden.string());
  if (actual.empty()) return "no shot at " + shot_path;
  if (expected.empty()) return "no golden picture " + golden.string();
  // Pictures of different pixel counts get no difference picture.
  if (actual.size() != expected.size()) return "sizes differ";
  std::vector<uint32_t> diff(actual.size(), 0);
  int differing = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      ++differing;
      // Differing pixels are drawn in one solid colour.
      diff[i] = 0x00FF00FFu;
    } else {
      // Worked case: 0x00FFFFFF >> 2 gives 0x003FFFFF, and the mask gives 0x003F3F3F; each channel
      // drops to a quarter, and no bits carry into the next channel.
      diff[i] = (actual[i] >> 2) & 0x003F3F3Fu;  // dimmed where equal
    }
  }
  if (differing == 0) return "";
  const fs::path out = fs::path(OV_BINARY_DIR) / "golden-failures";
  fs::create_directories(out);
  fs::copy_file(shot_path, out / (name + ".actual.png"), fs::copy_options::overwrite_existing);
  // The difference picture uses the actual shot's width and height.
  pf::write_png((out / (name + ".diff.png")).string(), diff.data(), w, h, nullptr);
  return std::to_string(differing) + " pixels differ from " + golden.string() + "; see " +
         out.string();
}
