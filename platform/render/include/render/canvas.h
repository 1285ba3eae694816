// SPDX-License-Identifier: MIT
#pragma once
// The software frame: 640x480 pixels 0x00RRGGBB, the current drawing state
// and the drawing operations. The game draws into one global Canvas through
// draw.h; tests make their own, draw, and read pixels back.
// It keeps the pixel rules platform/draw.h states (bilinear sampling:
// sampler.h).
//
// A drawing is noted when it is made and put on the frame when the frame is
// next read (pixels, pixel, grab, hand_over): the frame is kept in tiles,
// and a tile is drawn again only when what was drawn over it differs from
// what it holds. A frame like the one before (the title menu under a still
// pointer, the sky over a mountain that stands) costs the noting alone. A
// picture's texels must stay as they are while a drawing of it waits to be
// put on the frame (see platform/image.h).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/font.h"
#include "platform/image.h"
#include "render/bounds.h"
#include "render/linear_rows.h"
#include "render/tile_mix.h"
#include "render/transform.h"

namespace pf::render {

struct Coverage;
struct CoverageMask;
class FrameCache;
struct PictureCache;

class Canvas {
 public:
  static constexpr int width = game_display.width;
  static constexpr int height = game_display.height;
  // The tiles the frame is kept in.
  static constexpr int tile_w = 32, tile_h = 16;
  static constexpr int tile_cols = width / tile_w, tile_rows = height / tile_h;

  Canvas();
  ~Canvas();
  // One frame's pixels belong to one canvas.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Rows top first, width * height pixels.
  const uint32_t* pixels() const {
    finish();
    return px_;
  }
  uint32_t pixel(int x, int y) const {
    finish();
    return px_[static_cast<size_t>(y) * width + x];
  }

  // The frame as drawn, handed over to be shown: nothing writes into it
  // while anyone holds it (the canvas goes on in a copy of it then), and the
  // next frame starts as it.
  using Frame = std::shared_ptr<const std::vector<uint32_t>>;
  Frame hand_over();

  // Puts every drawing noted so far on the frame. Each reader does it first.
  void finish() const;
  // Every tile drawn anew at every finish, as though the frame held
  // nothing: the cost of drawing a whole frame, for the busy frame's timing.
  void set_whole_frames(bool on) { whole_frames_ = on; }
  // How many tiles the last finish drew anew (tile_rows * tile_cols: all).
  int tiles_drawn() const { return tiles_drawn_; }
  // Every finish also draws the frame whole apart and compares the two; the
  // first difference ends the program with a line naming the pixel and the
  // tile. For the tests: a frame kept where it should have been drawn again
  // cannot pass unseen.
  void set_checking(bool on);

  void set_color(int r, int g, int b) {  // stored as given, used clamped to 0..255
    r_ = r, g_ = g, b_ = b;
    if (((r | g | b) & ~0xff) == 0) {
      src_ = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
      return;
    }
    const auto byte = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    src_ = byte(r) << 16 | byte(g) << 8 | byte(b);
  }
  void get_color(int& r, int& g, int& b) const;
  void set_alpha(float alpha);  // stored as given, used clamped to 0..1
  float alpha() const { return alpha_; }
  void set_blend(int mode) {
    pen_.blend = mode;
    pen_changed();
  }
  int blend() const { return pen_.blend; }
  void set_transform(float degrees, float sx, float sy) {
    pen_.tf.set(degrees, sx, sy);
    pen_changed();
  }
  float rotation() const { return pen_.tf.degrees; }
  float scale_x() const { return pen_.tf.sx; }
  float scale_y() const { return pen_.tf.sy; }
  void set_font(FontRef font) { font_ = std::move(font); }
  const FontRef& font() const { return font_; }

