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
// ..."), then "format N", then header lines whose first word is not a frame
// number ("seed 42"), then its events in frame order, and ends with "end
// FRAMES" once the game is over. It is written as the game goes, so a file
// may stop anywhere: in a recording a last line without its line end is cut
// and never taken. This file is the one place that reads and writes them.
#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "platform/timeline.h"

namespace pf {

constexpr size_t max_timeline_line = 4096;

// The recording format this version writes. A recording without a format
// line is of format 1, made before there was one, and reads as it always did.
constexpr int recording_format = 2;

// Every whole number in a timeline or a recording: the word as a number in
// [low, high], or false with why, which names the number as `what`.
bool timeline_int(const std::string& word, int low, int high, const char* what, int& value,
                  std::string& why);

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
  // line), its format (1 without a format line), "end FRAMES" (0 without
  // it), and the number of a last line dropped for want of its line end (0
  // when none was).
  bool recording = false;
  int format = 1;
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

// The writing side of a recording, each piece with its line ends.
// The first lines, written as soon as the file is made: the first line,
// naming the version of the game that made it, and the format.
std::string recording_first_lines(const std::string& version);
// One header line: "seed 42".
std::string recording_header_line(const std::string& key, const std::string& value);
// The events a frame took, in one piece.
std::string recording_event_lines(const std::vector<TimelineEvent>& events);
// The last line, once the game is over after `frames` frames.
std::string recording_end_line(int frames);

// Whether a file that begins with `head` is a recording, whatever version
// made it: only those may be written over by a new one.
bool recording_head(const std::string& head);

}  // namespace pf
