// SPDX-License-Identifier: MIT
#include "render/texel_span.h"

#include <algorithm>
#include <cstring>

#include "render/blend.h"
#include "render/lanes.h"
#include "render/wide_vectors.h"

namespace pf::render {

namespace {

template <bool Tinted>
[[gnu::always_inline]] inline uint32_t tinted(uint32_t t, uint32_t cr, uint32_t cg, uint32_t cb) {
  if constexpr (!Tinted) return t & 0xffffff;
  return rgb(div255(red(t) * cr + 127), div255(green(t) * cg + 127), div255(blue(t) * cb + 127));
}

// With Opaque every texel has alpha 255, so each one's alpha is the same
// float product, worked out once for the run.
template <int Mode, bool Tinted, bool Opaque = false>
[[gnu::always_inline]] inline void run(uint32_t* __restrict dst, const uint32_t* __restrict src,
                                       int n, uint32_t color, float alpha) {
  const uint32_t cr = red(color), cg = green(color), cb = blue(color);
  const float a255_opaque = alpha255(0xff, alpha);
  for (int i = 0; i < n; ++i) {
    const uint32_t t = src[i];
    const float a255 = Opaque ? a255_opaque : alpha255(t >> 24, alpha);
    const uint32_t s = tinted<Tinted>(t, cr, cg, cb);
    const uint32_t d = dst[i];
    if constexpr (Mode == kMasked) {
      dst[i] = masked_keeps(a255) ? s : d;
    } else if constexpr (Mode == kAlpha) {
      dst[i] = blend_pixel<kAlpha>(d, s, alpha_byte(a255));
    } else if constexpr (Mode == kLight) {
      dst[i] = blend_pixel<kLight>(d, s, alpha_byte(a255));
    } else if constexpr (Mode == kShade) {
      dst[i] = blend_pixel<kShade>(d, s, 0);
    } else {
      dst[i] = s;
    }
  }
}

// The same steps on eight texels.
template <int Mode, bool Tinted, bool Opaque>
[[gnu::always_inline]] inline lanes::U32x8 texels8(lanes::U32x8 d, lanes::U32x8 t, uint32_t color,
                                                   float alpha) {
  using lanes::U32x8;
  U32x8 s = t & 0xffffff;
  if constexpr (Tinted) {
    const U32x8 c = U32x8{} + color;
    s = lanes::times(t, c, 16) | lanes::times(t, c, 8) | lanes::times(t, c, 0);
  }
  if constexpr (Mode != kMasked && Mode != kAlpha && Mode != kLight) {
    return lanes::blend<Mode>(d, s, U32x8{});
  } else if constexpr (Opaque) {
    // Every texel has alpha 255: one product for all eight.
    const float a255 = alpha255(0xff, alpha);
    if constexpr (Mode == kMasked) return masked_keeps(a255) ? s : d;
    return lanes::blend<Mode>(d, s, U32x8{} + alpha_byte(a255));
  } else {
    const lanes::F32x8 a255 = lanes::alpha255(t >> 24, alpha);
    if constexpr (Mode == kMasked)
      return lanes::select(reinterpret_cast<U32x8>(a255 >= 127.5f), s, d);
    return lanes::blend<Mode>(d, s, lanes::alpha_byte(a255));
  }
}

// Runs are short (a ship row is a few runs of 8 to 76 texels): eight
// pixels at a time, and for a run that is not a whole number of eights the
// last 8 pixels are worked out first, from the pixels as they were, and
// written over the end after the whole blocks. Each pixel's value depends
// only on its own texel and its own old value, so the pixels both passes
// work out come out the same from either.
template <int Mode, bool Tinted, bool Opaque>
[[gnu::always_inline]] inline void run_blocks(uint32_t* dst, const uint32_t* src, int n,
                                              uint32_t color, float alpha) {
  if (n < 8) return run<Mode, Tinted, Opaque>(dst, src, n, color, alpha);
  const lanes::U32x8 last = texels8<Mode, Tinted, Opaque>(lanes::load(dst + n - 8),
                                                          lanes::load(src + n - 8), color, alpha);
  for (int i = 0; i + 8 <= n; i += 8)
    lanes::store(dst + i, texels8<Mode, Tinted, Opaque>(lanes::load(dst + i), lanes::load(src + i),
                                                        color, alpha));
  lanes::store(dst + n - 8, last);
}

template <int Mode, bool Opaque = false>
[[gnu::always_inline]] inline void run_mode(uint32_t* dst, const uint32_t* src, int n,
                                            uint32_t color, float alpha) {
  if (color == 0xffffff)
    run_blocks<Mode, false, Opaque>(dst, src, n, color, alpha);
  else
    run_blocks<Mode, true, Opaque>(dst, src, n, color, alpha);
}

// A picture row run by run: clear texels skipped, opaque runs from the
// tinted row when given (Mode is then masked or alpha at full strength).
template <int Mode>
[[gnu::always_inline]] inline void runs_in_mode(uint32_t* dst, const uint32_t* row,
                                                const uint32_t* tinted, const TexelRun* begin,
                                                const TexelRun* end, int c0, int n, uint32_t color,
                                                float alpha) {
  for (const TexelRun* r = begin; r != end; ++r) {
    const int a = std::max(r->start, c0), b = std::min(r->start + r->len, c0 + n);
    if (a >= b) continue;
    if (!r->opaque)
      run_mode<Mode>(dst + (a - c0), row + a, b - a, color, alpha);
    else if (Mode != kLight && tinted)
      std::memcpy(dst + (a - c0), tinted + a, sizeof(uint32_t) * size_t(b - a));
    else
      run_mode<Mode, true>(dst + (a - c0), row + a, b - a, color, alpha);
  }
}

// Every row of blend_texel_rows in one mode, inlined into each build.
template <int Mode, bool Runs>
[[gnu::always_inline]] inline void texel_rows(uint32_t* dst, int stride, const int* rows, int count,
                                              const uint32_t* texels, const uint32_t* tinted,
                                              int tex_w, const TexelRuns* runs, int c0, int n,
                                              uint32_t color, float alpha) {
  for (int r = 0; r < count; ++r, dst += stride) {
    const int v = rows[r];
    if (v < 0) continue;
    const size_t at = static_cast<size_t>(v) * tex_w;
    const uint32_t* tinted_row = tinted ? tinted + at : nullptr;
    if constexpr (Runs) {
      runs_in_mode<Mode>(dst, texels + at, tinted_row, runs->row_begin(v), runs->row_end(v), c0, n,
                         color, alpha);
    } else if (tinted_row) {
      std::memcpy(dst, tinted_row + c0, sizeof(uint32_t) * size_t(n));
    } else {
      run_mode<Mode>(dst, texels + at + c0, n, color, alpha);
    }
  }
}

}  // namespace

OV_WIDE_VECTORS
void blend_texel_rows(uint32_t* dst, int stride, const int* rows, int count, const uint32_t* texels,
                      const uint32_t* tinted, int tex_w, const TexelRuns* runs, int c0, int n,
                      int mode, uint32_t color, float alpha) {
  switch (mode) {
    case kMasked:
      return texel_rows<kMasked, true>(dst, stride, rows, count, texels, tinted, tex_w, runs, c0, n,
                                       color, alpha);
    case kAlpha:
      return texel_rows<kAlpha, true>(dst, stride, rows, count, texels, tinted, tex_w, runs, c0, n,
                                      color, alpha);
    case kLight:
      return texel_rows<kLight, true>(dst, stride, rows, count, texels, tinted, tex_w, runs, c0, n,
                                      color, alpha);
    case kShade:
      return texel_rows<kShade, false>(dst, stride, rows, count, texels, tinted, tex_w, runs, c0, n,
                                       color, alpha);
    default:
      return texel_rows<kSolid, false>(dst, stride, rows, count, texels, tinted, tex_w, runs, c0, n,
                                       color, alpha);
  }
}

OV_WIDE_VECTORS
void blend_texels(uint32_t* dst, const uint32_t* src, int n, int mode, uint32_t color,
                  float alpha) {
  switch (mode) {
    case kMasked:
      return run_mode<kMasked>(dst, src, n, color, alpha);
    case kAlpha:
      return run_mode<kAlpha>(dst, src, n, color, alpha);
    case kLight:
      return run_mode<kLight>(dst, src, n, color, alpha);
    case kShade:
      return run_mode<kShade>(dst, src, n, color, alpha);
    default:
      return run_mode<kSolid>(dst, src, n, color, alpha);
  }
}

}  // namespace pf::render
