// SPDX-License-Identifier: MIT
// Every way a picture can be drawn unturned (a glyph of one colour, scaled or
// not, at whole or part pixels; a picture tinted in the colour it was drawn
// in before; a picture filling the screen's width over a cleared or a shown
// frame) must give each pixel what the pixel rules give it, worked out here
// pixel by pixel from the pixel centre, the sampler and the blend formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"
#include "render/canvas.h"
#include "render/sampler.h"
#include "render/transform.h"

namespace {

using pf::render::Canvas;
using pf::render::Transform;

struct Draw {
  int mode;
  float alpha;
  int r, g, b;
  float x, y, sx, sy;
};

std::string describe(const Draw& d) {
  return "mode " + std::to_string(d.mode) + " alpha " + std::to_string(d.alpha) + " colour " +
         std::to_string(d.r) + "," + std::to_string(d.g) + "," + std::to_string(d.b) + " at " +
         std::to_string(d.x) + "," + std::to_string(d.y) + " scale " + std::to_string(d.sx) + "," +
         std::to_string(d.sy);
}

// A background that differs from pixel to pixel.
uint32_t background(int x, int y) {
  return uint32_t((x * 7 + y * 3) & 0xff) << 16 | 0x3070;
}

void paint_background(Canvas& c) {
  static const pf::Image bg = [] {
    pf::Image img;
    img.width = Canvas::width;
    img.height = Canvas::height;
    img.frames.assign(1, std::vector<uint32_t>(size_t(img.width) * img.height));
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        img.frames[0][size_t(y) * img.width + x] = 0xff000000 | background(x, y);
    return img;
  }();
  c.set_blend(2);
  c.set_color(255, 255, 255);
  c.set_transform(0, 1, 1);
  c.draw_image(bg, 0, 0, 0);
}

// The pixel rules for one pixel of a picture drawn over dst.
uint32_t rule(const pf::Image& img, const Draw& d, const Transform& t, int px, int py,
              uint32_t dst) {
  const float dx = (px + 0.5f) - d.x, dy = (py + 0.5f) - d.y;
  const float u = t.local_x(dx, dy) + img.handle_x, v = t.local_y(dx, dy) + img.handle_y;
  if (!(u >= 0 && u < float(img.width) && v >= 0 && v < float(img.height))) return dst;
  const std::vector<uint32_t>& tx = img.frames[0];
  uint32_t texel;
  if (img.flags & pf::img_filtered) {
    const pf::render::Tap tu = pf::render::linear_tap(u, img.width);
    const pf::render::Tap tv = pf::render::linear_tap(v, img.height);
    texel = pf::render::bilinear(tx.data() + size_t(tv.i0) * img.width,
                                 tx.data() + size_t(tv.i1) * img.width, tu, tv.w);
  } else {
    texel = tx[size_t(int(v)) * img.width + size_t(int(u))];
  }
  const float alpha = std::clamp(d.alpha, 0.0f, 1.0f);
  const float a255 = float(int(texel >> 24)) * alpha;
  const uint32_t ai = uint32_t(int(a255 + 0.5f));
  const int colour[3] = {d.b, d.g, d.r};
  uint32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    const uint32_t s = (((texel >> (8 * k)) & 0xff) * uint32_t(colour[k]) + 127) / 255;
    const uint32_t old = (dst >> (8 * k)) & 0xff;
    uint32_t c = s;
    if (d.mode == 1) c = a255 >= 127.5f ? s : old;
    if (d.mode == 3) c = (s * ai + old * (255 - ai) + 127) / 255;
    if (d.mode == 4) c = std::min(255u, old + (s * ai + 127) / 255);
    if (d.mode == 5) c = (s * old + 127) / 255;
    out |= c << (8 * k);
  }
  return out;
}

