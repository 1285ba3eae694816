// SPDX-License-Identifier: MIT
#pragma once
// Paths of the standard library's file system from the game's UTF-8 paths
// and back. A plain std::string would be read in the system's own code page
// on Windows, where a name such as "Jörg" would then not be found.
#include <filesystem>
#include <string>

namespace pf {

inline std::filesystem::path file_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8_path(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace pf
