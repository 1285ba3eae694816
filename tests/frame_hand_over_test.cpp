// SPDX-License-Identifier: MIT
// Handing a finished frame over to be shown: the frame stays as it was
// while drawing goes on, and the canvas goes on reading as that frame.
#include <gtest/gtest.h>

#include <vector>

#include "headless/headless_backend.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "platform/input.h"
#include "render/canvas.h"

namespace {

using pf::render::Canvas;

constexpr uint32_t kRed = 0xff0000, kBlue = 0x0000ff, kGrey = 0x808080;

void solid(Canvas& c, uint32_t rgb, float x, float y, float w, float h) {
  c.set_blend(2);
  c.set_color(int(rgb >> 16), int(rgb >> 8 & 0xff), int(rgb & 0xff));
  c.draw_rect(x, y, w, h);
}

std::vector<uint32_t> copy_of(const Canvas& c) {
  return {c.pixels(), c.pixels() + Canvas::width * Canvas::height};
}

// A grey frame with a red square at (10, 10), handed over.
Canvas::Frame first_frame(Canvas& c) {
  solid(c, kGrey, 0, 0, Canvas::width, Canvas::height);
  solid(c, kRed, 10, 10, 4, 4);
  return c.hand_over();
}

// What the next frame does before it is looked at, and what the canvas then
// holds at (11, 11), (300, 11) and (300, 200).
struct NextFrameCase {
  const char* name;
  void (*draw)(Canvas&);
  uint32_t at_square, beside_it, far_below;
};

const NextFrameCase kNextFrame[] = {
    {"nothing drawn", [](Canvas&) {}, kRed, kGrey, kGrey},
    {"a block on the square's row", [](Canvas& c) { solid(c, kBlue, 100, 11, 8, 1); }, kRed, kGrey,
     kGrey},
    {"the square's rows covered whole", [](Canvas& c) { solid(c, kBlue, 0, 0, Canvas::width, 20); },
     kBlue, kBlue, kGrey},
    {"a translucent band over it",
     [](Canvas& c) {
       c.set_blend(3);
       c.set_alpha(0.5f);
       c.set_color(0, 0, 0);
       c.draw_rect(0, 0, Canvas::width, Canvas::height);
     },
     0x7f0000, 0x404040, 0x404040},
    {"cleared", [](Canvas& c) { c.cls(); }, 0, 0, 0},
    {"cleared, then a block", [](Canvas& c) { c.cls(), solid(c, kBlue, 300, 200, 1, 1); }, 0, 0,
     kBlue},
};

TEST(FrameHandOver, TheNextFrameStartsAsTheOneHandedOver) {
  for (const NextFrameCase& nc : kNextFrame) {
    SCOPED_TRACE(nc.name);
    Canvas c;
    const Canvas::Frame shown = first_frame(c);
    const std::vector<uint32_t> before = *shown;
    nc.draw(c);
    EXPECT_EQ(c.pixel(11, 11), nc.at_square);
    EXPECT_EQ(c.pixel(300, 11), nc.beside_it);
    EXPECT_EQ(c.pixel(300, 200), nc.far_below);
    EXPECT_TRUE(*shown == before) << "drawing the next frame changed the one handed over";
    // Whatever comes next is drawn in pixels of the canvas's own.
    solid(c, kBlue, 600, 400, 1, 1);
    EXPECT_EQ(c.pixel(600, 400), kBlue);
    EXPECT_TRUE(*shown == before) << "drawing the next frame changed the one handed over";
  }
}

TEST(FrameHandOver, FramesStillHeldAreNeverDrawnInto) {
  Canvas c;
  Canvas::Frame a = first_frame(c);
  solid(c, kBlue, 0, 0, 1, 1);
  Canvas::Frame b = c.hand_over();
  solid(c, kBlue, 1, 0, 1, 1);
  Canvas::Frame d = c.hand_over();
  c.cls();
  solid(c, kBlue, 2, 0, 1, 1);
  const std::vector<uint32_t> now = copy_of(c);
  EXPECT_EQ((*a)[0], kGrey);
  EXPECT_EQ((*b)[0], kBlue);
  EXPECT_EQ((*b)[1], kGrey);
  EXPECT_EQ((*d)[1], kBlue);
  EXPECT_EQ((*d)[11 * Canvas::width + 11], kRed);
  EXPECT_EQ(now[2], kBlue);
  EXPECT_EQ(now[11 * Canvas::width + 11], 0u);
  // Let go of the older frames: drawing goes on the same.
  a.reset(), b.reset();
  const Canvas::Frame e = c.hand_over();
  solid(c, kRed, 3, 0, 1, 1);
  EXPECT_TRUE(*e == now);
  EXPECT_EQ(c.pixel(2, 0), kBlue);
  EXPECT_EQ(c.pixel(3, 0), kRed);
  EXPECT_EQ((*d)[1], kBlue);
}

TEST(FrameHandOver, AGrabAfterTheHandOverHoldsTheFrameShown) {
  Canvas c;
  const Canvas::Frame shown = first_frame(c);
  pf::Image img;
  img.width = 4, img.height = 2;
  img.frames.assign(1, std::vector<uint32_t>(8));
  c.grab(img, 9, 10, 0, 0);
  EXPECT_EQ(img.frames[0], (std::vector<uint32_t>{0xff808080, 0xffff0000, 0xffff0000, 0xffff0000,
                                                  0xff808080, 0xffff0000, 0xffff0000, 0xffff0000}));
}

// Through the headless back end, as the game draws: a frame that does not
// clear builds on the one shown, and last_frame keeps each frame shown.
TEST(FrameHandOver, TheHeadlessBackEndKeepsEachFrameShown) {
  pf::HeadlessBackend b;
  pf::input_state() = pf::InputState{};
  pf::set_backend(&b);
  pf::open_display(640, 480, 32, 60, 2);
  pf::set_blend(pf::blend_solid);
  pf::set_alpha(1);
  pf::set_transform(0, 1, 1);
  pf::cls();
  pf::set_color(255, 0, 0);
  pf::draw_rect(10, 20, 4, 4);
  pf::flip();
  const std::vector<uint32_t> first = b.last_frame();
  const uint32_t* const shown_in = b.last_frame().data();
  pf::set_color(0, 0, 255);
  pf::draw_rect(30, 20, 4, 4);
  EXPECT_TRUE(b.last_frame() == first) << "drawing changed the frame shown";
  pf::flip();
  // Let go of before the next frame was finished: finished in the same
  // pixels, not in a copy of the whole frame.
  EXPECT_EQ(b.last_frame().data(), shown_in);
  EXPECT_EQ(b.last_frame()[20 * 640 + 10], 0xff0000u);
  EXPECT_EQ(b.last_frame()[20 * 640 + 30], 0x0000ffu);
  pf::cls();
  pf::flip();
  EXPECT_EQ(b.last_frame()[20 * 640 + 10], 0u);
  EXPECT_EQ(first[20 * 640 + 10], 0xff0000u);
  pf::set_blend(pf::blend_masked);
  pf::set_color(255, 255, 255);
  pf::set_backend(nullptr);
}

}  // namespace
