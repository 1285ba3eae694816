// SPDX-License-Identifier: MIT
// The page's program: the game on the browser back end. The shipped sounds
// lie where an installed game keeps them (/orlenvault/share/games/orlenvault
// beside the program's folder /orlenvault/games), and the player's folder is
// kept in the browser's storage, so the best score and the settings follow
// the desktop's rules and format.
#include <emscripten/emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "backend/backend.h"
#include "base/options.h"
#include "platform/exit.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "play/player.h"
#include "shell/best_score.h"
#include "shell/game.h"
#include "shell/settings.h"
#include "web/web_backend.h"
#include "web/web_page.h"

namespace {

bool url_int(const char* name, int& out) {
  char text[32];
  const int n = ov_url_param(name, text, sizeof text);
  return n > 0 && pf::read_int(std::string_view(text, static_cast<size_t>(n)), out);
}

// "hold=1,60,400": presentations a test reads the canvas at, up to the first
// word that is not one.
std::vector<int> url_frames(const char* name) {
  char text[256];
  std::vector<int> frames;
  const int n = ov_url_param(name, text, sizeof text);
  std::string_view rest(text, static_cast<size_t>(std::max(n, 0)));
  while (!rest.empty()) {
    const size_t comma = std::min(rest.find(','), rest.size());
    int v = 0;
    if (!pf::read_int(rest.substr(0, comma), v)) break;
    if (v > 0) frames.push_back(v);
    rest.remove_prefix(std::min(comma + 1, rest.size()));
  }
  return frames;
}

}  // namespace

extern "C" {
// For the browser test: the game's mode, score and best score, and the
// menu's options (Retro FX, the sound and the music volume's steps).
EMSCRIPTEN_KEEPALIVE int ov_test_state(int what) {
  switch (what) {
    case 0:
      return game_mode;
    case 1:
      return player ? player->score : 0;
    case 2:
      return player ? player->best_sc : 0;
    case 3:
      return retro_fx;
    case 4:
      return sound_lvl;
    case 5:
      return music_lvl;
    default:
      return 0;
  }
}
}

int main() {
  pf::catch_fatal_errors();
  // The player's folder, as the installed game's rule finds it from
  // $XDG_DATA_HOME (set by the page), filled from the browser's storage
  // before the game reads it.
  ov_read_player_files("/player/orlenvault");
  if (chdir("/orlenvault/games") != 0) return 1;
  pf::find_game_folders();

  pf::WebBackend web;
  // ?seed=N: the seed the headless runner's --seed gives, for the same frames.
  if (int seed = 0; url_int("seed", seed)) web.fix_seed(seed);
  web.hold_at(url_frames("hold"));
  // A browser may close the page without another word once it is hidden:
  // what the desktop keeps at its exit is kept then.
  web.on_page_hidden([] {
    if (!keep_files || !player) return;
    keep_new_best();
    settings_io(1);
  });
  pf::set_backend(&web);
  const int status = game_main({});
  pf::set_backend(nullptr);
  ov_game_ended(status);
  return status;
}
