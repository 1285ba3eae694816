// SPDX-License-Identifier: MIT
#pragma once
// The headless runner's trace, read strictly: each line must be one JSON
// object with exactly the fields the runner writes, in its order, each of
// its kind. Reading a field of a line that is not so throws, naming the
// presentation and what is wrong, so a changed format fails the test that
// reads it instead of letting a check such as "no sound started" pass on
// nothing.
#include <string>
#include <utility>
#include <vector>

struct TraceSound {
  std::string name;  // "expld", "dbomb"...
  float volume = 0;
};

struct TraceMusic {
  bool playing = false;
  float volume = 0;
};

class Trace {
 public:
  Trace() = default;
  explicit Trace(std::vector<std::string> lines);
  static Trace read_file(const std::string& path);  // no file reads as no lines

  std::vector<std::string> lines;  // lines[0] is presentation 1, as written

  int frames() const { return static_cast<int>(lines.size()); }
  // A top-level field of presentation n (from 1), as its JSON text.
  std::string raw(int n, const std::string& field) const;
  long long num(int n, const std::string& field) const;  // a whole-number field
  double real(int n, const std::string& field) const;    // any number field
  // The sound effects started before presentation n, oldest first.
  std::vector<TraceSound> sounds(int n) const;
  TraceMusic music(int n) const;
  // The mountain's 81 [x, h] pairs in column order.
  std::vector<std::pair<int, int>> mtn(int n) const;

 private:
  struct Line {
    std::string error;                          // empty when the line is well formed
    std::vector<std::pair<size_t, size_t>> at;  // each field's value: offset, length
  };
  const Line& line(int n) const;
  size_t index_of(int n, const std::string& field) const;
  std::vector<Line> parsed_;
};
