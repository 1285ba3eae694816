// SPDX-License-Identifier: MIT
#pragma once
// The mixes that stand for drawings in the tiles a frame is kept in: equal
// drawings give equal mixes, and different ones, for every purpose, never do.
#include <bit>
#include <cstdint>

namespace pf::render {

// Two words folded into one through their full 128-bit product, each first
// set apart by a constant of its own: one multiply mixes both.
inline uint64_t fold(uint64_t a, uint64_t b) {
  const unsigned __int128 p =
      (unsigned __int128)(a ^ 0xa0761d6478bd642full) * (b ^ 0xe7037ed1a0b428dbull);
  return uint64_t(p) ^ uint64_t(p >> 64);
}

inline uint64_t pair(float a, float b) {
  return uint64_t(std::bit_cast<uint32_t>(a)) | uint64_t(std::bit_cast<uint32_t>(b)) << 32;
}

// One drawing: its pen's mix, its colour, its kind and its four numbers.
inline uint64_t drawing_mix(uint64_t pen, uint32_t color, int kind, bool flag, float a, float b,
                            float c, float d) {
  return fold(pair(a, b) ^ pen,
              pair(c, d) ^ (uint64_t(color) << 32 | uint64_t(kind) << 1 | uint64_t(flag)));
}

// The tile's mix after one more drawing: the order of drawings counts.
inline uint64_t after(uint64_t tile, uint64_t drawing) {
  return (std::rotl(tile, 27) ^ drawing) * 0x9e3779b97f4a7c15ull;
}

}  // namespace pf::render
