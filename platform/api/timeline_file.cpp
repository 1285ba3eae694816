// SPDX-License-Identifier: MIT
#include "platform/timeline_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "platform/numbers.h"
#include "platform/quoting.h"
#include "system/file_path.h"

namespace pf {

namespace {

using Kind = TimelineEvent::Kind;

// One event word: its spelling, its kind, and the exact number of words that must follow it on the
// line. parse_timeline_line rejects a line whose count differs, before read_args looks at any of
// them.
struct EventForm {
  const char* name;
  Kind kind;
  int args;
};

// Searched in full by name for each event line; event_line writes the same spellings, so its lines
// read back through this table.
constexpr EventForm event_forms[] = {
    {"key", Kind::key, 1},       {"mouse", Kind::mouse, 1}, {"move", Kind::move, 2},
    {"joy", Kind::joy, 1},       {"axis", Kind::axis, 2},   {"plug", Kind::plug, 0},
    {"unplug", Kind::unplug, 0}, {"close", Kind::close, 0}, {"suspend", Kind::suspend, 0},
    {"resume", Kind::resume, 0},
};

// Called only after the argument count matched form.args, so args[0] and args[1] are there for the
// kinds that use them. Kinds with no arguments reach the default case and keep e.a, e.b and
// e.value as constructed.
bool read_args(const EventForm& form, const std::vector<std::string>& args, TimelineEvent& e,
               std::string& why) {
  switch (form.kind) {
    case Kind::key:
      return timeline_int(args[0], 0, 255, "key code", e.a, why);
    case Kind::mouse:
      return timeline_int(args[0], 1, 3, "mouse button", e.a, why);
    case Kind::joy:
      return timeline_int(args[0], 0, 31, "joystick button", e.a, why);
    case Kind::move:
      return timeline_int(args[0], -100000, 100000, "pointer x", e.a, why) &&
             timeline_int(args[1], -100000, 100000, "pointer y", e.b, why);
    case Kind::axis:
      // Only the exact words x and y pass; they are kept as 0 and 1 in e.a, and event_line turns
      // them back into words.
      if (args[0] != "x" && args[0] != "y") {
        why = "axis must be x or y, not " + in_quotes(args[0]);
        return false;
      }
      e.a = args[0] == "x" ? 0 : 1;
      // Bounds are inclusive: 0.5 and -1 pass, 1.5 fails with the word quoted.
      if (!read_float(args[1], e.value) || e.value < -1.0f || e.value > 1.0f) {
        why = "axis value must be a number from -1 to 1, not " + in_quotes(args[1]);
        return false;
      }
      return true;
    default:
      return true;
  }
}

// Tabs between words and the CR of a CRLF line are fine; any other control
// byte means the file is not a timeline (a binary file, /dev/zero).
bool control_byte(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\r') || c == 0x7f;
}

enum class LineRead { line, end, too_long, failed };

// One line, its '\n' dropped, reading no more than the longest line allowed
// and one byte over: an endless line stops the read there. `whole`: the
// line had its '\n'.
LineRead read_line(std::istream& in, std::vector<char>& buffer, std::string& line, bool& whole) {
  // getline stores at most size-1 bytes plus a NUL, so max_timeline_line+1 bytes can be taken. A
  // line of exactly max_timeline_line bytes with its '\n' gives gcount max+1, length max. A longer
  // line fills the buffer, sets failbit, and gives length max+1, which is too_long.
  buffer.resize(max_timeline_line + 2);
  in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  if (in.bad()) return LineRead::failed;
  const auto got = static_cast<size_t>(in.gcount());
  // An empty line still extracts its '\n', so gcount is 1; only a stream with nothing left reaches
  // end here.
  if (got == 0 && in.eof()) return LineRead::end;
  // gcount counts the extracted '\n'. eof means the last line had no '\n', and fail means the
  // buffer filled first; in either case no '\n' was taken off.
  whole = !in.eof() && !in.fail();
  const size_t length = whole ? got - 1 : got;
  if (length > max_timeline_line) return LineRead::too_long;
  line.assign(buffer.data(), length);
  return LineRead::line;
}

}  // namespace

// The message names the word when it is not a number, and the number itself when it is out of
// range.
bool timeline_int(const std::string& word, int low, int high, const char* what, int& value,
                  std::string& why) {
  if (!read_int(word, value)) {
    why = std::string(what) + " is not a whole number: " + in_quotes(word);
    return false;
  }
  if (value < low || value > high) {
    // The value, not the word: "000...0300" reads as 300.
    why = std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) +
          ".." + std::to_string(high);
    return false;
  }
  return true;
}

