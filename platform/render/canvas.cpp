// SPDX-License-Identifier: MIT
// The canvas's state, its rectangles and lines, and the frame's rows.
#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/blend.h"
#include "render/picture_cache.h"
#include "render/texel_span.h"

namespace pf::render {

namespace {

// The pixels p in 0..n-1 with 0 <= (p + 0.5) - o < len, as [lo, hi); false
// when there are none. The run's ends are estimated from the rounded real
// ends and then settled by the float test itself, so the result is what a
// pixel-by-pixel test would give.
[[gnu::always_inline]] inline bool plain_run(float o, float len, int n, int& lo, int& hi) {
  // Whole-pixel position and size (blocks, bands): the run is exactly
  // [o, o + len), as the test below would find.
  const int io = static_cast<int>(o), il = static_cast<int>(len);
  if (o > -1e6f && o < 1e6f && len > 0 && len < 2e6f && static_cast<float>(io) == o &&
      static_cast<float>(il) == len) {
    lo = std::max(io, 0);
    hi = std::min(io + il, n);
    return lo < hi;
  }
  const auto in = [&](int p) {
    const float d = (static_cast<float>(p) + 0.5f) - o;
    return d >= 0 && d < len;
  };
  if (!(len > 0)) return false;
  if (o > -1e6f && o < 1e6f && len < 2e6f) {
    // Within a million pixels the estimates are off by at most one pixel.
    const auto ceil_i = [](float v) {
      const int i = static_cast<int>(v);
      return i + (static_cast<float>(i) < v ? 1 : 0);
    };
    int a = ceil_i(o - 0.5f), b = ceil_i((o + len) - 0.5f);
    if (!in(a))
      ++a;
    else if (in(a - 1))
      --a;
    if (in(b))
      ++b;
    else if (!in(b - 1))
      --b;
    lo = std::max(a, 0);
    hi = std::min(b, n);
    return lo < hi;
  }
  if (!(std::isfinite(o) && std::isfinite(len))) return false;
  // Far away or huge: walk in from a pixel beyond the real ends.
  const double ra = std::clamp(std::floor(double(o)) - 1, -1.0, n + 1.0);
  const double rb = std::clamp(std::ceil(double(o) + double(len)) + 1, -1.0, n + 1.0);
  lo = std::max(0, static_cast<int>(ra));
  hi = std::min(n, static_cast<int>(rb));
  while (lo < hi && !in(lo)) ++lo;
  while (hi > lo && !in(hi - 1)) --hi;
  return lo < hi;
}

// A line's ends as whole pixels. Absurdly distant ends are pulled in to a
// million pixels, which keeps the walk bounded; lines that matter lie well
// inside that. False when an end is not a number.
struct LineEnds {
  long ax, ay, bx, by;
};
bool line_ends(const Transform& tf, float x1, float y1, float x2, float y2, LineEnds& e) {
  // The far end turns and scales about the start point.
  const float ex = x1 + tf.screen_x(x2 - x1, y2 - y1);
  const float ey = y1 + tf.screen_y(x2 - x1, y2 - y1);
  if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(ex) && std::isfinite(ey)))
    return false;
  const auto pixel_of = [](float v) {
    return static_cast<long>(std::floor(std::clamp(v, -1.0e6f, 1.0e6f)));
  };
  e = {pixel_of(x1), pixel_of(y1), pixel_of(ex), pixel_of(ey)};
  return true;
}

// ih rows of iw pixels of one colour, from dst a row of the frame apart
// (step: +1 downwards, -1 upwards), over rows with nothing pending; a
// mountain block's row is two 16-byte stores. The row after the last.
[[gnu::always_inline]] inline uint32_t* write_rows(uint32_t* dst, int step, int iw, int ih,
                                                   uint32_t color) {
  const ptrdiff_t stride = ptrdiff_t(step) * Canvas::width;
  if (iw == 8) {
    using U4 = uint32_t __attribute__((vector_size(16)));
    const U4 c = U4{} + color;
    for (int r = 0; r < ih; ++r, dst += stride) {
      std::memcpy(dst, &c, sizeof c);
      std::memcpy(dst + 4, &c, sizeof c);
    }
    return dst;
  }
  for (int r = 0; r < ih; ++r, dst += stride) std::fill_n(dst, iw, color);
  return dst;
}

}  // namespace

void Canvas::get_color(int& r, int& g, int& b) const {
  r = r_, g = g_, b = b_;
}

