// SPDX-License-Identifier: MIT
#include "render/linear_rows.h"

#include <cstring>

#include "render/wide_vectors.h"

namespace pf::render {

namespace {

using Lanes = uint32_t __attribute__((vector_size(16)));
using Bytes = uint8_t __attribute__((vector_size(4)));

[[gnu::always_inline]] inline Lanes load(const ColumnSums& s) {
  Lanes v;
  std::memcpy(&v, s.c, sizeof v);
  return v;
}

// Puts a texel's blue, green, red and alpha bytes in lanes 0 to 3, the order ColumnSums keeps.
[[gnu::always_inline]] inline Lanes spread(uint32_t t) {
  const Lanes shifts = {0, 8, 16, 24};
  return (Lanes{t, t, t, t} >> shifts) & 0xff;
}

}  // namespace

OV_WIDE_VECTORS
void sum_rows(const uint32_t* row0, const uint32_t* row1, int wy, int u0, int u1, ColumnSums* out) {
  // The two weights add up to 256, so each lane's sum is at most 255 * 256 and fits easily.
  const uint32_t w0 = 256 - uint32_t(wy), w1 = uint32_t(wy);
  for (int u = u0; u < u1; ++u) {
    const Lanes v = spread(row0[u]) * w0 + spread(row1[u]) * w1;
    std::memcpy(out[u].c, &v, sizeof v);
  }
}

OV_WIDE_VECTORS
void sum_columns(const ColumnSums* sums, const Tap* cols, int n, bool skip_clear, uint32_t* out) {
  for (int i = 0; i < n; ++i) {
    const Tap& tx = cols[i];
    const ColumnSums& a = sums[tx.i0];
    const ColumnSums& b = sums[tx.i1];
    // A zero alpha sum in both columns means the pixel's alpha comes out 0 whatever the weights.
    if (skip_clear && (a.c[3] | b.c[3]) == 0) {
      out[i] = 0;
      continue;
    }
    // Example: both sums 65280 (255 * 256) with w = 128 gives (65280 * 256 + 32768) >> 16 = 255.
    const Lanes v = (load(a) * uint32_t(256 - tx.w) + load(b) * uint32_t(tx.w) + 32768) >> 16;
    // Every lane is now at most 255, so narrowing to bytes loses nothing and packs the pixel back
    // into spread's byte order.
    const Bytes packed = __builtin_convertvector(v, Bytes);
    std::memcpy(&out[i], &packed, sizeof packed);
  }
}

}  // namespace pf::render