  void cls();
  void draw_rect(float x, float y, float w, float h) {
    if (!stack_block(x, y, w, h)) note_rect(x, y, w, h);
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
  // What a drawing needs of the state besides its colour.
  struct Pen {
    float alpha = 1;          // clamped
    uint32_t ai = 255;        // clamped alpha as 0..255
    bool masked_pass = true;  // clamped alpha >= 0.5
    int blend = 1;
    Transform tf;
    bool plain_fill = true;  // see draw_plain_block
  };
  // A picture to draw: texel (u, v) of the picture lies at offset
  // (u - tx0, v - ty0) from the anchor in the shape's own space.
  struct Texture {
    const uint32_t* texels;
    int w, h;
    bool filtered;
    FrameCache* cache;  // what is kept about these texels
  };
  // One drawing noted: its kind, pen and colour, its numbers (a rectangle's
  // x, y, w, h; a line's ends; a picture's anchor and texel origin) and the
  // pixels it may touch. Rectangles of whole pixels drawn one on top of the
  // other in the same pen and size (a mountain's column of blocks) are noted
  // as one drawing: the first rectangle's numbers, the count, and each one's
  // colour in colors_.
  struct Drawing {
    enum Kind : uint8_t { clear, rect, line, picture };
    Kind kind;
    bool last_pixel;  // a line's
    uint16_t count;   // rectangles in the column, the first at the bottom
    uint32_t pen;
    uint32_t color;
    float a, b, c, d;
    PixelBox box;
    uint32_t extra;  // a picture's index into textures_; a column's first colour in colors_
  };

  // Noted drawings beyond which the frame is put on the canvas anyway.
  static constexpr size_t kMostNoted = size_t(1) << 18;
  void pen_changed() {
    update_plain_fill();
    pen_noted_ = false;
    column_.top = -1;
  }
  // Notes a drawing that may touch the pixels of box, which is not empty.
  void note(Drawing::Kind kind, const PixelBox& box, float a, float b, float c, float d,
            bool last_pixel = false, uint32_t texture = 0, uint64_t texture_id = 0);
  void note_rect(float x, float y, float w, float h);
  void note_pen();
  // A rectangle right on top of the last one noted, of the same pen and
  // size, both of whole pixels inside the screen: one more in its column.
  // False, noting nothing, for any other.
  bool stack_block(float x, float y, float w, float h) {
    const int iy = static_cast<int>(y);
    Column& k = column_;
    if (iy + k.h != k.top || static_cast<float>(iy) != y || iy < 0 || pair(x, w) != k.xw ||
        std::bit_cast<uint32_t>(h) != k.h_bits)
      return false;
    Drawing& col = drawings_.back();
    if (col.count == 1) {
      col.extra = colors_used_;
      colors_[colors_used_++] = col.color;
    }
    colors_[colors_used_++] = src_;
    // Boxes lie within the screen: the divisions are shifts.
    const unsigned r0 = unsigned(iy) / tile_h, r1 = unsigned(k.top - 1) / tile_h;
    for (unsigned r = r0, top = unsigned(col.box.y0) / tile_h; r < top; ++r)
      band_[r].push(uint32_t(drawings_.size() - 1));
    col.box.y0 = k.top = iy;
    // Each tile takes the rectangle in just as though it stood alone.
    const uint64_t id = drawing_mix(pen_id_, src_, Drawing::rect, false, x, y, w, h);
    uint64_t* row = want_ + r0 * tile_cols;
    for (unsigned r = r0; r <= r1; ++r, row += tile_cols)
      for (unsigned c = k.c0; c <= k.c1; ++c) row[c] = after(row[c], id);
    if (++col.count == UINT16_MAX || colors_used_ + 2 > colors_.size()) end_column();
    return true;
  }
  // No rectangle may join the column noted last: it is full, or its pen or
  // its colours ran out.
  void end_column();
  // Each tile box reaches takes in the drawing mixed into id.
  void mix_into_tiles(const PixelBox& box, uint64_t id) {
    const unsigned r0 = unsigned(box.y0) / tile_h, r1 = unsigned(box.y1 - 1) / tile_h;
    const unsigned c0 = unsigned(box.x0) / tile_w, c1 = unsigned(box.x1 - 1) / tile_w;
    for (unsigned r = r0; r <= r1; ++r) {
      uint64_t* w = want_ + r * tile_cols;
      for (unsigned c = c0; c <= c1; ++c) w[c] = after(w[c], id);
    }
  }
  void note_texture(const Image& img, int frame, const uint32_t* texels, bool filtered, float ax,
                    float ay, float tx0, float ty0);
  // finish's work: the tiles whose drawings changed drawn again, each run of
  // them in a tile row from that row's drawings.
  void put_noted();
  // Draws the noted drawings whole into the other frame and compares.
  void check_against_whole();
  void put(const Drawing& d);
  void forget_noted();

  void put_rect(const Drawing& d);
  void put_block(int x0, int y0, int x1, int y1, uint32_t color);
  void put_plain_column(const Drawing& d, int h);
  void put_line(const Drawing& d);
  // A picture noted over the box noted, anchored at (ax, ay).
  void draw_texture(const Texture& tex, const PixelBox& noted, float ax, float ay, float tx0,
                    float ty0);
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

  // While drawings are put on the frame, clip_ is the run of tiles being
  // drawn: nothing outside it is written. A clear only marks the clip's
  // rows as black; such a row is really cleared when something first draws
  // into part of it, and not at all when a drawing covers it whole (the
  // sky's bands). settle_rows clears the marked rows of [y0, y1);
  // cover_rows forgets the marks of rows about to be overwritten.
  enum RowMark : uint8_t { kRowReady = 0, kRowBlack = 1 };
  void settle_rows(int y0, int y1) {
    if (marked_rows_ != 0) settle_marked(y0, y1);
  }
  void settle_marked(int y0, int y1);
  void cover_rows(int y0, int y1);
  // Row y about to be drawn: covered says the drawing overwrites all of the
  // clip's part of it.
  void prepare_row(int y, bool covered) {
    if (marked_rows_ == 0 || marks_[y] == kRowReady) return;
    if (!covered) return settle_marked(y, y + 1);
    marks_[y] = kRowReady;
    --marked_rows_;
  }
  // Row y, marked black or about to be covered whole, becomes the clip's
  // part of the tinted row that `from` gives for the clip's first column.
  void lay_tinted_row(int y, const uint32_t* from);

  // The rows a one-colour run in the current mode writes without reading.
  bool run_is_opaque() const;
  // Whether rectangles now simply write the colour over the screen's own
  // space (see draw_plain_block); worked out when the state changes, not
  // per rectangle.
  void update_plain_fill();
  bool draw_plain_block(int x0, int y0, int x1, int y1);
  void draw_any_rect(float x, float y, float w, float h);
  // Someone still holds the frame handed over: go on in a copy.
  void own_pixels();

  std::shared_ptr<std::vector<uint32_t>> buf_;  // the frame
  uint32_t* px_;                                // its pixels, or the whole frame's while checking
  PixelBox clip_{0, width, 0, height};
  std::vector<uint8_t> marks_;  // per row, a RowMark
  int marked_rows_ = 0;

  int r_ = 255, g_ = 255, b_ = 255;  // as given
  uint32_t src_ = 0xffffff;          // clamped, 0x00RRGGBB
  float alpha_ = 1;                  // as given
  Pen pen_;
  FontRef font_;

  // The drawings noted since the frame was last finished, the pens and
  // pictures they use, and for each tile row the drawings that reach it.
  std::vector<Drawing> drawings_;
  std::vector<Pen> pens_;
  bool pen_noted_ = false;        // pens_.back() is pen_
  uint64_t pen_id_ = 0;           // pens_.back()'s bits, mixed
  std::vector<uint32_t> colors_;  // of the columns of rectangles: the first colors_used_
  uint32_t colors_used_ = 0;
  std::vector<Texture> textures_;
  std::vector<std::shared_ptr<FrameCache>> kept_;  // the caches textures_ point at
  std::vector<PictureCache*> pinned_;              // pictures with drawings waiting here
  // The drawings that reach each tile row.
  class Band {
   public:
    void push(uint32_t i) {
      if (n_ == cap_) grow();
      at_[n_++] = i;
    }
    void clear() { n_ = 0; }
    const uint32_t* begin() const { return at_.get(); }
    const uint32_t* end() const { return at_.get() + n_; }

   private:
    void grow();
    std::unique_ptr<uint32_t[]> at_;
    uint32_t n_ = 0, cap_ = 0;
  };
  Band band_[tile_rows];
  // The column of rectangles the last drawing noted began or went on, which
  // the next rectangle may join: its x and width, its rectangles' height,
  // the tile columns it reaches and the top of its last rectangle (-1: none
  // may join).
  struct Column {
    uint64_t xw = 0;
    uint32_t h_bits = 0;
    int h = 0;
    unsigned c0 = 0, c1 = 0;
    int top = -1;
  } column_;
  // What each tile will hold once the noted drawings are put on it, and
  // what it holds now: each a mix of every drawing over the tile since its
  // last clear, in order.
  uint64_t want_[tile_rows * tile_cols];
  uint64_t held_[tile_rows * tile_cols];
  bool whole_frames_ = false;
  bool checking_ = false;
  int tiles_drawn_ = 0;
  std::vector<uint32_t> whole_;  // the frame drawn whole, while checking

  std::vector<ColumnSums> sums_;  // scratch for linear sampling
  std::vector<uint16_t> across_;  // scratch for one-colour pictures, texel rows weighed across
  std::vector<uint8_t> across_done_;
};

}  // namespace pf::render