void Canvas::set_alpha(float alpha) {
  alpha_ = alpha;
  const float a = alpha > 1 ? 1.0f : alpha > 0 ? alpha : 0.0f;  // NaN counts as 0
  pen_.alpha = a;
  pen_.ai = alpha_byte(alpha255(255, a));
  pen_.masked_pass = masked_keeps(alpha255(255, a));
  pen_changed();
}

bool Canvas::run_is_opaque() const {
  const int blend = pen_.blend;
  return blend == kMasked || (blend == kAlpha && pen_.ai == 255) ||
         (blend != kAlpha && blend != kLight && blend != kShade);
}

void Canvas::update_plain_fill() {
  pen_.plain_fill =
      pen_.tf.plain() && run_is_opaque() && !(pen_.blend == kMasked && !pen_.masked_pass);
}

// --- Rows of the clip ----------------------------------------------------------

void Canvas::settle_marked(int y0, int y1) {
  y0 = std::max(y0, clip_.y0);
  y1 = std::min(y1, clip_.y1);
  const size_t n = size_t(clip_.x1 - clip_.x0);
  for (int y = y0; y < y1; ++y) {
    if (marks_[y] == kRowReady) continue;
    std::fill_n(px_ + static_cast<size_t>(y) * width + clip_.x0, n, 0u);
    marks_[y] = kRowReady;
    --marked_rows_;
  }
}

void Canvas::cover_rows(int y0, int y1) {
  if (marked_rows_ == 0) return;
  for (int y = std::max(y0, clip_.y0); y < std::min(y1, clip_.y1); ++y) {
    marked_rows_ -= marks_[y] != kRowReady;
    marks_[y] = kRowReady;
  }
}

void Canvas::lay_tinted_row(int y, const uint32_t* from) {
  std::memcpy(px_ + static_cast<size_t>(y) * width + clip_.x0, from,
              sizeof(uint32_t) * size_t(clip_.x1 - clip_.x0));
  if (marks_[y] != kRowReady) {
    marks_[y] = kRowReady;
    --marked_rows_;
  }
}

// --- Noting rectangles and lines ---------------------------------------------

void Canvas::cls() {
  // Whatever was drawn before the clear is gone: only the clear is noted.
  forget_noted();
  for (uint64_t& w : want_) w = 0;
  note(Drawing::clear, PixelBox{0, width, 0, height}, 0, 0, 0, 0);
}

void Canvas::note_rect(float x, float y, float w, float h) {
  if (pen_.blend == kMasked && !pen_.masked_pass) return;
  if (pen_.tf.degenerate()) return;
  PixelBox box;
  if (pen_.tf.plain()) {
    // The shape's own space is the screen: the box is the very pixels. The
    // mountain's blocks and the sky's bands are whole numbers inside it.
    using F4 = float __attribute__((vector_size(16)));
    using I4 = int32_t __attribute__((vector_size(16)));
    const F4 f = {x, y, w, h};
    if (x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= width && y + h <= height) {
      const I4 i = __builtin_convertvector(f, I4);
      const I4 off = __builtin_convertvector(i, F4) != f;
      if ((off[0] | off[1] | off[2] | off[3]) == 0) {
        note(Drawing::rect, PixelBox{i[0], i[0] + i[2], i[1], i[1] + i[3]}, x, y, w, h);
        // The next rectangle may stand on this one.
        if (drawings_.back().kind == Drawing::rect && colors_used_ + 2 <= colors_.size())
          column_ = {pair(x, w),
                     std::bit_cast<uint32_t>(h),
                     i[3],
                     unsigned(i[0]) / tile_w,
                     unsigned(i[0] + i[2] - 1) / tile_w,
                     i[1]};
        return;
      }
    }
    if (!plain_run(x, w, width, box.x0, box.x1) || !plain_run(y, h, height, box.y0, box.y1)) return;
  } else {
    box = candidate_box(pen_.tf, x, y, 0, w, 0, h, width, height);
    if (box.empty()) return;
  }
  note(Drawing::rect, box, x, y, w, h);
}

void Canvas::draw_line(float x1, float y1, float x2, float y2, bool last_pixel) {
  if (pen_.blend == kMasked && !pen_.masked_pass) return;
  LineEnds e{};
  if (!line_ends(pen_.tf, x1, y1, x2, y2, e)) return;
  const PixelBox box{int(std::max(std::min(e.ax, e.bx), 0L)),
                     int(std::min(std::max(e.ax, e.bx) + 1, long(width))),
                     int(std::max(std::min(e.ay, e.by), 0L)),
                     int(std::min(std::max(e.ay, e.by) + 1, long(height)))};
  if (box.empty()) return;
  note(Drawing::line, box, x1, y1, x2, y2, last_pixel);
}

