// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the picture decoder: whatever comes in, it must
// give a picture or nullptr with a reason, never crash or read out of bounds.
// A picture comes out the same with the mask on as off, except that texels of
// the mask colour (black) turn clear. Each input goes in as it is, then with
// its chunk checksums mended.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/checksums.h"
#include "fuzz/fuzz_check.h"
#include "platform/image.h"

namespace {

void check_picture(const uint8_t* data, size_t size) {
  std::string error = "unset";
  const pf::ImageRef img = pf::decode_png(data, size, pf::img_masked, &error);
  if (!img) {
    FUZZ_CHECK(!error.empty() && error != "unset");
    return;
  }
  FUZZ_CHECK(error.empty());
  FUZZ_CHECK(img->width > 0 && img->height > 0 && img->flags == pf::img_masked);
  const size_t texels = static_cast<size_t>(img->width) * img->height;
  FUZZ_CHECK(img->frames.size() == 1 && img->frames[0].size() == texels);

  const pf::ImageRef plain = pf::decode_png(data, size, 0, &error);
  FUZZ_CHECK(plain && plain->width == img->width && plain->height == img->height);
  FUZZ_CHECK(plain->frames.size() == 1 && plain->frames[0].size() == texels);
  for (size_t i = 0; i < texels; ++i) {
    const uint32_t p = plain->frames[0][i];
    const uint32_t m = img->frames[0][i];
    FUZZ_CHECK((p & 0xffffff) == 0 ? m == (p & 0xffffff) : m == p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check_picture(data, size);
  std::vector<uint8_t> mended(data, data + size);
  if (fuzz::mend_png_crcs(mended)) check_picture(mended.data(), mended.size());
  return 0;
}
