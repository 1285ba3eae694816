// SPDX-License-Identifier: MIT
#pragma once
// Blending a picture of one colour whose texels differ in alpha alone (a
// glyph: white, its coverage as alpha; see picture_cache.h) into a run of
// frame pixels. The colour is the same for every pixel, so a pixel costs its
// alpha and one blend; the result is exactly that of blending the sampled
// texels one by one (texel_span.h).
#include <cstdint>

#include "render/sampler.h"

namespace pf::render {

// The columns [lo, hi) of a row worth blending: those between its first and
// last covered pixel (a glyph's rows are mostly clear at either end).
struct CoverageSpan {
  uint16_t lo, hi;
};

// rows rows of n coverages each (a, row after row), a row's pixels stride
// pixels after the last's: within each row's span pixel i gets coverage
// a[i]. rgb is the picture's colour already multiplied by the drawing
// colour; mode is masked, alpha or additive, where a coverage of 0 leaves the
// pixel as it was; alpha the clamped drawing alpha.
void blend_coverage_rows(uint32_t* dst, int stride, const uint8_t* a, int n,
                         const CoverageSpan* spans, int rows, int mode, uint32_t rgb, float alpha);

// Linear sampling one axis at a time. Across: each pixel's two texel
// columns of one texel row weighed, row[i0] * (256 - w) + row[i1] * w, up to
// 255 * 256. Down: pixel i's coverage is
// (top[i] * (256 - wy) + bottom[i] * wy + 32768) >> 16, the very sum the
// sampler works out.
void sum_coverage_across(const uint8_t* row, const Tap* cols, int n, uint16_t* out);
void sum_coverage_down(const uint16_t* top, const uint16_t* bottom, int wy, int n, uint8_t* out);

}  // namespace pf::render