// Draws img as d over the background (twice when twice is set: the second
// draw uses what the first left kept) and checks every pixel.
void check(const pf::Image& img, const Draw& d, bool twice) {
  Canvas c;
  paint_background(c);
  c.set_blend(d.mode);
  c.set_alpha(d.alpha);
  c.set_color(d.r, d.g, d.b);
  c.set_transform(0, d.sx, d.sy);
  c.draw_image(img, d.x, d.y, 0);
  Transform t;
  t.set(0, d.sx, d.sy);
  std::vector<uint32_t> want(size_t(Canvas::width) * Canvas::height);
  for (int y = 0; y < Canvas::height; ++y)
    for (int x = 0; x < Canvas::width; ++x)
      want[size_t(y) * Canvas::width + x] = rule(img, d, t, x, y, background(x, y));
  if (twice) {
    for (int y = 0; y < Canvas::height; ++y)
      for (int x = 0; x < Canvas::width; ++x) {
        uint32_t& w = want[size_t(y) * Canvas::width + x];
        w = rule(img, d, t, x, y, w);
      }
    c.draw_image(img, d.x, d.y, 0);
  }
  int wrong = 0;
  for (int y = 0; y < Canvas::height && wrong < 5; ++y)
    for (int x = 0; x < Canvas::width && wrong < 5; ++x) {
      const uint32_t got = c.pixel(x, y), w = want[size_t(y) * Canvas::width + x];
      if (got == w) continue;
      ++wrong;
      ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of " << w;
    }
}

// A glyph-like picture: one colour, alpha rising across and down, with clear
// texels at its edges and solid ones in the middle.
pf::Image one_colour(uint32_t rgb, int flags) {
  pf::Image img;
  img.width = 23;
  img.height = 17;
  img.flags = flags;
  img.frames.assign(1, std::vector<uint32_t>(size_t(img.width) * img.height));
  for (int v = 0; v < img.height; ++v)
    for (int u = 0; u < img.width; ++u) {
      const bool edge = u == 0 || v == 0 || u == img.width - 1 || v >= img.height - 2;
      const bool solid = u > 8 && u < 14 && v > 3 && v < 12;
      const uint32_t a = edge ? 0 : solid ? 255 : uint32_t((u * 37 + v * 11) % 256);
      img.frames[0][size_t(v) * img.width + u] = a << 24 | rgb;
    }
  return img;
}

const Draw kGlyphDraws[] = {
    // mode, alpha, colour, position, scale
    {3, 1.0f, 255, 255, 255, 40, 30, 1, 1},
    {3, 1.0f, 200, 200, 10, 40.5f, 30, 1, 1},
    {3, 0.5f, 80, 160, 200, 37.25f, 29.75f, 1.2f, 1.2f},
    {3, 0.6f, 255, 255, 10, 100.3f, 200.6f, 1.5f, 1.5f},
    {1, 1.0f, 180, 180, 10, 21.5f, 11, 1.2f, 1.2f},
    {1, 0.7f, 255, 255, 255, 21, 11, 0.7f, 1.3f},
    {4, 0.8f, 200, 100, 50, 300.4f, 100, 2.0f, 0.5f},
    {3, 1.0f, 250, 250, 250, -7.5f, -3.5f, 1.2f, 1.2f},     // clipped top left
    {3, 1.0f, 250, 250, 250, 625.25f, 470.5f, 1.5f, 1.5f},  // clipped bottom right
    {3, 1.0f, 250, 250, 250, 632, 475, 1, 1},               // whole, clipped
    {4, 1.0f, 255, 255, 255, 1.0e7f, 50, 1, 1},             // far off the screen
    {3, 0.9f, 255, 255, 255, -1.0f, 20.0f, -1.0f, 1.0f},    // mirrored
};

TEST(PicturePaths, OneColourPicturesAsThePixelRules) {
  const struct {
    const char* name;
    uint32_t rgb;
    int flags;
  } pictures[] = {{"white, filtered", 0xffffff, pf::img_filtered},
                  {"coloured, filtered", 0x80c040, pf::img_filtered},
                  {"white, nearest", 0xffffff, 0}};
  for (const auto& p : pictures) {
    pf::Image img = one_colour(p.rgb, p.flags);
    for (const Draw& d : kGlyphDraws) {
      SCOPED_TRACE(std::string(p.name) + ", " + describe(d));
      check(img, d, false);
      check(img, d, true);
    }
    // A picture with one texel of another colour goes the general way.
    pf::change_texels(img);
    img.frames[0][5 * img.width + 5] = 0x80102030;
    for (const Draw& d : kGlyphDraws) {
      SCOPED_TRACE(std::string(p.name) + ", one texel apart, " + describe(d));
      check(img, d, false);
    }
  }
}

// A picture with clear, part-clear and solid texels in many colours, its
// handle off its corner.
pf::Image many_colours(int w, int h) {
  pf::Image img;
  img.width = w;
  img.height = h;
  img.handle_x = 3;
  img.handle_y = 2;
  img.frames.assign(1, std::vector<uint32_t>(size_t(w) * h));
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u) {
      const uint32_t rgb = (uint32_t(u * 29 + v * 7) & 0xff) << 16 | uint32_t(v * 53 & 0xff) << 8 |
                           uint32_t(u * v & 0xff);
      const uint32_t a = (u + v) % 11 == 0 ? 0 : (u * v) % 13 == 0 ? 0x70 : 0xff;
      img.frames[0][size_t(v) * w + u] = a << 24 | rgb;
    }
  return img;
}

