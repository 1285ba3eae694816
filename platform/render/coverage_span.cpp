#include "platform/render/coverage_span.h"

#include <cstring>

#include "platform/render/blend.h"
#include "platform/render/texel_span.h"
#include "platform/render/wide_vectors.h"

namespace pf::render {

// The eight-lane helpers below are always inlined, so how a 256-bit vector
// would be passed between functions in the baseline build never matters.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Eight pixels at a time, in the compiler's vector types: 256 bits wide in
// the AVX2 build, two halves in the baseline one.
using U32x8 = uint32_t __attribute__((vector_size(32)));
using I32x8 = int32_t __attribute__((vector_size(32)));
using F32x8 = float __attribute__((vector_size(32)));
using U8x8 = uint8_t __attribute__((vector_size(8)));

// One pixel: the steps of texel_span.cpp for a texel of alpha a (the float
// product, the 0.5 test, the rounded weight).
template <int Mode>
[[gnu::always_inline]] inline uint32_t cover1(uint32_t d, uint32_t a, uint32_t rgb, float alpha) {
  const float a255 = alpha255(a, alpha);
  if constexpr (Mode == kMasked) return masked_keeps(a255) ? rgb : d;
  return blend_pixel<Mode>(d, rgb, alpha_byte(a255));
}

// The same steps on eight pixels: int to float, the product, the add of
// 0.5 and the truncation are the scalar ones lane by lane.
template <int Mode>
[[gnu::always_inline]] inline U32x8 cover8(U32x8 d, U32x8 a, uint32_t rgb, float alpha) {
  const F32x8 a255 = __builtin_convertvector(__builtin_convertvector(a, I32x8), F32x8) * alpha;
  if constexpr (Mode == kMasked) {
    const U32x8 keep = reinterpret_cast<U32x8>(a255 >= 127.5f);
    return (d & ~keep) | (rgb & keep);
  }
  const U32x8 ai = reinterpret_cast<U32x8>(__builtin_convertvector(a255 + 0.5f, I32x8));
  if constexpr (Mode == kAlpha) {
    const U32x8 na = 255 - ai;
    const U32x8 rb = (rgb & kRB) * ai + (d & kRB) * na + 0x007f007f;
    const U32x8 g = ((rgb >> 8) & 0xff) * ai + ((d >> 8) & 0xff) * na + 127;
    const auto div255_pair8 = [](U32x8 x) {
      return ((x + 0x00010001 + ((x >> 8) & kRB)) >> 8) & kRB;
    };
    return div255_pair8(rb) | (div255_pair8(g) << 8);
  } else {  // additive
    const auto channel = [&](int shift) {
      const U32x8 x = ((rgb >> shift) & 0xff) * ai + 127;
      const U32x8 sum = ((d >> shift) & 0xff) + ((x + 1 + (x >> 8)) >> 8);
      return (sum > 255 ? U32x8{} + 255 : sum) << shift;
    };
    return channel(16) | channel(8) | channel(0);
  }
}

[[gnu::always_inline]] inline U32x8 load_pixels(const uint32_t* p) {
  U32x8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

[[gnu::always_inline]] inline U32x8 load_coverage(const uint8_t* p) {
  U8x8 v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_convertvector(v, U32x8);
}

// Rows of a glyph are a few blocks of 8 and a tail: the last 8 pixels are
// worked out first, from the pixels as they were, and written over the end
// after the whole blocks (each pixel depends on its own old value alone).
template <int Mode>
[[gnu::always_inline]] inline void cover(uint32_t* dst, const uint8_t* a, int n, uint32_t rgb,
                                         float alpha) {
  if (n < 8) {
    for (int i = 0; i < n; ++i) dst[i] = cover1<Mode>(dst[i], a[i], rgb, alpha);
    return;
  }
  const U32x8 last = cover8<Mode>(load_pixels(dst + n - 8), load_coverage(a + n - 8), rgb, alpha);
  for (int i = 0; i + 8 <= n; i += 8) {
    const U32x8 v = cover8<Mode>(load_pixels(dst + i), load_coverage(a + i), rgb, alpha);
    std::memcpy(dst + i, &v, sizeof v);
  }
  std::memcpy(dst + n - 8, &last, sizeof last);
}

}  // namespace

OV_WIDE_VECTORS
void blend_coverage(uint32_t* dst, const uint8_t* a, int n, int mode, uint32_t rgb, float alpha) {
  switch (mode) {
    case kMasked:
      return cover<kMasked>(dst, a, n, rgb, alpha);
    case kAlpha:
      return cover<kAlpha>(dst, a, n, rgb, alpha);
    default:
      return cover<kLight>(dst, a, n, rgb, alpha);
  }
}

OV_WIDE_VECTORS
void sum_coverage_across(const uint8_t* row, const Tap* cols, int n, uint16_t* out) {
  for (int i = 0; i < n; ++i) {
    const uint32_t w = uint32_t(cols[i].w);
    out[i] = uint16_t(row[cols[i].i0] * (256 - w) + row[cols[i].i1] * w);
  }
}

OV_WIDE_VECTORS
void sum_coverage_down(const uint16_t* top, const uint16_t* bottom, int wy, int n, uint8_t* out) {
  const uint32_t w0 = 256 - uint32_t(wy), w1 = uint32_t(wy);
  for (int i = 0; i < n; ++i)
    out[i] = uint8_t((uint32_t(top[i]) * w0 + uint32_t(bottom[i]) * w1 + 32768) >> 16);
}

}  // namespace pf::render
