// SPDX-License-Identifier: MIT
#pragma once
// What the renderer keeps about one frame of a picture, worked out when first
// needed and again once the frame's texel storage or the picture's texel
// version has changed: where its clear texels lie, whether it is one colour
// throughout (a glyph), and a copy tinted by the colour it is drawn with.
// And which canvas has drawings of the picture waiting to be put on its
// frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/image.h"
#include "render/coverage_span.h"
#include "render/texel_runs.h"

namespace pf::render {

// A picture of one colour throughout whose texels differ in alpha alone: the
// glyphs, white with their coverage as alpha.
struct Coverage {
  uint32_t rgb;                // 0x00RRGGBB of every texel
  std::vector<uint8_t> alpha;  // width * height, rows top first
};

class Canvas;

// Where a picture lies on the screen: the bit patterns of its anchor, its
// handle, the turn and scale, whether it is filtered, and the pixels drawn
// (the columns and rows).
using Placement = std::array<uint32_t, 11>;

// A one-colour picture's coverage of each pixel for one placement: rows
// [y0, y0 + rows), columns [first, first + n), n bytes a row. Text drawn in
// the same place frame after frame (the title menu) is sampled only once.
struct CoverageMask {
  Placement placement{};
  bool kept = false;
  int first = 0, n = 0, y0 = 0, rows = 0;
  std::vector<uint8_t> a;
  std::vector<CoverageSpan> spans;  // per row
};

class FrameCache {
 public:
  FrameCache(const uint32_t* texels, int w, int h);

  // Tells these texels from any others: no two caches ever share it.
  uint64_t serial() const { return serial_; }

  const TexelRuns& runs();
  // nullptr unless every texel has the same colour.
  const Coverage* coverage();
  // Every texel multiplied by color (0x00RRGGBB) as the pixel rules do, its
  // alpha dropped. Made on the second draw running in the same colour (a
  // craft drawn every frame); nullptr before that, so a picture drawn in
  // ever-changing colours costs no copies, and nullptr for pictures as large
  // as the screen, which are drawn again only where their tiles changed.
  const uint32_t* tinted(uint32_t color);
  // Every texel is opaque or clear, and the clear ones are black: drawn
  // masked (or at full alpha) over black, the picture leaves exactly its
  // tinted copy, clear texels and all.
  bool opaque_or_black();
  // The coverage mask kept for this placement, or nullptr.
  const CoverageMask* mask(const Placement& placement) const;
  // A mask to fill for this placement of the given size in bytes: kept in
  // place of the oldest of a few, unless it is too large to keep.
  CoverageMask& new_mask(const Placement& placement, size_t bytes);

 private:
  static constexpr int kMasks = 16;  // a letter may stand a few times in a menu
  static constexpr size_t kLargestMask = 64 * 1024;
  static constexpr size_t kLargestTint = 256 * 256;
  const uint64_t serial_;
  const uint32_t* texels_;
  int w_, h_;
  std::unique_ptr<TexelRuns> runs_;
  bool coverage_known_ = false;
  std::unique_ptr<Coverage> coverage_;
  uint32_t asked_ = ~0u, tint_ = ~0u;
  int opaque_or_black_ = -1;  // not yet known
  std::vector<uint32_t> tinted_;
  CoverageMask masks_[kMasks];
  int next_mask_ = 0;
  CoverageMask unkept_;
};

// The cache of frame `frame` of img, which must hold width * height texels.
FrameCache& frame_cache(const Image& img, int frame);
const std::shared_ptr<FrameCache>& shared_frame_cache(const Image& img, int frame);

// canvas has a drawing of img waiting to be put on its frame: img's cache
// remembers it (finishing another canvas's frame that had one first).
// Returns the picture's cache when canvas is new to it, for the canvas to
// unpin once its frame is finished; nullptr when it had pinned it already.
PictureCache* pin_picture(const Image& img, const Canvas* canvas);
void unpin_picture(PictureCache& picture, const Canvas* canvas);

}  // namespace pf::render
