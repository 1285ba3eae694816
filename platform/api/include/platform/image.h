// SPDX-License-Identifier: MIT
#pragma once
// Pictures: loading PNGs, empty images, screen grabs and handles.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {

namespace render {
struct PictureCache;
// What the renderer keeps about a picture (its picture cache), the
// renderer's alone. A copy of a picture starts without it; a picture that
// goes while a drawing of it still waits to be put on its frame has that
// drawing put on first. A picture is never assigned over.
class PictureNotes {
 public:
  PictureNotes() = default;
  PictureNotes(const PictureNotes&) noexcept {}
  PictureNotes(PictureNotes&&) noexcept = default;
  PictureNotes& operator=(const PictureNotes&) = delete;
  PictureNotes& operator=(PictureNotes&&) = delete;
  ~PictureNotes();
  std::shared_ptr<PictureCache> cache;
  uint32_t texels_changed = 0;  // counted by change_texels
};
}  // namespace render

// Image flag bits. The game uses masked images sampled nearest-neighbour.
constexpr int img_masked = 1;     // pure black (the mask colour) becomes transparent
constexpr int img_filtered = 2;   // linear filtering when scaled or rotated
constexpr int img_mipmapped = 4;  // accepted, changes nothing here
constexpr int img_dynamic = 8;    // accepted, changes nothing here
constexpr int img_auto = -1;      // as a flags argument: the flags set_auto_image_flags chose

// One picture with one or more frames of texels, 0xAARRGGBB with straight
// (not premultiplied) alpha, rows top first.
struct Image {
  int width = 0;
  int height = 0;
  int flags = 0;
  float handle_x = 0;  // the point of the picture placed at the draw position
  float handle_y = 0;
  // Each width * height texels. Changed in place only after change_texels.
  std::vector<std::vector<uint32_t>> frames;
  // Last, so that it goes first: the renderer's alone.
  mutable render::PictureNotes draw_cache;
};
using ImageRef = std::shared_ptr<Image>;

// flags img_auto (-1) stands for the automatic flags (set_auto_image_flags).
// load_image reads a PNG from a file or an embedded resource ("embed::name");
// a missing, corrupt or truncated picture gives nullptr and one line on stderr.
ImageRef load_image(const std::string& path, int flags = -1);
ImageRef decode_png(const unsigned char* bytes, size_t size, int flags, std::string* error);
ImageRef create_image(int width, int height, int frames = 1, int flags = -1);

// Copies the screen rectangle at (x, y) of the image's size into a frame.
// Reads the back buffer, which after a presentation still holds the frame just
// shown: grabbing right after flip() captures exactly what the player saw.
// On a masked image pure black texels of the copy become transparent.
void grab_image(Image& img, int x, int y, int frame = 0);

// Call before changing a picture's texels in place (grab_image does). A
// drawing of it still waiting for its frame is put on first, with the texels
// it was made with, and the renderer works out again what it keeps about
// the picture: where its clear texels lie, a copy tinted in the colour it is
// drawn with.
void change_texels(Image& img);

void mid_handle(Image& img);               // handle at (width / 2, height / 2), as floats
void set_mask_color(int r, int g, int b);  // default black
void get_mask_color(int& r, int& g, int& b);
void set_auto_image_flags(int flags);
int auto_image_flags();

}  // namespace pf
