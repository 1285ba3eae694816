// SPDX-License-Identifier: MIT
#pragma once
// The back end a new system starts from: see template_backend.cpp.
#include <cstdint>
#include <functional>
#include <memory>

#include "backend/backend.h"

namespace pf {

// Called with each frame shown: 640 x 480 pixels 0x00RRGGBB, rows top first.
using FrameSink = std::function<void(int presentation, const uint32_t* pixels)>;

// A back end with no window, no sound card and no player, which asks the
// game to close once `frames` frames have been shown.
std::unique_ptr<Backend> make_template_backend(int frames, FrameSink shown);

}  // namespace pf
