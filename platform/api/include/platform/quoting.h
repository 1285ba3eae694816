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

// A path in double quotes as the system writes it, for the player to find:
// its backslashes and its letters in any script (UTF-8) as they are, only
// control characters and bytes that are not UTF-8 as \xHH; a long one is
// cut as in_quotes() cuts.
std::string shown_path(std::string_view path, size_t limit = path_shown);
// The same without the quotes, a cut one ending in "...": for a file named
// before a line number ("C:\Games\game.rec:12: ...").
std::string plain_path(std::string_view path, size_t limit = path_shown);

}  // namespace pf