TEST(PicturePaths, TintedPicturesAsThePixelRules) {
  const Draw draws[] = {
      {1, 1.0f, 30, 10, 60, 10, 20, 1, 1},      {1, 1.0f, 255, 255, 255, 10, 20, 1, 1},
      {3, 1.0f, 180, 180, 180, -5, 7, 1, 1},    {3, 0.999f, 180, 180, 180, 5, 7, 1, 1},
      {2, 0.3f, 30, 30, 80, 600, 470, 1, 1},    {7, 1.0f, 30, 30, 80, 12.5f, 9, 1, 1},
      {5, 1.0f, 200, 100, 50, 12, 9, 1, 1},     {4, 1.0f, 30, 30, 80, 12, 9, 1, 1},
      {1, 1.0f, 30, 10, 60, 12.5f, 9.5f, 2, 2},
  };
  pf::Image img = many_colours(40, 30);
  for (const Draw& d : draws) {
    SCOPED_TRACE(describe(d));
    check(img, d, false);
    check(img, d, true);  // the second draw in the same colour takes the tinted copy
  }
  // After a change of texels the copy is made anew.
  Canvas c;
  c.set_blend(1);
  c.set_color(30, 10, 60);
  for (int i = 0; i < 3; ++i) c.draw_image(img, 0, 0, 0);
  c.set_blend(2);
  c.set_color(255, 0, 0);
  c.draw_rect(0, 0, Canvas::width, Canvas::height);
  c.grab(img, 0, 0, 0, 0);
  c.set_blend(1);
  c.set_color(30, 10, 60);
  c.draw_image(img, 0, 100, 0);
  EXPECT_EQ(c.pixel(0, 100), 0x1e0000u);
}

// A picture as wide as the screen, its middle row clear at the left and
// its last row part clear, drawn over a frame that was cleared or handed
// over: whatever the picture does not cover must show what was there.
TEST(PicturePaths, ScreenWidePicturesOverPendingRows) {
  pf::Image img;
  img.width = Canvas::width;
  img.height = 3;
  img.frames.assign(1, std::vector<uint32_t>(size_t(img.width) * img.height, 0xff406080));
  for (int u = 0; u < 20; ++u) img.frames[0][size_t(img.width) + u] = 0;
  img.frames[0][size_t(2 * img.width) + 7] = 0x80ffffff;
  for (const bool handed_over : {false, true}) {
    for (const int mode : {1, 2, 3}) {
      SCOPED_TRACE(std::string(handed_over ? "handed over" : "cleared") + ", mode " +
                   std::to_string(mode));
      Canvas c;
      c.set_blend(2);
      c.set_color(200, 0, 0);
      c.draw_rect(0, 0, Canvas::width, Canvas::height);
      if (handed_over)
        c.hand_over();
      else
        c.cls();
      c.set_blend(mode);
      c.set_color(255, 255, 255);
      for (int pass = 0; pass < 2; ++pass) c.draw_image(img, 0, 10, 0);
      const uint32_t under = handed_over ? 0xc80000 : 0;
      EXPECT_EQ(c.pixel(5, 10), 0x406080u);
      EXPECT_EQ(c.pixel(5, 11), mode == 2 ? 0u : under);
      EXPECT_EQ(c.pixel(25, 11), 0x406080u);
      EXPECT_EQ(c.pixel(6, 12), 0x406080u);
      EXPECT_EQ(c.pixel(5, 13), under);
    }
  }
}

// A line of six glyphs in the menu's colour.
void menu_text(Canvas& c, const pf::Image& glyph, float x, float y, float scale) {
  c.set_blend(3);
  c.set_alpha(1);
  c.set_color(80, 160, 200);
  c.set_transform(0, scale, scale);
  for (int i = 0; i < 6; ++i) c.draw_image(glyph, x + 20 * scale * float(i), y, 0);
  c.set_transform(0, 1, 1);
}