// --- Putting rectangles and lines on the frame -------------------------------

void Canvas::put_rect(const Drawing& d) {
  if (!pen_.tf.plain()) return draw_any_rect(d.a, d.b, d.c, d.d);
  // Unturned and unscaled: the noted box is exactly the rectangle's pixels,
  // or a column's; the column's rectangles are as high as the first.
  if (d.count == 1) return put_block(d.box.x0, d.box.y0, d.box.x1, d.box.y1, src_);
  const int h = int(d.d);
  if (pen_.plain_fill && marked_rows_ == 0) return put_plain_column(d, h);
  for (int i = 0, y1 = d.box.y1; i < d.count; ++i, y1 -= h) {
    if (y1 <= clip_.y0) break;
    if (y1 - h < clip_.y1) put_block(d.box.x0, y1 - h, d.box.x1, y1, colors_[d.extra + i]);
  }
}

// A mountain's column whose blocks simply write their colours: the clip's
// part of it block by block from its lowest row up.
void Canvas::put_plain_column(const Drawing& d, int h) {
  const int x0 = std::max(d.box.x0, clip_.x0), x1 = std::min(d.box.x1, clip_.x1);
  const int top = std::max(d.box.y0, clip_.y0), bottom = d.box.y1;
  int y1 = std::min(bottom, clip_.y1);
  if (x0 >= x1 || top >= y1) return;
  // Block i, counted from the bottom, spans [bottom - (i + 1) h, bottom - i h).
  uint32_t* dst = px_ + static_cast<size_t>(y1 - 1) * width + x0;
  for (int i = (bottom - y1) / h; y1 > top; ++i) {
    const int y0 = std::max(top, bottom - (i + 1) * h);
    dst = write_rows(dst, -1, x1 - x0, y1 - y0, colors_[d.extra + i]);
    y1 = y0;
  }
}

void Canvas::put_block(int x0, int y0, int x1, int y1, uint32_t color) {
  x0 = std::max(x0, clip_.x0), x1 = std::min(x1, clip_.x1);
  y0 = std::max(y0, clip_.y0), y1 = std::min(y1, clip_.y1);
  if (x0 >= x1 || y0 >= y1) return;
  src_ = color;
  if (pen_.plain_fill && draw_plain_block(x0, y0, x1, y1)) return;
  if (x0 == clip_.x0 && x1 == clip_.x1 && run_is_opaque())
    cover_rows(y0, y1);
  else
    settle_rows(y0, y1);
  blend_rect(px_ + static_cast<size_t>(y0) * width + x0, width, x1 - x0, y1 - y0, pen_.blend, src_,
             pen_.ai);
}

// The mountain's blocks and the debris: rectangles that simply write the
// colour, over rows with nothing pending. Each pixel gets the colour; so
// they skip the blend's mode switch.
bool Canvas::draw_plain_block(int x0, int y0, int x1, int y1) {
  if (marked_rows_ != 0) return false;  // whole rows after a clear need not be cleared first
  uint32_t* const dst = px_ + static_cast<size_t>(y0) * width + x0;
  if (x1 - x0 == width)  // whole rows (the sky's bands): one run
    fill_pixels(dst, size_t(width) * (y1 - y0), src_);
  else
    write_rows(dst, 1, x1 - x0, y1 - y0, src_);
  return true;
}

