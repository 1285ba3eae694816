// SPDX-License-Identifier: MIT
#include "assets/embedded.h"

#include <cstring>

const EmbeddedFile* find_embedded(const char* name) {
  // Linear scan comparing names exactly; if a name repeated, the first entry would win.
  for (int i = 0; i < embedded_file_count; ++i)
    if (std::strcmp(embedded_files[i].name, name) == 0) return &embedded_files[i];
  return nullptr;
}
