// SPDX-License-Identifier: MIT
#pragma once
// Ogg Vorbis in memory to 16-bit samples.
#include <atomic>
#include <cstddef>
#include <string>

#include "platform/audio.h"

namespace pf {

// Decodes a whole Ogg Vorbis file. Anything that is not a complete, intact
// Ogg Vorbis stream (empty, cut short, damaged, another format) gives
// nullptr and a short reason in *error. The sound has the file's rate; one
// channel stays mono, two or more become stereo. Name and loop are left to
// the caller. A sound longer than max_seconds is refused: none of the game's
// comes near the default.
SoundRef decode_vorbis(const unsigned char* data, size_t size, std::string* error,
                       int max_seconds = 300);

// The quick part of those checks: every byte in an intact Ogg page, the
// last one ending the stream. False with a reason in *error.
bool ogg_file_intact(const unsigned char* data, size_t size, std::string* error);

// decode_vorbis a piece at a time into a sound that start_filling has opened
// to readers, for a worker: sets its rate, channels and samples (the length
// the file announces), then makes each piece readable as soon as it is
// there, and the sound whole at the end. Stops early, the sound whole with
// what it has, once `stop` is set. On a fault (anything decode_vorbis
// refuses, or more audio than the file announces) false with a reason in
// *error, the sound left unfinished: the caller says why, then makes it
// whole and empty (finish_filling(0)).
struct Sound;
bool decode_vorbis_into(Sound& sound, const unsigned char* data, size_t size, std::string* error,
                        const std::atomic<bool>& stop, int max_seconds = 300);

// For a sound nobody will hear: opens the stream with the checks
// decode_vorbis_into makes before its first sample (format, chained
// streams alike, length limit) and makes the sound whole with its rate,
// channels and the length the stream announces, no samples. The stream's
// last page gives that length: for a stream that decodes it is the length
// decoding gives. False with a reason in *error.
bool measure_vorbis(Sound& sound, const unsigned char* data, size_t size, std::string* error,
                    int max_seconds = 300);

}  // namespace pf