// The snapshot behind the title and pause menus: as wide as the screen, its
// clear texels black, drawn masked over a cleared frame frame after frame,
// with the menu's text, the pointer and whatever else drawn over it and the
// frame handed over each time. Each frame must be what the same draws give
// on a canvas that never drew the snapshot before; in particular nothing an
// earlier frame drew over the snapshot may show through.
TEST(PicturePaths, AMenuBackdropFrameAfterFrame) {
  pf::Image snap = many_colours(Canvas::width, Canvas::height);
  snap.handle_x = snap.handle_y = 0;
  for (uint32_t& t : snap.frames[0])
    if (t >> 24 != 0xff) t = 0;  // opaque, or clear and black, as a grab leaves it
  const pf::Image glyph = one_colour(0xffffff, pf::img_filtered);
  const pf::Image craft = many_colours(40, 30);

  struct Frame {
    const char* name;
    int r, g, b;  // the snapshot's colour
    float y;      // where it is drawn
    bool hold;    // the frame handed over is kept: the next is drawn afresh
    void (*over)(Canvas&, const pf::Image& glyph, const pf::Image& craft);
  };
  const Frame frames[] = {
      {"first draw, text", 30, 10, 60, 0, false,
       [](Canvas& c, const pf::Image& g, const pf::Image&) { menu_text(c, g, 250, 240, 1); }},
      {"tinted copy made, a block and a row", 30, 10, 60, 0, false,
       [](Canvas& c, const pf::Image&, const pf::Image&) {
         c.set_blend(2);
         c.set_color(200, 10, 10);
         c.draw_rect(100, 100, 8, 8);
         c.draw_rect(0, 300, Canvas::width, 2);
       }},
      {"text hovered, a translucent band", 30, 10, 60, 0, false,
       [](Canvas& c, const pf::Image& g, const pf::Image&) {
         menu_text(c, g, 245.5f, 236, 1.2f);
         c.set_blend(3);
         c.set_alpha(0.5f);
         c.set_color(0, 0, 0);
         c.draw_rect(0, 50, Canvas::width, 20);
       }},
      {"the pointer, a line and a turned block", 30, 10, 60, 0, false,
       [](Canvas& c, const pf::Image&, const pf::Image& picture) {
         c.set_blend(1);
         c.set_alpha(1);
         c.set_color(255, 255, 255);
         c.draw_image(picture, 320, 240, 0);
         c.set_blend(2);
         c.draw_line(0, 301, 639, 301, true);
         c.draw_line(10, 10, 200, 90, true);
         c.set_transform(30, 1, 1);
         c.draw_rect(400, 100, 30, 30);
         c.set_transform(0, 1, 1);
       }},
      {"nothing over it", 30, 10, 60, 0, false, [](Canvas&, const pf::Image&, const pf::Image&) {}},
      {"nothing over it again", 30, 10, 60, 0, true,
       [](Canvas&, const pf::Image&, const pf::Image&) {}},
      {"after a frame still held", 30, 10, 60, 0, false,
       [](Canvas& c, const pf::Image& g, const pf::Image&) { menu_text(c, g, 10, 400, 1.5f); }},
      {"another colour", 30, 30, 80, 0, false,
       [](Canvas& c, const pf::Image& g, const pf::Image&) { menu_text(c, g, 300, 20, 1); }},
      {"another colour again", 30, 30, 80, 0, false,
       [](Canvas&, const pf::Image&, const pf::Image&) {}},
      {"a row lower", 30, 30, 80, 1, false, [](Canvas&, const pf::Image&, const pf::Image&) {}},
      {"back in place", 30, 30, 80, 0, false, [](Canvas&, const pf::Image&, const pf::Image&) {}},
      {"back in place again", 30, 30, 80, 0, false,
       [](Canvas&, const pf::Image&, const pf::Image&) {}},
  };
  Canvas c;
  Canvas::Frame held;
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.name);
    const auto backdrop = [&](Canvas& k) {
      k.set_blend(1);
      k.set_alpha(1);
      k.set_color(f.r, f.g, f.b);
      k.draw_image(snap, 0, f.y, 0);
    };
    c.cls();
    backdrop(c);
    f.over(c, glyph, craft);
    // A fresh canvas is black and ready: the snapshot goes the way of any
    // masked picture, clear texels skipped.
    Canvas want;
    backdrop(want);
    f.over(want, glyph, craft);
    int wrong = 0;
    for (int y = 0; y < Canvas::height && wrong < 5; ++y)
      for (int x = 0; x < Canvas::width && wrong < 5; ++x) {
        const uint32_t got = c.pixel(x, y), w = want.pixel(x, y);
        if (got == w) continue;
        ++wrong;
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of "
                      << w;
      }
    held = c.hand_over();
    if (!f.hold) held.reset();
  }
}

}  // namespace
