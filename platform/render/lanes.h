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

#include "platform/render/blend.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace pf::render::lanes {

using U32x8 = uint32_t __attribute__((vector_size(32)));
using I32x8 = int32_t __attribute__((vector_size(32)));
using F32x8 = float __attribute__((vector_size(32)));
using U8x8 = uint8_t __attribute__((vector_size(8)));

[[gnu::always_inline]] inline U32x8 load(const uint32_t* p) {
  U32x8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
[[gnu::always_inline]] inline U32x8 load_bytes(const uint8_t* p) {
  U8x8 v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_convertvector(v, U32x8);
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
    const U32x8 na = 255 - ai;
    const U32x8 rb = div255_pair((s & kRB) * ai + (d & kRB) * na + 0x007f007f);
    const U32x8 g = div255_pair(channel(s, 8) * ai + channel(d, 8) * na + 127);
    return rb | (g << 8);
  } else if constexpr (Mode == kLight) {
    return lighten(d, s, ai, 16) | lighten(d, s, ai, 8) | lighten(d, s, ai, 0);
  } else if constexpr (Mode == kShade) {
    return times(s, d, 16) | times(s, d, 8) | times(s, d, 0);
  } else {
    return s;
  }
}

}  // namespace pf::render::lanes