TimelineLine parse_timeline_line(const std::string& line, TimelineEvent& event, std::string& why) {
  // The whole line is checked, comment text included, so a binary file fails on its first control
  // byte instead of being skipped as a comment.
  for (const char c : line) {
    if (control_byte(static_cast<unsigned char>(c))) {
      why = "control byte " + escaped(std::string_view(&c, 1), 4) + " in the line";
      return TimelineLine::malformed;
    }
  }
  std::istringstream words(line);
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);
  // Words from >> are never empty, so w[0][0] exists. A blank line, or one whose first word starts
  // with '#', is skipped.
  if (w.empty() || w[0][0] == '#') return TimelineLine::skipped;

  TimelineEvent e;
  // The frame must be 1..100000000; "0 key 5" fails here, before the event word is read.
  if (!timeline_int(w[0], 1, 100000000, "frame", e.frame, why)) return TimelineLine::malformed;
  if (w.size() < 2) {
    why = "no event after the frame number";
    return TimelineLine::malformed;
  }
  const EventForm* form = nullptr;
  for (const EventForm& s : event_forms) {
    if (w[1] == s.name) form = &s;
  }
  if (!form) {
    why = "unknown event " + in_quotes(w[1]);
    return TimelineLine::malformed;
  }
  // Everything after the frame and the event word. For example, "12 move 5 -3" gives {"5", "-3"},
  // matching move's 2.
  const std::vector<std::string> args(w.begin() + 2, w.end());
  if (static_cast<int>(args.size()) != form->args) {
    why = std::string(form->name) + " takes " + std::to_string(form->args) + " argument" +
          (form->args == 1 ? "" : "s") + ", not " + std::to_string(args.size());
    return TimelineLine::malformed;
  }
  e.kind = form->kind;
  if (!read_args(*form, args, e, why)) return TimelineLine::malformed;
  // The caller's event is written only on success; on a malformed line it keeps its old value.
  event = e;
  return TimelineLine::event;
}

namespace {

bool has_control_byte(const std::string& line) {
  for (const char c : line)
    if (control_byte(static_cast<unsigned char>(c))) return true;
  return false;
}

// The words of a line that does not begin with a frame number.
bool header_words(const std::string& line, std::vector<std::string>& words) {
  std::istringstream in(line);
  words.clear();
  for (std::string w; in >> w;) words.push_back(w);
  // Comment lines are not headers. A first word starting with a digit, '-' or '+' could be a frame
  // number, so that line goes on to event parsing, which reports it.
  if (words.empty() || words[0][0] == '#') return false;
  const char c = words[0][0];
  return !(c >= '0' && c <= '9') && c != '-' && c != '+';
}

// How every recording's first line begins, whatever its version.
constexpr std::string_view first_line_mark = "# Orlenvault ";

// The first line of a recording, or what is left of it when the file was
// cut inside it.
bool recording_first_line(const std::string& line, bool whole) {
  // A whole first line needs the mark and " recording". A line cut by the end of the file only has
  // to start with the mark or be a start of it: a file ending after "# Orl" still counts as a
  // recording.
  if (line.rfind(first_line_mark, 0) == 0)
    return !whole || line.find(" recording") != std::string::npos;
  return !whole && first_line_mark.rfind(line, 0) == 0;
}

// The format line: a number this version can read, and only one.
bool format_line(const std::vector<std::string>& words, bool& seen, int& format, std::string& why) {
  // Exactly "format N", at most once, with N from 1 up to recording_format.
  if (words.size() != 2) {
    why = in_quotes(words[0]) + " wants one value";
    return false;
  }
  if (seen) {
    why = "a second " + in_quotes(words[0]) + " line";
    return false;
  }
  seen = true;
  // timeline_int's own reason is dropped in favour of the message below.
  std::string unused;
  if (!timeline_int(words[1], 1, 1000000, "format", format, unused)) {
    why = in_quotes(words[1]) + " is no value for format";
    return false;
  }
  if (format > recording_format) {
    why = "made by a newer version (format " + std::to_string(format) + ")";
    return false;
  }
  return true;
}

}  // namespace

