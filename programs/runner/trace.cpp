// SPDX-License-Identifier: MIT
#include "programs/runner/trace.h"

#include <cstdio>

#include "backend/audio_record.h"
#include "backend/backend.h"
#include "base/options.h"
#include "base/sound.h"
#include "platform/audio.h"
#include "play/effects.h"
#include "play/mountain.h"
#include "play/player.h"
#include "play/round.h"
#include "present/backdrop.h"
#include "shell/game.h"

namespace {

// Shortest text that reads back as the same 32-bit float.
std::string num(float v) {
  char buf[32];
  // Tries 6 to 9 significant digits and keeps the first that reads back exactly; 9 always suffices
  // for a float, so buf holds the last attempt at worst. 0.1f stops at 6 as "0.1".
  for (int precision = 6; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
    float back = 0;
    if (std::sscanf(buf, "%f", &back) == 1 && back == v) break;
  }
  std::string s = buf;
  // %g drops the point from whole numbers: 3.0f prints "3" and becomes "3.0", marking it a float;
  // exponents and nan or inf are left alone.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
  return s;
}

// "[a, b]", appended piece by piece: GCC 12's optimiser warns wrongly about
// "[" + std::to_string(a).
std::string pair_text(int a, int b) {
  std::string s = "[";
  s += std::to_string(a);
  s += ", ";
  s += std::to_string(b);
  s += ']';
  return s;
}

void field(std::string& out, const char* name, const std::string& value) {
  // out starts as "{", so only the first field goes without a separating comma; names and values
  // are written without escaping.
  if (out.size() > 1) out += ", ";
  out += '"';
  out += name;
  out += "\": ";
  out += value;
}

void field(std::string& out, const char* name, int32_t value) {
  field(out, name, std::to_string(value));
}

}  // namespace

bool trace_head(const std::string& head) {
  // A starts-with test: frame is the first field of every line, so each trace begins this way.
  return head.rfind("{\"frame\": ", 0) == 0;
}

const output_kind trace_output = {"trace", trace_head};

std::string trace_line(int frame) {
  const player_tag none;
  // With no player the fields come from a default-constructed player_tag, so every line has the
  // same keys.
  const player_tag& p = player ? *player : none;
  std::string out = "{";
  field(out, "frame", frame);
  field(out, "game_mode", game_mode);
  field(out, "quit_game", quit_game);
  field(out, "round_phase", round_phase);
  field(out, "round_result", round_result);
  field(out, "scroll_sp", scroll_sp);
  field(out, "msg_alpha", num(msg_alpha));
  field(out, "score", p.score);
  field(out, "best_sc", p.best_sc);
  field(out, "level", p.level);
  field(out, "new_bs", p.new_bs);
  field(out, "ship_x", num(p.x));
  field(out, "ship_y", num(p.y));
  field(out, "bomb_x", bomb_x);
  field(out, "bomb_y", bomb_y);
  field(out, "bomb_on", bomb_on);
  field(out, "dmd_x", dmd_x);
  field(out, "dmd_tx", dmd_tx);
  field(out, "expl_ctr", expl_ctr);
  field(out, "trail_ctr", trail_ctr);
  field(out, "blocks", static_cast<int32_t>(block_list.size()));
  field(out, "trails", static_cast<int32_t>(trail_list.size()));
  std::string cols = "[";
  for (size_t i = 0; i < mtn.size(); ++i) {
    if (i) cols += ", ";
    // A missing column is written as [0, 0], keeping one entry per mtn slot.
    cols += mtn[i] ? pair_text(mtn[i]->x, mtn[i]->h) : "[0, 0]";
  }
  field(out, "mtn", cols + "]");
  field(out, "cloud1_x", num(cloud1_x));
  field(out, "cloud2_x", num(cloud2_x));
  field(out, "retro_fx", retro_fx);
  field(out, "sound_lvl", sound_lvl);
  field(out, "music_lvl", music_lvl);
  // Read without pumping events: the trace must not act as an input query.
  const pf::InputState& in = pf::input_state();
  field(out, "pointer", pair_text(in.pointer_x, in.pointer_y));
  std::string sounds = "[";
  // Takes the sounds started since the last line, so each start shows once.
  for (const pf::StartedSound& snd : pf::take_started_sounds()) {
    if (snd.name == "music") continue;  // the music has a field of its own
    if (sounds.size() > 1) sounds += ", ";
    sounds += "{\"name\": \"" + snd.name + "\", \"volume\": " + num(snd.volume) + "}";
  }
  field(out, "sounds", sounds + "]");
  // The music's state is read from its channel rather than from the started sounds.
  field(out, "music",
        std::string("{\"playing\": ") + (pf::channel_playing(music_chn) ? "true" : "false") +
            ", \"volume\": " + num(pf::channel_volume(music_chn)) + "}");
  return out + "}";
}
