// SPDX-License-Identifier: MIT
// The game's drawing calls, all on the one frame that the back ends show.
#include "platform/draw.h"

#include "platform/font.h"
#include "render/canvas.h"
#include "render/frame_canvas.h"

namespace pf {

namespace {

// Made on first use, so no drawing made before main can find it unmade;
// after that every call finds it through one pointer rather than the
// thread-safe check of a local static.
render::Canvas* the_canvas = nullptr;

[[gnu::noinline, gnu::cold]] render::Canvas& make_canvas() {
  static render::Canvas canvas;
  the_canvas = &canvas;
  return canvas;
}

inline render::Canvas& canvas() {
  return the_canvas ? *the_canvas : make_canvas();
}

}  // namespace

render::Canvas& frame_canvas() {
  return canvas();
}

void set_color(int r, int g, int b) {
  canvas().set_color(r, g, b);
}
void get_color(int& r, int& g, int& b) {
  canvas().get_color(r, g, b);
}
void set_alpha(float alpha) {
  canvas().set_alpha(alpha);
}
float get_alpha() {
  return canvas().alpha();
}
void set_blend(int mode) {
  canvas().set_blend(mode);
}
int get_blend() {
  return canvas().blend();
}

void set_rotation(float degrees) {
  render::Canvas& c = canvas();
  c.set_transform(degrees, c.scale_x(), c.scale_y());
}
float get_rotation() {
  return canvas().rotation();
}

void set_scale(float sx, float sy) {
  render::Canvas& c = canvas();
  c.set_transform(c.rotation(), sx, sy);
}
void get_scale(float& sx, float& sy) {
  sx = canvas().scale_x();
  sy = canvas().scale_y();
}
void set_transform(float degrees, float sx, float sy) {
  canvas().set_transform(degrees, sx, sy);
}

void cls() {
  canvas().cls();
}
void draw_rect(float x, float y, float w, float h) {
  canvas().draw_rect(x, y, w, h);
}
void draw_line(float x1, float y1, float x2, float y2, bool last_pixel) {
  canvas().draw_line(x1, y1, x2, y2, last_pixel);
}
void draw_image(const Image& img, float x, float y, int frame) {
  canvas().draw_image(img, x, y, frame);
}
void draw_text(const std::string& text, float x, float y) {
  canvas().draw_text(text, x, y);
}

const uint32_t* frame_pixels() {
  return canvas().pixels();
}

void set_font(FontRef font) {
  canvas().set_font(std::move(font));
}
FontRef current_font() {
  return canvas().font();
}
int text_width(const std::string& text) {
  return canvas().text_width(text);
}
int text_height(const std::string& text) {
  return canvas().text_height(text);
}

}  // namespace pf