// Events gather in `read` and reach `out` only on success, so a failed parse leaves `out` as it
// was. Without `recording`, no line is taken as a header or an end, no frame order is checked, and
// a last line without '\n' is parsed like any other.
bool parse_timeline(std::istream& in, const std::string& name, std::vector<TimelineEvent>& out,
                    std::string& error, RecordingLines* recording) {
  std::vector<TimelineEvent> read;
  std::vector<char> buffer;
  std::string line;
  std::vector<std::string> words;
  RecordingLines found;
  bool ended = false;
  bool format_seen = false;
  // `number` counts lines from 1; fail captures it by reference, so each message carries the
  // current line.
  for (long number = 1;; ++number) {
    const auto fail = [&](const std::string& why) {
      error = plain_path(name) + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    bool whole = true;
    const LineRead got = read_line(in, buffer, line, whole);
    if (got == LineRead::end) {
      // An empty input fails only when a recording was asked for; a plain timeline may be empty.
      if (recording && number == 1) {
        error = plain_path(name) + ": empty: neither a recording nor a timeline";
        return false;
      }
      break;
    }
    if (got == LineRead::failed) return fail("cannot be read");
    if (got == LineRead::too_long)
      return fail("line longer than " + std::to_string(max_timeline_line) + " bytes");
    // A file also becomes a recording at its first header line, below.
    if (recording && number == 1 && recording_first_line(line, whole)) found.recording = true;
    // Written as the game went: a line without its end was cut, perhaps
    // inside a number, and is never taken.
    if (found.recording && !whole) {
      // Since too_long has already returned, a line that is not whole here was ended by the end of
      // the file. Events read before it are kept, and the cut line's number is reported.
      found.cut_line = number;
      break;
    }
    TimelineEvent e;
    std::string why;
    // A line with a control byte goes on to parse_timeline_line, so its error names the byte.
    if (recording && header_words(line, words) && !has_control_byte(line)) {
      found.recording = true;
      if (ended) return fail("a line after the end");
      if (words[0] == "end") {
        int frame = 0;
        // Events may run one frame past the end: with the last event at frame 101, "end 100"
        // passes, but "end 99" fails.
        if (words.size() != 2 || !timeline_int(words[1], 1, 100000000, "end frame", frame, why))
          return fail(words.size() != 2 ? "\"end\" wants one value" : why);
        if (!read.empty() && read.back().frame > frame + 1)
          return fail("the end at frame " + std::to_string(frame) + " comes before frame " +
                      std::to_string(read.back().frame));
        found.end_frame = frame;
        ended = true;
        continue;
      }
      // Headers must come before any event; only "end" may follow them, and it is checked above.
      if (!read.empty()) return fail("a header line after the events");
      if (words[0] == "format") {
        if (!format_line(words, format_seen, found.format, why)) return fail(why);
        continue;
      }
      // Any other header word goes to the caller's callback, and without one it is an error.
      if (!recording->header) return fail("unknown header line " + in_quotes(words[0]));
      if (!recording->header(words, why)) return fail(why);
      continue;
    }
    switch (parse_timeline_line(line, e, why)) {
      case TimelineLine::event:
        if (ended) return fail("a line after the end");
        // Order is checked only in recordings, and equal frames pass; a plain timeline may list
        // frames in any order.
        if (found.recording && !read.empty() && e.frame < read.back().frame)
          return fail("frame " + std::to_string(e.frame) + " comes after frame " +
                      std::to_string(read.back().frame));
        read.push_back(e);
        break;
      case TimelineLine::skipped:
        break;
      case TimelineLine::malformed:
        return fail(why);
    }
  }
  out.insert(out.end(), read.begin(), read.end());
  // Only the found fields are copied; the caller's header callback is left in place.
  if (recording) {
    recording->recording = found.recording;
    recording->format = found.format;
    recording->end_frame = found.end_frame;
    recording->cut_line = found.cut_line;
  }
  return true;
}

bool read_timeline_file(const std::string& path, std::vector<TimelineEvent>& out,
                        std::string& error, RecordingLines* recording) {
  // "-" reads standard input, named "stdin" in messages.
  if (path == "-") return parse_timeline(std::cin, "stdin", out, error, recording);
  // A folder opens like a file here and then reads as nothing at all.
  std::error_code ec;
  if (std::filesystem::is_directory(file_path(path), ec)) {
    error = "cannot read the input " + shown_path(path) + ": it is a folder";
    return false;
  }
  // Binary mode keeps bytes as they are; a CRLF line's '\r' is allowed by control_byte and dropped
  // by the word splitting.
  std::ifstream file(file_path(path), std::ios::binary);
  if (!file) {
    // errno is the one left by the failed open.
    error = "cannot read the input " + shown_path(path) + ": " + std::strerror(errno);
    return false;
  }
  return parse_timeline(file, path, out, error, recording);
}

std::string event_line(const TimelineEvent& e) {
  using K = TimelineEvent::Kind;
  std::string line = std::to_string(e.frame) + " ";
  switch (e.kind) {
    case K::key:
      return line + "key " + std::to_string(e.a);
    case K::mouse:
      return line + "mouse " + std::to_string(e.a);
    case K::move:
      return line + "move " + std::to_string(e.a) + " " + std::to_string(e.b);
    case K::joy:
      return line + "joy " + std::to_string(e.a);
    case K::axis: {
      char value[32];
      // to_chars with no precision gives the shortest text that from_chars reads back as the same
      // float; "0" stands in only if the conversion fails.
      const auto [end, ec] = std::to_chars(value, value + sizeof value, e.value);
      return line + "axis " + (e.a == 0 ? "x " : "y ") +
             (ec == std::errc() ? std::string(value, end) : "0");
    }
    case K::plug:
      return line + "plug";
    case K::unplug:
      return line + "unplug";
    case K::close:
      return line + "close";
    case K::suspend:
      return line + "suspend";
    case K::resume:
      return line + "resume";
  }
  // Reached only for a kind value that no case names; the line then holds just the frame and a
  // space.
  return line;
}

std::string recording_first_lines(const std::string& version) {
  // The first line carries the mark, the version and " recording:", which recording_first_line and
  // recording_head both accept; the format header follows.
  return std::string(first_line_mark) + version +
         " recording: replay it with orlenvault --replay FILE or orlenvault-headless --input "
         "FILE\n" +
         recording_header_line("format", std::to_string(recording_format));
}

std::string recording_header_line(const std::string& key, const std::string& value) {
  return key + " " + value + "\n";
}

std::string recording_event_lines(const std::vector<TimelineEvent>& events) {
  std::string text;
  for (const TimelineEvent& e : events) text += event_line(e) + "\n";
  return text;
}

std::string recording_end_line(int frames) {
  return "end " + std::to_string(frames) + "\n";
}

bool recording_head(const std::string& head) {
  // With no '\n', the whole head is checked. " recording:" needs its colon, which is stricter than
  // recording_first_line.
  const std::string first = head.substr(0, head.find('\n'));
  return first.rfind(first_line_mark, 0) == 0 && first.find(" recording:") != std::string::npos;
}

}  // namespace pf
