// SPDX-License-Identifier: MIT
#pragma once
// Sound files made by the tests themselves.
#include <vector>

using Bytes = std::vector<unsigned char>;

// An Ogg Vorbis file of sine tones, one per channel (440 Hz, then 660 Hz),
// at the given amplitudes (0..1), as the stream with that serial number.
Bytes encode_tone(int rate, int channels, int frames, std::vector<float> amplitude,
                  int serial = 1234);
