// SPDX-License-Identifier: MIT
// The frame kept in tiles: frame after frame, a canvas that draws again only
// the tiles whose drawings changed must hold exactly what a canvas drawing
// every frame whole holds; it must really keep the tiles that did not
// change; a picture that goes before its frame is read still shows; and the
// check that draws every frame whole stops at a tile kept wrongly. Then the
// game itself through its modes with that check on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "assets/embedded.h"
#include "platform/font.h"
#include "platform/image.h"
#include "render/canvas.h"
#include "tests/scenario.h"

namespace {

using pf::render::Canvas;

// A picture of many colours with clear texels at its corners, like a craft.
pf::Image craft(int w = 20, int h = 12) {
  pf::Image img;
  img.width = w;
  img.height = h;
  img.flags = pf::img_masked;
  img.frames.assign(1, std::vector<uint32_t>(size_t(w) * h));
  for (int v = 0; v < h; ++v)
    for (int u = 0; u < w; ++u) {
      const bool corner = (u < 3 || u >= w - 3) && (v < 2 || v >= h - 2);
      img.frames[0][size_t(v) * w + u] =
          corner ? 0 : 0xff000000u | uint32_t(u * 12) << 16 | uint32_t(v * 20) << 8 | 0x40;
    }
  return img;
}

const pf::FontRef& game_font() {
  static const pf::FontRef font = [] {
    const EmbeddedFile* f = find_embedded("game_font.ttf");
    return f ? pf::load_font_from_memory(f->bytes, size_t(f->size), 30, nullptr) : nullptr;
  }();
  return font;
}

void rect(Canvas& c, int blend, uint32_t rgb, float x, float y, float w, float h) {
  c.set_blend(blend);
  c.set_color(int(rgb >> 16), int(rgb >> 8 & 0xff), int(rgb & 0xff));
  c.draw_rect(x, y, w, h);
}

// A backdrop like the play screen's: bands of sky, a ground strip and a
// column of blocks of ever darker colours.
void backdrop(Canvas& c, int column_height) {
  c.cls();
  c.set_alpha(1);
  c.set_transform(0, 1, 1);
  for (int k = 0; k < 48; ++k) rect(c, 1, 0x505096 - 0x020202 * uint32_t(k), 0, 10.0f * k, 640, 10);
  rect(c, 2, 0x14a050, 0, 460, 640, 20);
  for (int k = 0; k < column_height; ++k)
    rect(c, 2, uint32_t(180 - 4 * k) << 16 | uint32_t(100 - 4 * k) << 8 | 20, 200,
         float(452 - 8 * k), 8, 8);
}

// Each frame of a case draws on a canvas, given a picture of the canvas's
// own and the frame's number.
struct TileCase {
  const char* name;
  int frames;
  std::function<void(Canvas&, pf::Image&, int)> draw;
};

// What the tiles must get right: drawings moving across tile edges, columns
// of blocks growing and shrinking, colours, alpha, turns and scales
// changing, pictures changed by a grab, text, lines, frames that build on
// the one before, and frames held by whoever shows them.
std::vector<TileCase> tile_cases() {
  return {
      {"a block moving across tile edges", 8,
       [](Canvas& c, pf::Image&, int f) {
         backdrop(c, 24);
         rect(c, 2, 0xffffff, 27.0f + 2 * f, 13.0f + 2 * f, 6, 6);
       }},
      {"a column dug away and built up again", 10,
       [](Canvas& c, pf::Image&, int f) { backdrop(c, f < 5 ? 26 - f : 17 + f); }},
      {"the same frame again and again", 4, [](Canvas& c, pf::Image&, int) { backdrop(c, 20); }},
      {"a translucent cloud drifting, a colour and an alpha changing", 8,
       [](Canvas& c, pf::Image&, int f) {
         backdrop(c, 22);
         c.set_alpha(0.6f);
         rect(c, 3, 0x9696be, 100.0f - 4 * f, 90, 90, 50);
         c.set_alpha(0.1f * float(f));
         rect(c, 3, 0x202020 + 0x100000 * uint32_t(f), 300, 300, 40, 40);
         c.set_alpha(1);
       }},
      {"a turned and scaled rectangle and a line", 6,
       [](Canvas& c, pf::Image&, int f) {
         backdrop(c, 20);
         c.set_transform(10.0f * f, 1.5f, 0.5f);
         rect(c, 2, 0xff8000, 320, 200, 60, 30);
         c.set_transform(0, 1, 1);
         c.draw_line(10, 10, 10.0f + 37 * f, 200, f % 2 == 0);
       }},
      {"a picture moving, then drawn over a grab of the frame", 6,
       [](Canvas& c, pf::Image& picture, int f) {
         backdrop(c, 25);
         c.set_blend(1);
         c.set_color(255, 255, 255);
         c.draw_image(picture, 16.0f + 24 * f, 32, 0);
         if (f == 3) c.grab(picture, 190, 300, 0, 0);  // now a piece of the column
         c.set_color(200, 100, 255);
         c.draw_image(picture, 400, 100.5f, 0);
       }},
      {"text moving and changing", 6,
       [](Canvas& c, pf::Image&, int f) {
         backdrop(c, 21);
         c.set_font(game_font());
         c.set_blend(3);
         c.set_color(250, 250, 250);
         c.draw_text(std::to_string(f * 7), 4, 0);
         c.set_alpha(1.0f - 0.15f * float(f));
         c.set_transform(0, 1.2f, 1.2f);
         c.draw_text("Get Ready!", 200.0f + f, 200);
         c.set_alpha(1);
         c.set_transform(0, 1, 1);
       }},
      {"frames without a clear build on the one before", 5,
       [](Canvas& c, pf::Image&, int f) {
         if (f == 0) backdrop(c, 22);
         c.set_alpha(0.5f);
         rect(c, 3, 0x000000, 0, 40.0f * f, 640, 60);
         c.set_alpha(1);
         rect(c, 2, 0xffff00, 33.0f * f, 100, 5, 5);
       }},
      {"scanlines over everything", 3,
       [](Canvas& c, pf::Image&, int f) {
         backdrop(c, 20 + f);
         c.set_blend(2);
         c.set_color(0, 0, 0);
         for (int row = 1; row < Canvas::height; row += 2)
           c.draw_line(0, float(row), 640, float(row), true);
       }},
  };
}

// The first pixel where two canvases differ, or an empty string.
std::string first_difference(const Canvas& a, const Canvas& b) {
  for (int y = 0; y < Canvas::height; ++y)
    for (int x = 0; x < Canvas::width; ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        char line[120];
        std::snprintf(line, sizeof line, "pixel %d,%d: %06x kept, %06x drawn whole", x, y,
                      a.pixel(x, y), b.pixel(x, y));
        return line;
      }
  return "";
}

TEST(FrameTiles, KeptFramesAreTheFramesDrawnWhole) {
  ASSERT_TRUE(game_font());
  for (const TileCase& tc : tile_cases()) {
    for (const bool held : {false, true}) {
      SCOPED_TRACE(std::string(tc.name) + (held ? ", frames held" : ""));
      Canvas kept, whole;
      whole.set_whole_frames(true);
      pf::Image kept_picture = craft(), whole_picture = craft();
      Canvas::Frame shown;
      for (int f = 0; f < tc.frames; ++f) {
        tc.draw(kept, kept_picture, f);
        tc.draw(whole, whole_picture, f);
        // As the headless back end does, or holding the frame over the next.
        if (!held) shown.reset();
        shown = kept.hand_over();
        whole.hand_over();
        const std::string diff = first_difference(kept, whole);
        ASSERT_EQ(diff, "") << "frame " << f;
      }
    }
  }
}

TEST(FrameTiles, OnlyTilesWhoseDrawingsChangedAreDrawnAgain) {
  const auto frame = [](Canvas& c, float block_x, float block_y) {
    backdrop(c, 20);
    rect(c, 2, 0xffffff, block_x, block_y, 4, 4);
    return c.hand_over();
  };
  Canvas c;
  frame(c, 100, 100);
  EXPECT_EQ(c.tiles_drawn(), Canvas::tile_rows * Canvas::tile_cols);
  frame(c, 100, 100);
  EXPECT_EQ(c.tiles_drawn(), 0) << "the same frame again";
  frame(c, 101, 100);
  EXPECT_EQ(c.tiles_drawn(), 1) << "a block moved inside its tile";
  frame(c, 94, 94);
  EXPECT_EQ(c.tiles_drawn(), 4) << "a block moved onto the corner of four tiles";
  c.set_whole_frames(true);
  frame(c, 94, 94);
  EXPECT_EQ(c.tiles_drawn(), Canvas::tile_rows * Canvas::tile_cols);
}

// A column of blocks stacked bottom up is kept as one drawing and put row by
// row; drawn top down, the same blocks stay separate rectangles. Both must
// give the same pixels: over a backdrop and straight after a clear, across
// tile edges, with blocks whose height does not divide a tile's, and when
// only the tiles under a small change are drawn again.
TEST(FrameTiles, AColumnOfBlocksLandsAsItsBlocksOneByOne) {
  struct ColumnCase {
    const char* name;
    bool backdrop;
    int x, w, h, count;
  };
  const ColumnCase cases[] = {
      {"mountain blocks across a tile edge", true, 28, 8, 8, 30},
      {"blocks of 5 rows, rows of tiles cut through them", true, 100, 8, 5, 40},
      {"wide blocks after a clear", false, 57, 11, 7, 25},
      {"blocks one pixel wide at the screen's edge", false, 639, 1, 3, 60},
  };
  for (const ColumnCase& cc : cases) {
    SCOPED_TRACE(cc.name);
    // The pen set once, as the mountain sets it: a new pen ends a column.
    const auto block = [&](Canvas& c, int k) {
      c.set_color(200 - 3 * k, 40 + 2 * k, k);
      c.draw_rect(float(cc.x), float(470 - cc.h * (k + 1)), float(cc.w), float(cc.h));
    };
    Canvas stacked, separate;
    for (int f = 0; f < 3; ++f) {
      for (Canvas* c : {&stacked, &separate}) {
        if (cc.backdrop)
          backdrop(*c, 0);
        else
          c->cls();
        // A small change inside one tile: the next frame draws only the
        // tiles under it, and so only part of the column.
        rect(*c, 2, 0xffffff, float(cc.x - 2 + f), 400, 2, 2);
      }
      stacked.set_blend(2);
      separate.set_blend(2);
      for (int k = 0; k < cc.count; ++k) block(stacked, k);
      for (int k = cc.count - 1; k >= 0; --k) block(separate, k);
      stacked.hand_over();
      separate.hand_over();
      ASSERT_EQ(first_difference(stacked, separate), "")
          << "frame " << f << " (\"kept\": stacked, \"drawn whole\": one by one)";
    }
    EXPECT_EQ(stacked.pixel(cc.x, 469), 200u << 16 | 40u << 8);
  }
}

TEST(FrameTiles, APictureGoneBeforeItsFrameIsReadStillShows) {
  Canvas c;
  c.set_blend(1);
  {
    const pf::Image picture = craft();
    c.draw_image(picture, 50, 60, 0);
    pf::Image copy = picture;
    c.draw_image(copy, 300, 60, 0);
  }
  const pf::Image again = craft();
  const uint32_t expect = again.frames[0][size_t(5) * again.width + 10] & 0xffffff;
  EXPECT_EQ(c.pixel(60, 65), expect);
  EXPECT_EQ(c.pixel(310, 65), expect);
}

TEST(FrameTiles, DrawingsNeverReadPileUpOnlySoFar) {
  // Far more drawings than the canvas notes before it puts them on the
  // frame anyway; the last of them must show.
  Canvas c;
  c.set_blend(2);
  const pf::Image picture = craft();
  for (int i = 0; i < 300000; ++i) {
    c.set_color(i & 0xff, 0, 0);
    c.draw_rect(float(i % 600), float(i % 400), 3, 3);
    if (i % 1000 == 0) c.draw_image(picture, float(i % 500), 20, 0);
  }
  EXPECT_EQ(c.pixel(299999 % 600, 299999 % 400), uint32_t(299999 & 0xff) << 16);
}

TEST(FrameTilesDeathTest, TheCheckStopsAtATileKeptWrongly) {
  // Texels changed behind the canvas's back (without counting the picture's
  // texel version up): the tiles under the picture are kept as they were,
  // while the frame drawn whole, sampling the texels afresh at twice their
  // size, shows the new one; the check must see it.
  EXPECT_DEATH(
      {
        Canvas c;
        c.set_checking(true);
        pf::Image picture = craft();
        for (int f = 0; f < 2; ++f) {
          c.cls();
          c.set_blend(1);
          c.set_transform(0, 2, 2);
          c.draw_image(picture, 40, 40, 0);
          c.hand_over();
          picture.frames[0][size_t(6) * picture.width + 10] = 0xff00ff00;
        }
      },
      "differs from the frame drawn whole at pixel 60,52");
}

// The game through its modes with every frame checked against the frame
// drawn whole: the intro skipped, the scanlines switched on, a game started
// and paused while the mountain scrolls in, a bomb dropped beside the
// diamond, the game paused, the window left and come back to, the game
// resumed, the poison gas, the title again and the scanlines switched off.
TEST(FrameTiles, TheGameThroughItsModesShowsEveryFrameWhole) {
  const std::string input =
      "2 key 27\n5 move 320 280\n8 mouse 1\n12 move 320 240\n15 mouse 1\n60 key 32\n"
      "64 key 32\n120 key 13\n126 key 32\n128 suspend\n132 resume\n136 key 32\n"
      "500 move 320 280\n503 mouse 1\n";
  const RunResult run =
      run_headless({.input = input, .frames = 520, .seed = 842, .check_frames = true});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors.find("differs"), std::string::npos) << run.errors;
  ASSERT_EQ(run.trace.frames(), 520);
  bool paused = false, gassed = false, title_after = false;
  for (int n = 1; n <= run.trace.frames(); ++n) {
    paused |= run.trace.num(n, "game_mode") == 3;
    gassed |= run.trace.num(n, "round_result") == 2;
    title_after |= gassed && run.trace.num(n, "game_mode") == 4;
  }
  EXPECT_TRUE(paused);
  EXPECT_TRUE(gassed) << "the bomb was meant to miss the diamond";
  EXPECT_TRUE(title_after);
}

}  // namespace
