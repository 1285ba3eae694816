// SPDX-License-Identifier: MIT
#include "render/picture_cache.h"

#include <atomic>

#include "render/blend.h"
#include "render/canvas.h"

namespace pf::render {

// Each frame's cache with what it was worked out from: the texel storage,
// its size and the picture's texel version; and the canvas with drawings of
// the picture waiting.
struct PictureCache {
  // Records what the frame's cache was worked out from; shared_frame_cache compares the texel
  // pointer, size, width, height and texel version, and if any one differs it replaces the cache
  // with a new FrameCache.
  struct Entry {
    const uint32_t* texels = nullptr;
    size_t size = 0;
    int w = 0, h = 0;
    uint32_t version = 0;
    std::shared_ptr<FrameCache> cache;
  };
  // Indexed by frame number; grown to the picture's frame count when needed and never shrunk.
  std::vector<Entry> frames;
  // The one canvas holding drawings of this picture that are still waiting; null when there are
  // none.
  const Canvas* pinned_by = nullptr;
};

// Before the notes go, a canvas still holding drawings of the picture finishes them.
PictureNotes::~PictureNotes() {
  if (cache && cache->pinned_by) cache->pinned_by->finish();
}

namespace {
// Atomic so every FrameCache gets its own serial, starting at 1; note_texture turns the serial
// into a drawing id.
std::atomic<uint64_t> next_serial{0};
}  // namespace

FrameCache::FrameCache(const uint32_t* texels, int w, int h)
    : serial_(++next_serial), texels_(texels), w_(w), h_(h) {}

const TexelRuns& FrameCache::runs() {
  if (!runs_) runs_ = std::make_unique<TexelRuns>(texels_, w_, h_);
  return *runs_;
}

// Worked out once, even when the answer is null. The result is non-null only when every texel has
// the same RGB. For example, a white glyph keeps rgb 0xffffff and one alpha byte per texel.
const Coverage* FrameCache::coverage() {
  if (coverage_known_) return coverage_.get();
  coverage_known_ = true;
  const size_t n = size_t(w_) * h_;
  const uint32_t rgb = n ? texels_[0] & 0xffffff : 0;
  for (size_t i = 0; i < n; ++i)
    if ((texels_[i] & 0xffffff) != rgb) return nullptr;
  coverage_ = std::make_unique<Coverage>();
  coverage_->rgb = rgb;
  coverage_->alpha.resize(n);
  for (size_t i = 0; i < n; ++i) coverage_->alpha[i] = uint8_t(texels_[i] >> 24);
  return coverage_.get();
}

// The first request for a new colour only remembers it and returns null. A second request in a row
// builds the copy. Pictures over kLargestTint texels never get one. div255(x + 127) rounds to the
// nearest value, so 255 * 255 stays 255.
const uint32_t* FrameCache::tinted(uint32_t color) {
  if (color == tint_) return tinted_.data();
  const size_t n = size_t(w_) * h_;
  if (color != asked_ || n > kLargestTint) {
    asked_ = color;
    return nullptr;
  }
  tinted_.resize(n);
  const uint32_t cr = red(color), cg = green(color), cb = blue(color);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t t = texels_[i];
    tinted_[i] =
        rgb(div255(red(t) * cr + 127), div255(green(t) * cg + 127), div255(blue(t) * cb + 127));
  }
  tint_ = color;
  return tinted_.data();
}

// Negative means not yet known. A texel passes if its alpha is 255 or if the whole texel is 0.
bool FrameCache::opaque_or_black() {
  if (opaque_or_black_ < 0) {
    const size_t n = size_t(w_) * h_;
    opaque_or_black_ = 1;
    for (size_t i = 0; i < n && opaque_or_black_; ++i)
      opaque_or_black_ = texels_[i] >> 24 == 0xff || texels_[i] == 0;
  }
  return opaque_or_black_ != 0;
}

const CoverageMask* FrameCache::mask(const Placement& placement) const {
  for (const CoverageMask& m : masks_)
    if (m.kept && m.placement == placement) return &m;
  return nullptr;
}

// A mask over kLargestMask goes to the single unkept_ slot, so mask() never finds it. Other masks
// overwrite the kMasks slots in turn.
CoverageMask& FrameCache::new_mask(const Placement& placement, size_t bytes) {
  CoverageMask& m = bytes > kLargestMask ? unkept_ : masks_[next_mask_++ % kMasks];
  m.kept = &m != &unkept_;
  m.placement = placement;
  return m;
}

FrameCache& frame_cache(const Image& img, int frame) {
  return *shared_frame_cache(img, frame);
}

// The caller gives a frame within img.frames.
const std::shared_ptr<FrameCache>& shared_frame_cache(const Image& img, int frame) {
  std::shared_ptr<PictureCache>& notes = img.draw_cache.cache;
  if (!notes) notes = std::make_shared<PictureCache>();
  PictureCache& cache = *notes;
  if (cache.frames.size() < img.frames.size()) cache.frames.resize(img.frames.size());
  PictureCache::Entry& e = cache.frames[size_t(frame)];
  const std::vector<uint32_t>& texels = img.frames[size_t(frame)];
  if (!e.cache || e.texels != texels.data() || e.size != texels.size() || e.w != img.width ||
      e.h != img.height || e.version != img.draw_cache.texels_changed) {
    e.cache = std::make_shared<FrameCache>(texels.data(), img.width, img.height);
    e.texels = texels.data(), e.size = texels.size();
    e.w = img.width, e.h = img.height, e.version = img.draw_cache.texels_changed;
  }
  return e.cache;
}

// Returns null when this canvas already holds the pin, so the canvas records it only once. Only
// one canvas can hold the pin, so another canvas's waiting drawings are finished first.
PictureCache* pin_picture(const Image& img, const Canvas* canvas) {
  std::shared_ptr<PictureCache>& notes = img.draw_cache.cache;
  if (!notes) notes = std::make_shared<PictureCache>();
  PictureCache& cache = *notes;
  if (cache.pinned_by == canvas) return nullptr;
  if (cache.pinned_by) cache.pinned_by->finish();
  cache.pinned_by = canvas;
  return &cache;
}

// Clears the pin only if it still belongs to this canvas.
void unpin_picture(PictureCache& picture, const Canvas* canvas) {
  if (picture.pinned_by == canvas) picture.pinned_by = nullptr;
}

}  // namespace pf::render

namespace pf {

void change_texels(Image& img) {
  // A drawing of it still waiting is put on its frame with the old texels.
  const std::shared_ptr<render::PictureCache>& notes = img.draw_cache.cache;
  if (notes && notes->pinned_by) notes->pinned_by->finish();
  // Bumping the version makes the next shared_frame_cache build a new FrameCache with a new
  // serial.
  ++img.draw_cache.texels_changed;
}

}  // namespace pf
