// SPDX-License-Identifier: MIT
#pragma once
// The software frame: 640x480 pixels 0x00RRGGBB, the current drawing state
// and the drawing operations. The game draws into one global Canvas through
// draw.h; tests make their own, draw, and read pixels back.
// It keeps the pixel rules platform/draw.h states (bilinear sampling:
// sampler.h).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/image.h"
#include "platform/render/linear_rows.h"
#include "platform/render/transform.h"

namespace pf::render {

struct Coverage;
struct CoverageMask;
class FrameCache;
struct PixelBox;

class Canvas {
 public:
  static constexpr int width = 640;
  static constexpr int height = 480;

  Canvas();
  // One frame's pixels belong to one canvas.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Rows top first, width * height pixels.
  const uint32_t* pixels() const {
    settle_rows(0, height);
    return px_;
  }
  uint32_t pixel(int x, int y) const {
    settle_rows(y, y + 1);
    return px_[static_cast<size_t>(y) * width + x];
  }

  // A finished frame, handed over to be shown: nothing writes into it while
  // anyone holds it. Drawing goes on in another buffer that reads exactly as
  // the frame handed over (a row is copied across only when something reads
  // it or draws into part of it before covering it whole), so a back end
  // keeps the frame it shows without copying it.
  using Frame = std::shared_ptr<const std::vector<uint32_t>>;
  Frame hand_over();

  void set_color(int r, int g, int b) {  // stored as given, used clamped to 0..255
    r_ = r, g_ = g, b_ = b;
    const auto byte = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    src_ = byte(r) << 16 | byte(g) << 8 | byte(b);
  }
  void get_color(int& r, int& g, int& b) const;
  void set_alpha(float alpha);  // stored as given, used clamped to 0..1
  float alpha() const { return alpha_; }
  void set_blend(int mode) {
    blend_ = mode;
    update_plain_fill();
  }
  int blend() const { return blend_; }
  void set_transform(float degrees, float sx, float sy) {
    tf_.set(degrees, sx, sy);
    update_plain_fill();
  }
  float rotation() const { return tf_.degrees; }
  float scale_x() const { return tf_.sx; }
  float scale_y() const { return tf_.sy; }
  void set_font(FontRef font) { font_ = std::move(font); }
  const FontRef& font() const { return font_; }

  void cls();
  void draw_rect(float x, float y, float w, float h) {
    // The mountain's blocks take the short way (see draw_plain_block).
    if (!(plain_fill_ && draw_plain_block(x, y, w, h))) draw_any_rect(x, y, w, h);
  }
  // One pixel wide, Bresenham between the pixels holding the two (transformed)
  // end points; the end pixel only when last_pixel.
  void draw_line(float x1, float y1, float x2, float y2, bool last_pixel);
  void draw_image(const Image& img, float x, float y, int frame);
  void draw_text(std::string_view text, float x, float y);
  int text_width(std::string_view text) const;
  int text_height(std::string_view text) const;

  // Copies the frame rectangle at (x, y), the image's size, into a frame of
  // img. Pixels outside the screen read as black. On a masked image texels of
  // the mask colour (0x00RRGGBB) become transparent, all others opaque.
  void grab(Image& img, int x, int y, int frame, uint32_t mask_rgb) const;

 private:
  // A picture to draw: texel (u, v) of the picture lies at offset
  // (u - tx0, v - ty0) from the anchor in the shape's own space.
  struct Texture {
    const uint32_t* texels;
    int w, h;
    bool filtered;
    const Image* source;  // the picture the texels are frame `frame` of
    int frame;
  };
  void draw_texture(const Texture& tex, float ax, float ay, float tx0, float ty0);
  // Unturned (or turned half round) pictures, sampled column by column and
  // row by row.
  void draw_separable(const Texture& tex, const PixelBox& box, float ax, float ay, float tx0,
                      float ty0);
  // Pictures of many colours: the columns [first, last) of the box's rows
  // (cols are the taps of the screen columns, row_tap gives each row's),
  // rows one to one with texel rows (straight) in one go.
  template <typename RowTap>
  void draw_texel_rows(const Texture& tex, FrameCache& cache, const Tap* cols, int first, int last,
                       bool straight, const PixelBox& box, RowTap row_tap);
  // Pictures of one colour (glyphs): samples the coverage of each pixel of
  // the box's rows into m (cols are the taps of the n columns from screen
  // column first on; row_tap gives each row's), then blends it.
  template <typename RowTap>
  void fill_mask(CoverageMask& m, const Coverage& cov, const Texture& tex, const Tap* cols, int n,
                 bool straight, const PixelBox& box, int first, RowTap row_tap);
  void blend_mask(const CoverageMask& m, const Coverage& cov);
  void plot(int x, int y);

