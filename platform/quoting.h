// SPDX-License-Identifier: MIT
#pragma once
// Showing text from outside (a timeline word, an argument, a path, a line of
// a settings file) in messages: whatever it holds, the message stays one short line of
// plain text, with no terminal escapes and no megabytes echoed back.
#include <cstddef>
#include <string>
#include <string_view>

namespace pf {

constexpr size_t word_shown = 40;   // characters shown of a timeline word or an argument
constexpr size_t path_shown = 120;  // ...and of a path

// The bytes with a backslash as \\, a double quote as \" and every byte that
// is not printable ASCII as \xHH, as many as fit in `limit` characters; a cut
// text ends in "...".
std::string escaped(std::string_view text, size_t limit);

// escaped() in double quotes; a cut text has "..." and its whole length after
// the closing quote: "abc"... (10485760 bytes).
std::string in_quotes(std::string_view text, size_t limit = word_shown);

}  // namespace pf