void Canvas::draw_any_rect(float x, float y, float w, float h) {
  const Transform& t = pen_.tf;
  const auto inside_x = [&](float lx) { return lx >= 0 && lx < w; };
  const auto inside_y = [&](float ly) { return ly >= 0 && ly < h; };
  PixelBox box = candidate_box(t, x, y, 0, w, 0, h, width, height);
  box = {std::max(box.x0, clip_.x0), std::min(box.x1, clip_.x1), std::max(box.y0, clip_.y0),
         std::min(box.y1, clip_.y1)};
  if (box.empty()) return;
  int x0 = box.x0, x1 = box.x1, y0 = box.y0, y1 = box.y1;

  if (t.separable()) {
    // Coverage of a column depends on the column alone, of a row on the row
    // alone; each is a run because the mapping is monotonic.
    const auto col_in = [&](int px) { return inside_x(t.local_x((px + 0.5f) - x, 0.0f)); };
    const auto row_in = [&](int py) { return inside_y(t.local_y(0.0f, (py + 0.5f) - y)); };
    while (x0 < x1 && !col_in(x0)) ++x0;
    while (x1 > x0 && !col_in(x1 - 1)) --x1;
    while (y0 < y1 && !row_in(y0)) ++y0;
    while (y1 > y0 && !row_in(y1 - 1)) --y1;
    if (x0 >= x1) return;
    if (y0 >= y1) return;
    settle_rows(y0, y1);
    blend_rect(px_ + static_cast<size_t>(y0) * width + x0, width, x1 - x0, y1 - y0, pen_.blend,
               src_, pen_.ai);
    return;
  }

  settle_rows(y0, y1);
  for (int py = y0; py < y1; ++py) {
    const float dy = (py + 0.5f) - y;
    int a = x0;
    while (a < x1) {
      const float dx = (a + 0.5f) - x;
      if (inside_x(t.local_x(dx, dy)) && inside_y(t.local_y(dx, dy))) break;
      ++a;
    }
    int b = a;
    while (b < x1) {
      const float dx = (b + 0.5f) - x;
      if (!(inside_x(t.local_x(dx, dy)) && inside_y(t.local_y(dx, dy)))) break;
      ++b;
    }
    if (a < b)
      blend_span(px_ + static_cast<size_t>(py) * width + a, b - a, pen_.blend, src_, pen_.ai);
  }
}

void Canvas::plot(int x, int y) {
  if (x < clip_.x0 || y < clip_.y0 || x >= clip_.x1 || y >= clip_.y1) return;
  blend_span(px_ + static_cast<size_t>(y) * width + x, 1, pen_.blend, src_, pen_.ai);
}

void Canvas::put_line(const Drawing& d) {
  LineEnds e{};
  if (!line_ends(pen_.tf, d.a, d.b, d.c, d.d, e)) return;
  long ax = e.ax, ay = e.ay;
  const long bx = e.bx, by = e.by;
  const long dx = std::labs(bx - ax), dy = std::labs(by - ay);
  const long stepx = bx > ax ? 1 : -1, stepy = by > ay ? 1 : -1;
  const long n = std::max(dx, dy) + (d.last_pixel ? 1 : 0);  // pixels plotted

  settle_rows(static_cast<int>(std::clamp(std::min(ay, by), -1L, long(height))),
              static_cast<int>(std::clamp(std::max(ay, by) + 1, -1L, long(height))));
  if (dy == 0) {                                         // a row: one span (the scanlines)
    long lo = stepx > 0 ? ax : ax - n + 1, hi = lo + n;  // [lo, hi)
    if (ay < clip_.y0 || ay >= clip_.y1 || n <= 0) return;
    lo = std::max(lo, long(clip_.x0));
    hi = std::min(hi, long(clip_.x1));
    if (lo >= hi) return;
    blend_span(px_ + ay * width + lo, int(hi - lo), pen_.blend, src_, pen_.ai);
    return;
  }
  // Bresenham along the major axis; the minor axis steps when the error
  // passes half a pixel (exactly half does not step).
  const bool x_major = dx >= dy;
  const long major = x_major ? dx : dy, minor = x_major ? dy : dx;
  long err = 2 * minor - major;
  for (long i = 0; i < n; ++i) {
    plot(int(ax), int(ay));
    if (err > 0) {
      if (x_major)
        ay += stepy;
      else
        ax += stepx;
      err -= 2 * major;
    }
    err += 2 * minor;
    if (x_major)
      ax += stepx;
    else
      ay += stepy;
  }
}

void Canvas::grab(Image& img, int x, int y, int frame, uint32_t mask_rgb) const {
  if (frame < 0 || frame >= static_cast<int>(img.frames.size()) || img.width <= 0 ||
      img.height <= 0)
    return;
  // This frame is read as drawn, and the picture's own drawings still
  // waiting are put on before its texels change.
  change_texels(img);
  finish();
  std::vector<uint32_t>& out = img.frames[frame];
  out.assign(static_cast<size_t>(img.width) * img.height, 0);
  const bool masked = (img.flags & img_masked) != 0;
  for (int v = 0; v < img.height; ++v) {
    const long sy = long(y) + v;
    for (int u = 0; u < img.width; ++u) {
      const long sx = long(x) + u;
      const bool on = sx >= 0 && sy >= 0 && sx < width && sy < height;
      const uint32_t p = on ? px_[size_t(sy) * width + size_t(sx)] : 0u;
      const bool clear = masked && p == mask_rgb;
      out[size_t(v) * img.width + u] = clear ? p : (0xff000000u | p);
    }
  }
}

}  // namespace pf::render
