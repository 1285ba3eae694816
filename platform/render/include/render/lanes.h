// SPDX-License-Identifier: MIT
#pragma once
// Eight pixels at a time in the compiler's vector types: 256 bits wide in the
// AVX2 build of a pixel loop (see wide_vectors.h), two halves in the baseline
// one. Each lane takes the very steps of the scalar formulas in blend.h and
// texel_span.h (integer arithmetic, int to float, one float product, the
// add of 0.5, truncation), so a pixel comes out the same either way.
//
// Only for inlining into such loops, so how a 256-bit vector would be passed
// between functions of the baseline build never matters: the warning about
// that is off in every file that includes this one.
#include <cstdint>
#include <cstring>

#include "render/blend.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace pf::render::lanes {

using U32x8 = uint32_t __attribute__((vector_size(32)));
using I32x8 = int32_t __attribute__((vector_size(32)));
using F32x8 = float __attribute__((vector_size(32)));
using U16x16 = uint16_t __attribute__((vector_size(32)));
using U64x4 = uint64_t __attribute__((vector_size(32)));

[[gnu::always_inline]] inline U32x8 load(const uint32_t* p) {
  U32x8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
// Eight bytes, one to a lane. Spelt as a broadcast, a lane shuffle and
// shifts, which AVX2 does in four instructions; gcc turns a plain conversion
// of eight bytes into a byte-by-byte assembly.
[[gnu::always_inline]] inline U32x8 load_bytes(const uint8_t* p) {
  uint64_t x;
  std::memcpy(&x, p, sizeof x);
  const U32x8 words = reinterpret_cast<U32x8>(U64x4{} + x);
  const U32x8 spread = __builtin_shufflevector(words, words, 0, 0, 0, 0, 1, 1, 1, 1);
  return (spread >> U32x8{0, 8, 16, 24, 0, 8, 16, 24}) & 0xff;
}
[[gnu::always_inline]] inline void store(uint32_t* p, U32x8 v) {
  std::memcpy(p, &v, sizeof v);
}

[[gnu::always_inline]] inline U32x8 div255(U32x8 x) {
  return (x + 1 + (x >> 8)) >> 8;
}
[[gnu::always_inline]] inline U32x8 div255_pair(U32x8 x) {
  return ((x + 0x00010001 + ((x >> 8) & kRB)) >> 8) & kRB;
}
// Red and blue as a pair (0x00RR00BB) or green alone (0x000000GG) times a
// weight held in both 16-bit halves of each lane. No half's product of two
// bytes reaches 16 bits, so the halves never carry into each other and a
// 16-bit multiply gives the very product blend.h's 32-bit pair arithmetic
// does, at a fraction of the cost of a 32-bit multiply.
[[gnu::always_inline]] inline U32x8 both_halves(U32x8 w) {
  return w | (w << 16);
}
[[gnu::always_inline]] inline U32x8 mul_halves(U32x8 pair, U32x8 w2) {
  return reinterpret_cast<U32x8>(reinterpret_cast<U16x16>(pair) * reinterpret_cast<U16x16>(w2));
}

[[gnu::always_inline]] inline U32x8 select(U32x8 mask, U32x8 yes, U32x8 no) {
  return (yes & mask) | (no & ~mask);
}

// The fragment's a * 255 from alpha bytes, and its weight ai.
[[gnu::always_inline]] inline F32x8 alpha255(U32x8 ta, float alpha) {
  return __builtin_convertvector(__builtin_convertvector(ta, I32x8), F32x8) * alpha;
}
[[gnu::always_inline]] inline U32x8 alpha_byte(F32x8 a255) {
  return reinterpret_cast<U32x8>(__builtin_convertvector(a255 + 0.5f, I32x8));
}

// One channel of each lane, 0..255.
[[gnu::always_inline]] inline U32x8 channel(U32x8 p, int shift) {
  return (p >> shift) & 0xff;
}

// Alpha over, blend_pixel<kAlpha>'s steps: d's pair and green weighed by
// 255 - ai, added to src's share, which the caller may have worked out once.
[[gnu::always_inline]] inline U32x8 over(U32x8 d, U32x8 s_rb, U32x8 s_g, U32x8 na2) {
  const U32x8 rb = div255_pair(s_rb + mul_halves(d & kRB, na2) + 0x007f007f);
  const U32x8 g = div255_pair(s_g + mul_halves(channel(d, 8), na2) + 127);
  return rb | (g << 8);
}

// (a * b + 127) / 255 on one channel, put back in its place.
[[gnu::always_inline]] inline U32x8 times(U32x8 a, U32x8 b, int shift) {
  return div255(channel(a, shift) * channel(b, shift) + 127) << shift;
}

// dst + (src * ai + 127) / 255 on one channel, at most 255.
[[gnu::always_inline]] inline U32x8 lighten(U32x8 d, U32x8 s, U32x8 ai, int shift) {
  const U32x8 sum = channel(d, shift) + div255(channel(s, shift) * ai + 127);
  return select(reinterpret_cast<U32x8>(sum > 255), U32x8{} + 255, sum) << shift;
}

// blend_pixel<Mode> lane by lane; masked is the caller's choice of lanes.
template <int Mode>
[[gnu::always_inline]] inline U32x8 blend(U32x8 d, U32x8 s, U32x8 ai) {
  if constexpr (Mode == kAlpha) {
    const U32x8 a2 = both_halves(ai);
    return over(d, mul_halves(s & kRB, a2), mul_halves(channel(s, 8), a2), kRB - a2);
  } else if constexpr (Mode == kLight) {
    return lighten(d, s, ai, 16) | lighten(d, s, ai, 8) | lighten(d, s, ai, 0);
  } else if constexpr (Mode == kShade) {
    return times(s, d, 16) | times(s, d, 8) | times(s, d, 0);
  } else {
    return s;
  }
}

}  // namespace pf::render::lanes
