// SPDX-License-Identifier: MIT
#include "wide.h"

namespace pf {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // With no output buffer, the call returns how many UTF-16 units are needed; the second call then
  // fills exactly that many.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

std::string utf8(const wchar_t* utf16) {
  if (utf16 == nullptr || *utf16 == 0) return {};
  // Length -1 makes the count include the closing NUL, so n is 0 on failure and 1 for an empty
  // result; both return an empty string.
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16, -1, out.data(), n, nullptr, nullptr);
  // Drops the NUL the conversion wrote last.
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::string system_message(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n > 0 ? utf8(text) : std::string();
  LocalFree(text);
  // The system's sentences end in a full stop and a line break.
  while (!out.empty() &&
         (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
    out.pop_back();
  // Without usable system text, code 5 gives "error 5".
  if (out.empty()) out = "error " + std::to_string(code);
  return out;
}

}  // namespace pf
