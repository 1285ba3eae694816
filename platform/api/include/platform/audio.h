// SPDX-License-Identifier: MIT
#pragma once
// Sound channels mixed by the platform. Sounds are decoded when loaded, at
// once or by a worker thread; starting one costs only a channel.
#include <cstdint>
#include <memory>
#include <string>

namespace pf {

struct Sound;  // decoded 16-bit samples at the file's own rate, mono or stereo
using SoundRef = std::shared_ptr<Sound>;

// A channel handle; 0 is no channel. A channel the game lets go of keeps
// playing its sound to the end; any number of channels mix freely.
using Channel = int32_t;

constexpr int sound_loop = 1;  // load flag: repeat without end when played

// Decodes an Ogg Vorbis file. A missing, empty, truncated or corrupt file
// gives nullptr and one line on stderr naming the file; playing nullptr is
// silent and harmless.
SoundRef load_sound(const std::string& path, int flags);

Channel cue_sound(const SoundRef& sound);           // on a new channel, paused, from the start
Channel allocate_channel();                         // a channel that plays nothing
void set_channel_volume(Channel ch, float volume);  // linear; 0 silent yet still playing
void pause_channel(Channel ch);
void resume_channel(Channel ch);
void stop_channel(Channel ch);  // stops and frees the voice
// True only while a sound is on the channel, unfinished and not paused.
bool channel_playing(Channel ch);

// The volume a channel's sound plays at; 0 for a channel without a sound.
float channel_volume(Channel ch);

// Reads an Ogg Vorbis file and checks it. Decoded in the background, the
// sound is returned at once while a worker thread decodes it: it fills from
// its start (the game's music in a few milliseconds a second of it), and
// played before it is whole it plays what is there, then waits there for
// more. Decoded now, it is returned whole. A missing, empty, cut-short or
// damaged file gives nullptr and one line on stderr naming it, its whole
// path, in the warnings the player is shown; a stream found undecodable in
// the background gets its line then and its sound ends. Files decoded in
// the background decode in turn, in the order opened; what is left
// undecoded when the program ends is left. Without threads (the web page)
// every file is decoded at once.
enum class Decoding { in_background, now };
SoundRef open_sound(const std::string& path, int flags, Decoding when = Decoding::in_background);

// Returns once a sound open_sound gave is whole: decoded to its end, or
// ended by a fault found on the way. At once for any other sound.
void finish_decoding(const SoundRef& sound);

}  // namespace pf
