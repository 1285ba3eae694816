// SPDX-License-Identifier: MIT
#include "tests/trace_reader.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

// Each kind is the shape a field's value must have. whole is an integer with no fraction or
// exponent, and number is any JSON number. pair is "[a, b]" of whole numbers, and columns is a
// list of exactly 81 pairs. sounds is a list of name/volume objects, and music is one
// playing/volume object.
enum class Kind { whole, number, pair, columns, sounds, music };

struct Field {
  const char* name;
  Kind kind;
};

// What programs/runner/trace.cpp writes, in its order.
constexpr Field schema[] = {
    {"frame", Kind::whole},       {"game_mode", Kind::whole},    {"quit_game", Kind::whole},
    {"round_phase", Kind::whole}, {"round_result", Kind::whole}, {"scroll_sp", Kind::whole},
    {"msg_alpha", Kind::number},  {"score", Kind::whole},        {"best_sc", Kind::whole},
    {"level", Kind::whole},       {"new_bs", Kind::whole},       {"ship_x", Kind::number},
    {"ship_y", Kind::number},     {"bomb_x", Kind::whole},       {"bomb_y", Kind::whole},
    {"bomb_on", Kind::whole},     {"dmd_x", Kind::whole},        {"dmd_tx", Kind::whole},
    {"expl_ctr", Kind::whole},    {"trail_ctr", Kind::whole},    {"blocks", Kind::whole},
    {"trails", Kind::whole},      {"mtn", Kind::columns},        {"cloud1_x", Kind::number},
    {"cloud2_x", Kind::number},   {"retro_fx", Kind::whole},     {"sound_lvl", Kind::whole},
    {"music_lvl", Kind::whole},   {"pointer", Kind::pair},       {"sounds", Kind::sounds},
    {"music", Kind::music},
};
// field_count sets how many fields the constructor demands on every line and the range index_of
// searches. "frame" must stay at index 0, because the constructor reads it through at[0].
constexpr size_t field_count = sizeof schema / sizeof schema[0];

// A cursor over one line; every take_ step throws a plain message on a
// mismatch.
struct Reader {
  // s only refers to the line, so a Reader must not outlive it; i is the index of the next unread
  // character.
  const std::string& s;
  size_t i = 0;

  // Columns are counted from 1, so a mismatch at index 0 reads "at column 1".
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + " at column " + std::to_string(i + 1));
  }
  // The text is matched literally, spaces included, so the runner's exact ", " and ": " separators
  // are part of the format. At the end of the line compare sees an empty rest and the match fails.
  void expect(const char* text) {
    const std::string t = text;
    if (s.compare(i, t.size(), t) != 0) fail("expected '" + t + "'");
    i += t.size();
  }
  bool next_is(char c) const { return i < s.size() && s[i] == c; }
  // A string ends at its first quote and has no escapes, so a name never holds a quote; sounds()
  // relies on that to find where each name ends.
  std::string take_string() {
    expect("\"");
    const size_t end = s.find('"', i);
    if (end == std::string::npos) fail("unterminated string");
    std::string out = s.substr(i, end - i);
    i = end + 1;
    return out;
  }
  // A JSON number; whole numbers have no fraction and no exponent.
  std::string take_number(bool whole) {
    const size_t from = i;
    if (next_is('-')) ++i;
    // A lone "-" fails below, because no digit follows it.
    const size_t digits = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == digits) fail("expected a number");
    // For example "-12.5e+3" is taken in full as a number. A whole field holding "1.5" stops at
    // the '.' and fails at that column.
    if (!whole) {
      if (next_is('.')) {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      }
      if (next_is('e') || next_is('E')) {
        ++i;
        if (next_is('-') || next_is('+')) ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
      }
    } else if (next_is('.') || next_is('e') || next_is('E')) {
      fail("expected a whole number");
    }
    // Only the number's text is returned; nothing is converted here.
    return s.substr(from, i - from);
  }
  void take_pair() {
    expect("[");
    take_number(true);
    expect(", ");
    take_number(true);
    expect("]");
  }
  template <typename Each>
  void take_list(Each each) {
    expect("[");
    // An empty list "[]" passes with no element. Every call of each must consume its element or
    // throw, so a line that ends inside a list fails rather than looping.
    for (bool first = true; !next_is(']'); first = false) {
      if (!first) expect(", ");
      each();
    }
    expect("]");
  }
  void take_value(Kind kind) {
    switch (kind) {
      case Kind::whole:
        take_number(true);
        break;
      case Kind::number:
        take_number(false);
        break;
      case Kind::pair:
        take_pair();
        break;
      case Kind::columns: {
        int count = 0;
        take_list([&] {
          take_pair();
          ++count;
        });
        // Exactly 81 pairs are required, since mtn() reads that many without counting.
        if (count != 81) fail("the mountain has " + std::to_string(count) + " columns, not 81");
        break;
      }
      case Kind::sounds:
        take_list([&] {
          expect("{\"name\": ");
          take_string();
          expect(", \"volume\": ");
          take_number(false);
          expect("}");
        });
        break;
      case Kind::music:
        expect("{\"playing\": ");
        // The flag must be the literal true or false; anything else fails at expect("false").
        if (s.compare(i, 4, "true") == 0)
          i += 4;
        else
          expect("false");
        expect(", \"volume\": ");
        take_number(false);
        expect("}");
        break;
    }
  }
};

}  // namespace