  // cls only marks rows as black, and a hand-over marks them as the frame
  // handed over; a row is really cleared or copied when something first reads
  // it or draws into part of it, and not at all when a drawing covers it
  // whole (the sky's bands). settle_rows does the marked rows of [y0, y1);
  // cover_rows forgets the marks of rows about to be overwritten.
  enum RowMark : uint8_t { kRowReady = 0, kRowBlack = 1, kRowShown = 2 };
  void settle_rows(int y0, int y1) const {
    if (marked_rows_ != 0) settle_marked(y0, y1);
  }
  void settle_marked(int y0, int y1) const;
  void cover_rows(int y0, int y1);
  // Row y about to be drawn: covered says the drawing overwrites all of it.
  void prepare_row(int y, bool covered) {
    if (marked_rows_ == 0 || marks_[y] == kRowReady) return;
    if (!covered) return settle_marked(y, y + 1);
    marks_[y] = kRowReady;
    --marked_rows_;
  }
  // What a row of the buffer drawn into is known to hold: the row of a
  // picture's tinted copy at `from` (the copy with that stamp) wherever
  // nothing has drawn since, which is outside the columns [lo, hi). The
  // title and pause menus draw the same snapshot over a cleared frame frame
  // after frame; over such a row it costs the columns the menu text and the
  // pointer took, not the whole row.
  struct RowBase {
    const uint32_t* from = nullptr;  // nullptr: nothing known
    uint64_t stamp = 0;
    int lo = 0, hi = 0;
  };
  // Every write into the rows [y0, y1) at the columns [x0, x1) is noted
  // (a wider box does no harm).
  void drawn(int y0, int y1, int x0, int x1) const {
    if (based_rows_ != 0) note_drawn(y0, y1, x0, x1);
  }
  void note_drawn(int y0, int y1, int x0, int x1) const;
  // Row y, marked black or about to be covered whole, becomes the tinted
  // row at from.
  void lay_tinted_row(int y, const uint32_t* from, uint64_t stamp);

  // The rows a one-colour run in the current mode writes without reading.
  bool run_is_opaque() const;
  // Whether rectangles now simply write the colour over the screen's own
  // space (see draw_plain_block); worked out when the state changes, not
  // per rectangle.
  void update_plain_fill();
  bool draw_plain_block(float x, float y, float w, float h);
  void draw_any_rect(float x, float y, float w, float h);

  // A const reader may still write pixels: reading a row whose clear or copy
  // is pending does it first.
  std::shared_ptr<std::vector<uint32_t>> back_;   // drawn into
  std::shared_ptr<std::vector<uint32_t>> shown_;  // the frame handed over last
  uint32_t* px_;                                  // back_'s pixels
  mutable std::vector<uint8_t> marks_;            // per row, a RowMark
  mutable int marked_rows_ = 0;
  mutable std::vector<RowBase> bases_;  // per row of back_
  mutable int based_rows_ = 0;          // rows of bases_ with something known
  std::vector<RowBase> shown_bases_;    // the same for shown_
  int shown_based_rows_ = 0;
  int r_ = 255, g_ = 255, b_ = 255;  // as given
  uint32_t src_ = 0xffffff;          // clamped, 0x00RRGGBB
  float alpha_ = 1;                  // as given
  float alpha_used_ = 1;             // clamped
  uint32_t ai_ = 255;                // clamped alpha as 0..255
  bool masked_pass_ = true;          // clamped alpha >= 0.5
  int blend_ = 1;
  Transform tf_;
  bool plain_fill_ = true;
  FontRef font_;
  std::vector<ColumnSums> sums_;  // scratch for linear sampling
  std::vector<uint16_t> across_;  // scratch for one-colour pictures, texel rows weighed across
  std::vector<uint8_t> across_done_;
};

}  // namespace pf::render
