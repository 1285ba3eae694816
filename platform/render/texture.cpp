// SPDX-License-Identifier: MIT
// Pictures and text: textured quads mapped back texel by texel.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "render/blend.h"
#include "render/bounds.h"
#include "render/canvas.h"
#include "render/coverage_span.h"
#include "render/linear_rows.h"
#include "render/picture_cache.h"
#include "render/sampler.h"
#include "render/texel_runs.h"
#include "render/texel_span.h"

namespace pf::render {

void Canvas::draw_image(const Image& img, float x, float y, int frame) {
  if (frame < 0 || frame >= static_cast<int>(img.frames.size())) return;
  const std::vector<uint32_t>& texels = img.frames[frame];
  if (img.width <= 0 || img.height <= 0 ||
      texels.size() < static_cast<size_t>(img.width) * img.height)
    return;
  note_texture(img, frame, texels.data(), (img.flags & img_filtered) != 0, x, y, img.handle_x,
               img.handle_y);
}

void Canvas::draw_text(std::string_view text, float x, float y) {
  if (!font_) return;
  // Every glyph is placed in the line's own space and the whole line turns
  // and scales about (x, y).
  int pen = 0;
  for (const char ch : text) {
    const Glyph& g = font_->glyphs[static_cast<unsigned char>(ch)];
    if (!g.present) continue;
    if (g.image && !g.image->frames.empty()) {
      const Image& img = *g.image;
      const std::vector<uint32_t>& texels = img.frames[0];
      if (img.width > 0 && img.height > 0 &&
          texels.size() >= static_cast<size_t>(img.width) * img.height)
        note_texture(img, 0, texels.data(), true, x, y, -static_cast<float>(pen + g.left),
                     -static_cast<float>(g.top));
    }
    pen += g.advance;
  }
}

void Canvas::note_texture(const Image& img, int frame, const uint32_t* texels, bool filtered,
                          float ax, float ay, float tx0, float ty0) {
  if (pen_.tf.degenerate()) return;
  // Below one half the masked test drops every texel, however opaque.
  if (pen_.blend == kMasked && !pen_.masked_pass) return;
  const PixelBox box = candidate_box(pen_.tf, ax, ay, -double(tx0), double(img.width) - tx0,
                                     -double(ty0), double(img.height) - ty0, width, height);
  if (box.empty()) return;
  if (drawings_.size() >= kMostNoted) put_noted();
  const std::shared_ptr<FrameCache>& cache = shared_frame_cache(img, frame);
  if (PictureCache* p = pin_picture(img, this)) pinned_.push_back(p);
  textures_.push_back({texels, img.width, img.height, filtered, cache.get()});
  // The cache's serial stands for the texels, their size and their version.
  const uint64_t id = cache->serial() << 1 | uint64_t(filtered);
  kept_.push_back(cache);
  note(Drawing::picture, box, ax, ay, tx0, ty0, false, uint32_t(textures_.size() - 1), id);
}

int Canvas::text_width(std::string_view text) const {
  if (!font_) return 0;
  int w = 0;
  for (const char ch : text) {
    const Glyph& g = font_->glyphs[static_cast<unsigned char>(ch)];
    if (g.present) w += g.advance;
  }
  return w;
}

int Canvas::text_height(std::string_view) const {
  return font_ ? font_->line_height : 0;
}

void Canvas::draw_texture(const Texture& tex, const PixelBox& noted, float ax, float ay, float tx0,
                          float ty0) {
  // The noted box is the picture's candidate box, worked out as it was noted
  // with this very pen: only the clip is new.
  const Transform& t = pen_.tf;
  const PixelBox box = {std::max(noted.x0, clip_.x0), std::min(noted.x1, clip_.x1),
                        std::max(noted.y0, clip_.y0), std::min(noted.y1, clip_.y1)};
  if (box.empty()) return;
  if (t.separable()) return draw_separable(tex, box, ax, ay, tx0, ty0);

  const int x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;
  settle_rows(y0, y1);
  const float fw = float(tex.w), fh = float(tex.h);
  for (int py = y0; py < y1; ++py) {
    const float dy = (py + 0.5f) - ay;
    uint32_t* dst = px_ + static_cast<size_t>(py) * width;
    for (int px = x0; px < x1; ++px) {
      const float dx = (px + 0.5f) - ax;
      const float u = t.local_x(dx, dy) + tx0, v = t.local_y(dx, dy) + ty0;
      if (!(u >= 0 && u < fw && v >= 0 && v < fh)) continue;
      uint32_t texel;
      if (!tex.filtered) {
        texel = tex.texels[static_cast<size_t>(int(v)) * tex.w + int(u)];
      } else {
        const Tap tx = linear_tap(u, tex.w), ty = linear_tap(v, tex.h);
        texel = bilinear(tex.texels + static_cast<size_t>(ty.i0) * tex.w,
                         tex.texels + static_cast<size_t>(ty.i1) * tex.w, tx, ty.w);
      }
      blend_texels(dst + px, &texel, 1, pen_.blend, src_, pen_.alpha);
    }
  }
}

namespace {

// Whole numbers small enough that a pixel centre's offset from one, plus
// another, is exact in float: an unscaled picture placed and handled at
// such numbers has pixel p on texel p - anchor + handle, found by
// subtraction with the very result of the float steps.
bool small_whole(float v) {
  return v == std::trunc(v) && std::fabs(v) < 0x1p21f;
}

// Pixel p's tap along one axis of a picture n texels long, false where the
// pixel lies outside it. local maps the centre's offset from the anchor to
// the picture's own axis; whole says anchor and handle are small_whole and
// the picture unscaled.
template <typename Local>
[[gnu::always_inline]] inline bool axis_tap(int p, float anchor, float handle, int n, bool filtered,
                                            bool whole, Local local, Tap& tap) {
  if (whole) {
    const int k = p - int(anchor) + int(handle);
    if (k < 0 || k >= n) return false;
    // Linear sampling on a texel's centre: weight 0, the next texel clamped.
    tap = {k, filtered ? std::min(k + 1, n - 1) : k, 0};
    return true;
  }
  const float u = local((p + 0.5f) - anchor) + handle;
  if (!(u >= 0 && u < float(n))) return false;
  tap = filtered ? linear_tap(u, n) : Tap{int(u), int(u), 0};
  return true;
}

}  // namespace

void Canvas::draw_separable(const Texture& tex, const PixelBox& box, float ax, float ay, float tx0,
                            float ty0) {
  // u depends on the column alone and v on the row alone: work out each
  // column's texel (or linear tap) once for the whole picture. Covered
  // columns form one run because the mapping is monotonic.
  const Transform& t = pen_.tf;
  const bool plain = t.plain();
  const bool whole_x = plain && small_whole(ax) && small_whole(tx0);
  const bool whole_y = plain && small_whole(ay) && small_whole(ty0);
  // At scale 1 unturned the mapping is the offset itself (the same value
  // the division by 1 would give).
  const auto col_tap = [&](int px, Tap& tap) {
    return axis_tap(
        px, ax, tx0, tex.w, tex.filtered, whole_x,
        [&](float d) { return plain ? d : t.local_x(d, 0.0f); }, tap);
  };
  const auto row_tap = [&](int py, Tap& tap) {
    return axis_tap(
        py, ay, ty0, tex.h, tex.filtered, whole_y,
        [&](float d) { return plain ? d : t.local_y(0.0f, d); }, tap);
  };

  // One-colour pictures (glyphs) in the modes where a fragment of alpha 0
  // leaves the pixel as it was go by their coverage (fill_mask), the rest
  // texel by texel (draw_texel_rows).
  const int blend = pen_.blend;
  const bool clear_is_nothing = blend == kMasked || blend == kAlpha || blend == kLight;
  FrameCache& cache = *tex.cache;
  const Coverage* cov = clear_is_nothing ? cache.coverage() : nullptr;
  const Placement placement = {std::bit_cast<uint32_t>(ax),
                               std::bit_cast<uint32_t>(ay),
                               std::bit_cast<uint32_t>(tx0),
                               std::bit_cast<uint32_t>(ty0),
                               std::bit_cast<uint32_t>(t.c),
                               std::bit_cast<uint32_t>(t.s),
                               std::bit_cast<uint32_t>(t.sx),
                               std::bit_cast<uint32_t>(t.sy),
                               uint32_t(tex.filtered),
                               uint32_t(box.x0) | uint32_t(box.x1) << 16,
                               uint32_t(box.y0) | uint32_t(box.y1) << 16};
  if (cov) {
    if (const CoverageMask* kept = cache.mask(placement)) return blend_mask(*kept, *cov);
  }

  Tap cols[width];
  int first = box.x1, last = box.x0;
  // Texels one to one with pixels (scale 1, or linear taps all on texel
  // centres): rows of the picture blend straight in.
  bool straight = true;
  if (whole_x) {
    // Pixel p shows texel p - anchor + handle (axis_tap's whole case): the
    // covered run is known at once, and it is straight.
    const int shift = int(tx0) - int(ax);
    first = std::max(box.x0, -shift);
    last = std::min(box.x1, tex.w - shift);
    for (int px = first; px < last; ++px) {
      const int k = px + shift;
      cols[px] = {k, tex.filtered ? std::min(k + 1, tex.w - 1) : k, 0};
    }
  } else {
    for (int px = box.x0; px < box.x1; ++px) {
      if (!col_tap(px, cols[px])) continue;
      first = std::min(first, px);
      last = std::max(last, px + 1);
    }
    for (int px = first; px < last && straight; ++px)
      straight = cols[px].i0 == cols[first].i0 + (px - first) && cols[px].w == 0;
  }
  if (first >= last) return;
  const int n = last - first;

  if (cov) {
    CoverageMask& m = cache.new_mask(placement, size_t(n) * (box.y1 - box.y0));
    fill_mask(m, *cov, tex, cols + first, n, straight, box, first, row_tap);
    return blend_mask(m, *cov);
  }

  draw_texel_rows(tex, cache, cols, first, last, straight, box, row_tap);
}

template <typename RowTap>
void Canvas::draw_texel_rows(const Texture& tex, FrameCache& cache, const Tap* cols, int first,
                             int last, bool straight, const PixelBox& box, RowTap row_tap) {
  // In these modes a fragment of alpha 0 leaves the pixel as it was.
  const int blend = pen_.blend;
  const bool clear_is_nothing = blend == kMasked || blend == kAlpha || blend == kLight;
  const int n = last - first, c0 = cols[first].i0;
  const auto row_of = [&](int v) { return tex.texels + static_cast<size_t>(v) * tex.w; };
  // Where an opaque texel's pixel is the texel times the colour whatever lay
  // beneath, and where every texel's is (solid): such rows may use the
  // tinted copy, and one that fills the screen's width need not be cleared
  // or copied across first.
  const bool opaque_is_tint = blend == kMasked || (blend == kAlpha && pen_.ai == 255) ||
                              (!clear_is_nothing && blend != kShade);
  const bool every_texel_is_tint = !clear_is_nothing && blend != kShade;
  const bool whole_rows = first == clip_.x0 && last == clip_.x1;
  const uint32_t* tinted = straight && opaque_is_tint ? cache.tinted(src_) : nullptr;
  // Rows whose pixels all become the tinted row: in the solid mode every
  // row, otherwise rows left black by a clear when the picture's clear
  // texels are black (the snapshot behind a menu). Such a row is laid from
  // the copy, as little of it as it takes (see RowBase).
  const bool tint_rows = tinted && whole_rows && (every_texel_is_tint || cache.opaque_or_black());
  // Rows one to one with texel rows skip their clear texels (see texel_runs.h).
  const TexelRuns* runs = straight && clear_is_nothing ? &cache.runs() : nullptr;
  // Texel columns that linear sampling reads, for the row sums.
  int u_lo = tex.w, u_hi = 0;
  Tap sums_tap{-1, -1, -1};
  if (tex.filtered) {
    for (int px = first; px < last; ++px) {
      u_lo = std::min({u_lo, cols[px].i0, cols[px].i1});
      u_hi = std::max({u_hi, cols[px].i0 + 1, cols[px].i1 + 1});
    }
    if (sums_.size() < size_t(tex.w)) sums_.resize(size_t(tex.w));
  }
  uint32_t line[width];
  // Rows one to one with texel rows are gathered and drawn in one go; the
  // order rows are drawn in changes no pixel.
  int straight_rows[height];
  for (int py = box.y0; py < box.y1; ++py) {
    int& v_straight = straight_rows[py - box.y0];
    v_straight = -1;
    Tap ty;
    if (!row_tap(py, ty)) continue;
    if (straight && ty.w == 0) {
      if (tint_rows && (every_texel_is_tint || marks_[py] == kRowBlack)) {
        lay_tinted_row(py, tinted + static_cast<size_t>(ty.i0) * tex.w + c0);
        continue;
      }
      v_straight = ty.i0;
      if (marked_rows_ == 0) continue;
      bool covered = whole_rows && every_texel_is_tint;
      if (runs) {
        const TexelRun *b = runs->row_begin(ty.i0), *e = runs->row_end(ty.i0);
        covered = whole_rows && opaque_is_tint && e - b == 1 && b->opaque && b->start <= c0 &&
                  b->start + b->len >= c0 + n;
      }
      prepare_row(py, covered);
      continue;
    }
    uint32_t* dst = px_ + static_cast<size_t>(py) * width + first;
    const uint32_t* r0 = row_of(ty.i0);
    prepare_row(py, whole_rows && every_texel_is_tint);
    if (!tex.filtered) {
      for (int i = 0; i < n; ++i) line[i] = r0[cols[first + i].i0];
    } else {
      if (ty.i0 != sums_tap.i0 || ty.i1 != sums_tap.i1 || ty.w != sums_tap.w) {
        sum_rows(r0, row_of(ty.i1), ty.w, u_lo, u_hi, sums_.data());
        sums_tap = ty;
      }
      sum_columns(sums_.data(), cols + first, n, clear_is_nothing, line);
    }
    blend_texels(dst, line, n, blend, src_, pen_.alpha);
  }
  if (straight)
    blend_texel_rows(px_ + static_cast<size_t>(box.y0) * width + first, width, straight_rows,
                     box.y1 - box.y0, tex.texels, tinted, tex.w, runs, c0, n, blend, src_,
                     pen_.alpha);
}

template <typename RowTap>
void Canvas::fill_mask(CoverageMask& m, const Coverage& cov, const Texture& tex, const Tap* cols,
                       int n, bool straight, const PixelBox& box, int first, RowTap row_tap) {
  const uint8_t* alpha = cov.alpha.data();
  const auto row_of = [&](int v) { return alpha + static_cast<size_t>(v) * tex.w; };
  // Scaled: each texel row weighed across once for the whole picture, when
  // a screen row first needs it.
  if (tex.filtered) {
    across_.resize(static_cast<size_t>(tex.h) * n);
    across_done_.assign(static_cast<size_t>(tex.h), 0);
  }
  const auto weighed = [&](int v) {
    uint16_t* out = across_.data() + static_cast<size_t>(v) * n;
    if (!across_done_[v]) {
      sum_coverage_across(row_of(v), cols, n, out);
      across_done_[v] = 1;
    }
    return out;
  };
  // Rows outside the picture stay at coverage 0, which draws nothing.
  m.first = first, m.n = n, m.y0 = box.y0, m.rows = box.y1 - box.y0;
  m.a.assign(size_t(n) * m.rows, 0);
  for (int py = box.y0; py < box.y1; ++py) {
    Tap ty;
    if (!row_tap(py, ty)) continue;
    uint8_t* out = m.a.data() + size_t(py - box.y0) * n;
    const uint8_t* row = row_of(ty.i0);
    if (straight && ty.w == 0) {
      std::memcpy(out, row + cols[0].i0, size_t(n));
    } else if (!tex.filtered) {
      for (int i = 0; i < n; ++i) out[i] = row[cols[i].i0];
    } else {
      const uint16_t* top = weighed(ty.i0);
      const uint16_t* bottom = ty.w == 0 ? top : weighed(ty.i1);
      sum_coverage_down(top, bottom, ty.w, n, out);
    }
  }
  m.spans.resize(size_t(m.rows));
  for (int r = 0; r < m.rows; ++r) {
    const uint8_t* row = m.a.data() + size_t(r) * n;
    int lo = 0, hi = n;
    while (lo < hi && row[lo] == 0) ++lo;
    while (hi > lo && row[hi - 1] == 0) --hi;
    // Eight at a time costs less than one by one: a short span takes in
    // clear pixels up to 8, which change nothing.
    if (lo < hi && hi - lo < 8 && n >= 8) {
      hi = std::min(n, lo + 8);
      lo = hi - 8;
    }
    m.spans[size_t(r)] = {uint16_t(lo), uint16_t(hi)};
  }
}

void Canvas::blend_mask(const CoverageMask& m, const Coverage& cov) {
  // The picture's one colour times the drawing colour, as for any texel.
  const uint32_t c = cov.rgb;
  const uint32_t color = rgb(div255(red(c) * red(src_) + 127), div255(green(c) * green(src_) + 127),
                             div255(blue(c) * blue(src_) + 127));
  if (marked_rows_ != 0)
    for (int r = 0; r < m.rows; ++r) {
      const CoverageSpan& span = m.spans[size_t(r)];
      if (span.lo >= span.hi) continue;
      prepare_row(m.y0 + r, false);
    }
  blend_coverage_rows(px_ + static_cast<size_t>(m.y0) * width + m.first, width, m.a.data(), m.n,
                      m.spans.data(), m.rows, pen_.blend, color, pen_.alpha);
}

}  // namespace pf::render