// Each line is checked once, here, and the outcome stored. On success, at holds every field's
// offset and length in schema order. On any failure the message goes to error and at is emptied,
// so the error only surfaces when that line is read.
Trace::Trace(std::vector<std::string> text) : lines(std::move(text)) {
  parsed_.resize(lines.size());
  for (size_t n = 0; n < lines.size(); ++n) {
    Reader r{lines[n]};
    Line& out = parsed_[n];
    try {
      r.expect("{");
      for (size_t f = 0; f < field_count; ++f) {
        if (f) r.expect(", ");
        r.expect("\"");
        r.expect(schema[f].name);
        r.expect("\": ");
        // The recorded span is the value's own text: for "\"level\": 3, " it is the offset of '3'
        // with length 1.
        const size_t from = r.i;
        r.take_value(schema[f].kind);
        out.at.emplace_back(from, r.i - from);
      }
      r.expect("}");
      // Text after the closing brace makes the line malformed.
      if (r.i != lines[n].size()) r.fail("text after the object");
      // The line at index n must carry frame n + 1, so a dropped or repeated line makes that line
      // itself unreadable.
      if (std::stoll(lines[n].substr(out.at[0].first, out.at[0].second)) !=
          static_cast<long long>(n + 1))
        throw std::runtime_error("its frame number is not " + std::to_string(n + 1));
    } catch (const std::exception& e) {
      out.error = e.what();
      out.at.clear();
    }
  }
}

Trace Trace::read_file(const std::string& path) {
  std::vector<std::string> text;
  std::ifstream in(path);
  // A missing file gives a stream that reads nothing and so a Trace of zero frames; a last line
  // without a newline is still taken.
  for (std::string line; std::getline(in, line);) text.push_back(line);
  return Trace(std::move(text));
}

// n counts from 1. Both a number out of range and a malformed line throw, and each message names
// the presentation.
const Trace::Line& Trace::line(int n) const {
  if (n < 1 || n > frames())
    throw std::out_of_range("trace: no presentation " + std::to_string(n) + " (the trace has " +
                            std::to_string(frames()) + ")");
  const Line& l = parsed_[static_cast<size_t>(n - 1)];
  if (!l.error.empty())
    throw std::runtime_error("trace: presentation " + std::to_string(n) +
                             " is not in the runner's format: " + l.error);
  return l;
}

size_t Trace::index_of(int n, const std::string& field) const {
  // Called only for its throws: a bad n or a malformed line is reported before an unknown field
  // name is.
  line(n);
  for (size_t f = 0; f < field_count; ++f)
    if (field == schema[f].name) return f;
  throw std::invalid_argument("trace: the runner writes no field \"" + field + "\"");
}

std::string Trace::raw(int n, const std::string& field) const {
  // The value's JSON text as written, e.g. "[320, 240]" for pointer.
  const auto [from, size] = line(n).at[index_of(n, field)];
  return lines[static_cast<size_t>(n - 1)].substr(from, size);
}

long long Trace::num(int n, const std::string& field) const {
  const size_t f = index_of(n, field);
  // Only whole fields are accepted; a number field such as msg_alpha throws even when its text has
  // no fraction.
  if (schema[f].kind != Kind::whole)
    throw std::invalid_argument("trace: \"" + field + "\" is not a whole-number field");
  return std::stoll(raw(n, field));
}

double Trace::real(int n, const std::string& field) const {
  const size_t f = index_of(n, field);
  // Both whole and number fields are accepted, and the text is converted with stod.
  if (schema[f].kind != Kind::whole && schema[f].kind != Kind::number)
    throw std::invalid_argument("trace: \"" + field + "\" is not a number field");
  return std::stod(raw(n, field));
}

std::vector<TraceSound> Trace::sounds(int n) const {
  // The line was checked against the format: names and volumes alternate.
  const std::string list = raw(n, "sounds");
  std::vector<TraceSound> out;
  const std::string name_key = "{\"name\": \"", volume_key = ", \"volume\": ";
  // Worked on `[{"name": "expld", "volume": 0.5}]`: the key is found at 1 and at moves past it to
  // the 'e'. end is the quote after expld, and the volume starts 13 characters on (that quote plus
  // the 12 of volume_key), giving 0.5. The next search resumes from end.
  for (size_t at = list.find(name_key); at != std::string::npos; at = list.find(name_key, at)) {
    at += name_key.size();
    TraceSound s;
    const size_t end = list.find('"', at);
    s.name = list.substr(at, end - at);
    s.volume = std::strtof(list.c_str() + end + 1 + volume_key.size(), nullptr);
    out.push_back(s);
    at = end;
  }
  return out;
}

TraceMusic Trace::music(int n) const {
  const std::string m = raw(n, "music");
  TraceMusic out;
  // The first 16 characters must be `{"playing": true`; anything else counts as not playing.
  out.playing = m.compare(0, 16, "{\"playing\": true") == 0;
  // The volume is the text after the last space, i.e. the number before the closing brace, where
  // strtof stops.
  out.volume = std::strtof(m.c_str() + m.rfind(' ') + 1, nullptr);
  return out;
}

std::vector<std::pair<int, int>> Trace::mtn(int n) const {
  const std::string list = raw(n, "mtn");
  std::vector<std::pair<int, int>> out;
  const char* p = list.c_str() + 1;  // past the outer '['
  for (int c = 0; c < 81; ++c) {
    char* end = nullptr;
    // With `[[0, 12], [1, 13], ...`, p is at the first pair's '['. x is read after it and end
    // lands on ','. h is read two characters on, end lands on ']', and p then skips "], " to the
    // next pair's '['. The constructor has already guaranteed 81 pairs.
    const int x = static_cast<int>(std::strtol(p + 1, &end, 10));    // past '['
    const int h = static_cast<int>(std::strtol(end + 2, &end, 10));  // past ", "
    out.emplace_back(x, h);
    p = end + 1 + 2;  // past "], "
  }
  return out;
}
