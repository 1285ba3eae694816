// SPDX-License-Identifier: MIT
#pragma once
// Large buffers about to be written whole (a frame, a full-screen picture):
// the system maps all their pages in one call rather than one fault at the
// first write to each. On the virtual machines the game was measured on a
// fault costs about 10 microseconds, and a 640x480 frame has 300 pages.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pf {

// Maps the whole pages inside [p, p + bytes) now, where the system can
// (Linux); elsewhere, or if it refuses, the pages come at first write as
// always. Changes no byte.
void map_now(void* p, size_t bytes);

// Makes v n copies of value, its new pages mapped in one call first.
inline void assign_mapped(std::vector<uint32_t>& v, size_t n, uint32_t value) {
  v.reserve(n);
  map_now(v.data(), n * sizeof(uint32_t));
  v.assign(n, value);
}

}  // namespace pf
