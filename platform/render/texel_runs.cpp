// SPDX-License-Identifier: MIT
#include "render/texel_runs.h"

#include "render/picture_cache.h"

namespace pf::render {

// first_[v] to first_[v + 1] index row v's runs, and the extra end entry serves the last row. A
// run is opaque only if all its alphas are 255. For example, alphas 0, 255, 128, 0 give one run:
// start 1, length 2, not opaque.
TexelRuns::TexelRuns(const uint32_t* texels, int w, int h) {
  first_.reserve(size_t(h) + 1);
  for (int v = 0; v < h; ++v) {
    first_.push_back(int(runs_.size()));
    const uint32_t* row = texels + size_t(v) * w;
    int u = 0;
    while (u < w) {
      while (u < w && (row[u] >> 24) == 0) ++u;
      if (u == w) break;
      const int start = u;
      bool opaque = true;
      while (u < w && (row[u] >> 24) != 0) opaque &= (row[u++] >> 24) == 0xff;
      runs_.push_back({start, u - start, opaque});
    }
  }
  first_.push_back(int(runs_.size()));
}

const TexelRuns& texel_runs(const Image& img, int frame) {
  return frame_cache(img, frame).runs();
}

}  // namespace pf::render
