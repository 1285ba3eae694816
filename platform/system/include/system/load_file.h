// SPDX-License-Identifier: MIT
#pragma once
// The one way the loaders of pictures, fonts and sounds read a file: the
// whole file or built-in resource, decoded, or one line on stderr naming it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"

namespace pf {

// Reads `path` (at most `limit` bytes) and returns decode(bytes, &why). When
// the file cannot be read or decode gives nothing, prints
// "orlenvault: no KIND from PATH: why" and returns nothing. The bytes live
// until decode returns.
template <typename Decode>
auto load_file(const std::string& path, const char* kind, Decode decode, size_t limit = SIZE_MAX)
    -> decltype(decode(std::vector<unsigned char>{}, static_cast<std::string*>(nullptr))) {
  std::vector<unsigned char> bytes;
  std::string why;
  decltype(decode(bytes, &why)) loaded{};
  if (read_all(path, bytes, limit, &why)) loaded = decode(bytes, &why);
  if (!loaded)
    std::fprintf(stderr, "orlenvault: no %s from %s: %s\n", kind, native_path(path).c_str(),
                 why.c_str());
  return loaded;
}

}  // namespace pf
