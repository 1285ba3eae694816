// SPDX-License-Identifier: MIT
#include "render/coverage_span.h"

#include "render/blend.h"
#include "render/lanes.h"
#include "render/texel_span.h"
#include "render/wide_vectors.h"

namespace pf::render {

namespace {

using lanes::U32x8;

// One pixel: the steps of texel_span.cpp for a texel of alpha a (the float
// product, the 0.5 test, the rounded weight).
template <int Mode>
[[gnu::always_inline]] inline uint32_t cover1(uint32_t d, uint32_t a, uint32_t rgb, float alpha) {
  const float a255 = alpha255(a, alpha);
  if constexpr (Mode == kMasked) return masked_keeps(a255) ? rgb : d;
  return blend_pixel<Mode>(d, rgb, alpha_byte(a255));
}

// The same steps on eight pixels.
template <int Mode>
[[gnu::always_inline]] inline U32x8 cover8(U32x8 d, U32x8 a, uint32_t rgb, float alpha) {
  const lanes::F32x8 a255 = lanes::alpha255(a, alpha);
  if constexpr (Mode == kMasked)
    return lanes::select(reinterpret_cast<U32x8>(a255 >= 127.5f), U32x8{} + rgb, d);
  return lanes::blend<Mode>(d, U32x8{} + rgb, lanes::alpha_byte(a255));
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
  const U32x8 last =
      cover8<Mode>(lanes::load(dst + n - 8), lanes::load_bytes(a + n - 8), rgb, alpha);
  for (int i = 0; i + 8 <= n; i += 8)
    lanes::store(dst + i, cover8<Mode>(lanes::load(dst + i), lanes::load_bytes(a + i), rgb, alpha));
  lanes::store(dst + n - 8, last);
}

template <int Mode>
[[gnu::always_inline]] inline void cover_rows(uint32_t* dst, int stride, const uint8_t* a, int n,
                                              const CoverageSpan* spans, int rows, uint32_t rgb,
                                              float alpha) {
  for (int r = 0; r < rows; ++r, dst += stride, a += n)
    if (spans[r].lo < spans[r].hi)
      cover<Mode>(dst + spans[r].lo, a + spans[r].lo, spans[r].hi - spans[r].lo, rgb, alpha);
}

}  // namespace

OV_WIDE_VECTORS
void blend_coverage_rows(uint32_t* dst, int stride, const uint8_t* a, int n,
                         const CoverageSpan* spans, int rows, int mode, uint32_t rgb, float alpha) {
  switch (mode) {
    case kMasked:
      return cover_rows<kMasked>(dst, stride, a, n, spans, rows, rgb, alpha);
    case kAlpha:
      return cover_rows<kAlpha>(dst, stride, a, n, spans, rows, rgb, alpha);
    default:
      return cover_rows<kLight>(dst, stride, a, n, spans, rows, rgb, alpha);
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
