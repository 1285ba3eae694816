// SPDX-License-Identifier: MIT
// The frame kept in tiles: each drawing is noted with the tiles it may
// touch, each tile keeps a mix of the drawings over it since its last clear,
// and finishing the frame draws again only the tiles whose mix differs from
// what they hold, each run of them in a tile row from that row's drawings
// alone, clipped to the run. Every pixel's value depends on the drawings
// over it alone, so a tile drawn in a run comes out as the whole frame
// would have it.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/canvas.h"
#include "render/map_now.h"
#include "render/picture_cache.h"
#include "render/tile_mix.h"

namespace pf::render {

namespace {

// A strong 64-bit mix (every bit of the input reaches every bit of the
// output), so that two different pens never pass for one.
inline uint64_t mix(uint64_t x) {
  x ^= x >> 31;
  x *= 0x7fb5d329728ea185ull;
  x ^= x >> 27;
  x *= 0x81dadef4bc2dd44dull;
  x ^= x >> 33;
  return x;
}

// A tile just cleared (and a new canvas's) holds black: mix 0.
constexpr uint64_t kBlack = 0;

}  // namespace

Canvas::Canvas() : buf_(std::make_shared<std::vector<uint32_t>>()), marks_(height, kRowReady) {
  assign_mapped(*buf_, static_cast<size_t>(width) * height, 0);
  px_ = buf_->data();
  std::fill(std::begin(want_), std::end(want_), kBlack);
  std::fill(std::begin(held_), std::end(held_), kBlack);
  drawings_.reserve(4096);
  colors_.resize(4096);
}

Canvas::~Canvas() {
  forget_noted();
}

Canvas::Frame Canvas::hand_over() {
  finish();
  return buf_;
}

void Canvas::finish() const {
  // Noting and putting belong to the one frame: a reader of a canvas that is
  // not itself const finishes it.
  if (!drawings_.empty()) const_cast<Canvas*>(this)->put_noted();
}

void Canvas::set_checking(bool on) {
  finish();
  checking_ = on;
  if (on)
    whole_ = *buf_;
  else
    std::vector<uint32_t>().swap(whole_);
}

void Canvas::note_pen() {
  pens_.push_back(pen_);
  pen_noted_ = true;
  const Pen& p = pen_;
  pen_id_ = mix(pair(p.alpha, p.tf.degrees) ^ mix(pair(p.tf.sx, p.tf.sy) ^ uint32_t(p.blend)));
}

void Canvas::note(Drawing::Kind kind, const PixelBox& box, float a, float b, float c, float d,
                  bool last_pixel, uint32_t texture, uint64_t texture_id) {
  // A frame drawn on and on without a clear or a look at it is put on the
  // canvas now and then, so that its drawings do not pile up. (A picture's
  // drawing has made room before noting its texture.)
  if (kind != Drawing::picture && drawings_.size() >= kMostNoted) put_noted();
  if (!pen_noted_) note_pen();
  const uint32_t index = uint32_t(drawings_.size());
  drawings_.push_back(
      {kind, last_pixel, 1, uint32_t(pens_.size() - 1), src_, a, b, c, d, box, texture});
  const unsigned r0 = unsigned(box.y0) / tile_h, r1 = unsigned(box.y1 - 1) / tile_h;
  for (unsigned r = r0; r <= r1; ++r) band_[r].push(index);
  column_.top = -1;
  if (kind == Drawing::clear) return;  // cls has set every tile's mix to black
  uint64_t h = drawing_mix(pen_id_, src_, kind, last_pixel, a, b, c, d);
  if (texture_id) h = fold(h, texture_id);
  mix_into_tiles(box, h);
}

void Canvas::Band::grow() {
  cap_ = cap_ ? 2 * cap_ : 1024;
  std::unique_ptr<uint32_t[]> more(new uint32_t[cap_]);
  std::copy(at_.get(), at_.get() + n_, more.get());
  at_ = std::move(more);
}

void Canvas::end_column() {
  column_.top = -1;
  if (colors_used_ + 2 > colors_.size()) colors_.resize(colors_.size() * 2);
}

void Canvas::forget_noted() {
  drawings_.clear();
  colors_used_ = 0;
  pens_.clear();
  pen_noted_ = false;
  textures_.clear();
  kept_.clear();
  for (Band& band : band_) band.clear();
  column_.top = -1;
  for (PictureCache* p : pinned_) unpin_picture(*p, this);
  pinned_.clear();
}

void Canvas::own_pixels() {
  if (buf_.use_count() == 1) return;
  buf_ = std::make_shared<std::vector<uint32_t>>(*buf_);
  px_ = buf_->data();
}

void Canvas::put(const Drawing& d) {
  switch (d.kind) {
    case Drawing::clear:
      for (int y = clip_.y0; y < clip_.y1; ++y) {
        marked_rows_ += marks_[y] == kRowReady;
        marks_[y] = kRowBlack;
      }
      return;
    case Drawing::rect:
      return put_rect(d);
    case Drawing::line:
      return put_line(d);
    case Drawing::picture:
      return draw_texture(textures_[d.extra], d.box, d.a, d.b, d.c, d.d);
  }
}

void Canvas::put_noted() {
  if (checking_) check_against_whole();
  const Pen pen = pen_;
  const uint32_t src = src_;
  bool owned = false;
  tiles_drawn_ = 0;
  for (int r = 0; r < tile_rows; ++r) {
    const uint64_t* want = want_ + r * tile_cols;
    const uint64_t* held = held_ + r * tile_cols;
    for (int c0 = 0; c0 < tile_cols;) {
      if (!whole_frames_ && want[c0] == held[c0]) {
        ++c0;
        continue;
      }
      int c1 = c0 + 1;
      while (c1 < tile_cols && (whole_frames_ || want[c1] != held[c1])) ++c1;
      if (!owned) own_pixels(), owned = true;
      tiles_drawn_ += c1 - c0;
      clip_ = {c0 * tile_w, c1 * tile_w, r * tile_h, (r + 1) * tile_h};
      uint32_t applied = ~0u;
      for (const uint32_t i : band_[r]) {
        const Drawing& d = drawings_[i];
        if (d.box.x1 <= clip_.x0 || d.box.x0 >= clip_.x1) continue;
        if (d.pen != applied) pen_ = pens_[d.pen], applied = d.pen;
        src_ = d.color;
        put(d);
      }
      settle_rows(clip_.y0, clip_.y1);
      c0 = c1;
    }
  }
  clip_ = {0, width, 0, height};
  pen_ = pen;
  src_ = src;
  std::memcpy(held_, want_, sizeof held_);
  forget_noted();
  if (!checking_) return;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t kept = px_[size_t(y) * width + x], whole = whole_[size_t(y) * width + x];
      if (kept == whole) continue;
      std::fprintf(stderr,
                   "orlenvault: the frame kept in tiles differs from the frame drawn whole at "
                   "pixel %d,%d (tile %d,%d): %06x instead of %06x\n",
                   x, y, x / tile_w, y / tile_h, unsigned(kept), unsigned(whole));
      std::abort();
    }
}

void Canvas::check_against_whole() {
  uint32_t* const frame = px_;
  const Pen pen = pen_;
  const uint32_t src = src_;
  px_ = whole_.data();
  for (const Drawing& d : drawings_) {
    pen_ = pens_[d.pen];
    src_ = d.color;
    put(d);
  }
  settle_rows(0, height);
  px_ = frame;
  pen_ = pen;
  src_ = src;
}

}  // namespace pf::render
