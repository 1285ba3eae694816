// SPDX-License-Identifier: MIT
#pragma once
// The game's strings are UTF-8; Windows' own functions take UTF-16.
#include <windows.h>

#include <string>

namespace pf {

std::wstring wide(const std::string& utf8);
std::string utf8(const wchar_t* utf16);
inline std::string utf8(const std::wstring& utf16) {
  return utf8(utf16.c_str());
}
// The system's words for an error code, on one line.
std::string system_message(DWORD code);

}  // namespace pf
