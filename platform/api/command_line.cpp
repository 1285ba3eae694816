// SPDX-License-Identifier: MIT
#include "platform/command_line.h"

#include <algorithm>

#include "platform/quoting.h"

namespace pf {

// Walks the words in order and stops at the first refusal, so take has already run for every
// option before it.
bool read_command_line(const std::vector<std::string>& args,
                       const std::vector<CommandOption>& options, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    const auto named = [&word](const CommandOption& o) {
      return std::find(o.names.begin(), o.names.end(), word) != o.names.end();
    };
    const auto option = std::find_if(options.begin(), options.end(), named);
    if (option == options.end()) {
      const bool looks_like_one = !word.empty() && word[0] == '-';
      error = (looks_like_one ? "unknown option " : "unexpected argument ") + in_quotes(word);
      return false;
    }
    std::string value;
    if (option->value) {
      // A missing or empty next word is refused here, so take never receives an empty value.
      if (i + 1 == args.size() || args[i + 1].empty()) {
        error = word + " needs " + option->value;
        return false;
      }
      // Skips past the value word so it is never read as an option itself.
      value = args[++i];
    }
    if (!option->take(value, error)) return false;
  }
  return true;
}

}  // namespace pf
