// SPDX-License-Identifier: MIT
#pragma once
// Timelines as text: the headless runner's input scripts and the game's
// recordings. One event a line, "FRAME EVENT ARGS", for example "240 key 13"
// (Enter is hit in frame 240). Blank lines and lines starting with '#' are
// skipped.
//
//   key C        one press of key C (0..255)
//   mouse B      one press of mouse button B (1 left, 2 right, 3 middle)
//   move X Y     pointer to (X, Y)
//   joy B        one press of button B (0..31) of the joystick at port 0
//   axis x|y V   that axis of the joystick at port 0 to V (-1..1)
//   plug         a joystick appears at port 0; unplug takes it away
//   close        a window-close request
//   suspend      another application takes the activation; resume gives it back
//
// While the game is suspended no frame is shown, so after a suspend the events
// up to and including the next resume arrive as the game waits, whatever
// frames they name; a suspend with no resume after it lasts until the
// timeline runs out.
//
// A line is at most max_timeline_line bytes of text, spaces and tabs (the CR
// of a CRLF file too); a control byte such as NUL makes it malformed.
//
// A recording begins with its own first line ("# Orlenvault 1.6 recording:
// ..."), then header lines whose first word is not a frame number ("seed
// 42"), then its events in frame order, and ends with "end FRAMES" once the
// game is over. It is written as the game goes, so a file may stop anywhere:
// in a recording a last line without its line end is cut and never taken.
#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "platform/timeline.h"

namespace pf {

constexpr size_t max_timeline_line = 4096;

enum class TimelineLine { event, skipped, malformed };

// One line; on malformed, why says what is wrong with it.
TimelineLine parse_timeline_line(const std::string& line, TimelineEvent& event, std::string& why);

// Offered the words of a header line: true if it takes the line, otherwise
// false with the reason.
using HeaderLine = std::function<bool(const std::vector<std::string>& words, std::string& why)>;

// What a recording adds to a plain timeline, and what the reader found.
struct RecordingLines {
  HeaderLine header;  // offered each header line, before the events
  // Found: the input is a recording (it begins as one, or has a header
  // line), "end FRAMES" (0 without it), and the number of a last line
  // dropped for want of its line end (0 when none was).
  bool recording = false;
  int end_frame = 0;
  long cut_line = 0;
};

// A whole timeline; on the first malformed or overlong line, or a failed
// read, returns false with "NAME:LINE: why" in error and nothing added to
// out. Without `recording`, every line that is not skipped must be an
// event. With it, a recording is read by its own rules, and input with
// nothing at all in it is refused: a recording cut before its first byte
// is no empty timeline.
bool parse_timeline(std::istream& in, const std::string& name, std::vector<TimelineEvent>& out,
                    std::string& error, RecordingLines* recording = nullptr);

// The timeline in a file, "-" for standard input. Something that is not a
// readable stream of text (a folder, a device of endless zeros) is an error.
bool read_timeline_file(const std::string& path, std::vector<TimelineEvent>& out,
                        std::string& error, RecordingLines* recording = nullptr);

// One event as a line, without the line's end: "240 key 13". An axis value
// is written so that it reads back as exactly the same float.
std::string event_line(const TimelineEvent& e);

}  // namespace pf
