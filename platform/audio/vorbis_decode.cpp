// SPDX-License-Identifier: MIT
#include "audio/vorbis_decode.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "audio/sound.h"

namespace pf {

namespace {

// libvorbisfile decodes whatever pages it can find and stops quietly where a
// file is cut short, so a sound file is first checked page by page: every
// byte must belong to an intact page (libogg checks each page's CRC) and the
// stream must end with its end-of-stream page.
bool whole_ogg_file(const unsigned char* data, size_t size, std::string* error) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // Fed a piece at a time, so the check never holds a second copy of the file.
  constexpr size_t piece = 64 * 1024;
  size_t fed = 0;
  size_t paged = 0;
  bool ended = false;
  bool ok = true;
  ogg_page page;
  while (ok) {
    const int got = ogg_sync_pageout(&sync, &page);
    if (got < 0) {
      ok = false;
      *error = "damaged Ogg page";
    } else if (got > 0) {
      paged += static_cast<size_t>(page.header_len + page.body_len);
      ended = ogg_page_eos(&page) != 0;
    } else if (fed < size) {
      const size_t n = std::min(piece, size - fed);
      char* buffer = ogg_sync_buffer(&sync, static_cast<long>(n));
      ok = buffer != nullptr;
      if (ok) {
        std::memcpy(buffer, data + fed, n);
        ogg_sync_wrote(&sync, static_cast<long>(n));
        fed += n;
      } else {
        *error = "not enough memory";
      }
    } else {
      break;
    }
  }
  ogg_sync_clear(&sync);
  if (!ok) return false;
  if (paged == 0) {
    *error = "not an Ogg file";
    return false;
  }
  if (paged != size || !ended) {
    *error = "file cut short";
    return false;
  }
  return true;
}

struct MemoryFile {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

size_t mem_read(void* out, size_t item, size_t count, void* source) {
  auto* f = static_cast<MemoryFile*>(source);
  if (item == 0) return 0;
  const size_t items = std::min(count, (f->size - f->pos) / item);
  std::memcpy(out, f->data + f->pos, items * item);
  f->pos += items * item;
  return items;
}

int mem_seek(void* source, ogg_int64_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(f->pos);
  if (whence == SEEK_END) base = static_cast<ogg_int64_t>(f->size);
  const ogg_int64_t to = base + offset;
  if (to < 0 || to > static_cast<ogg_int64_t>(f->size)) return -1;
  f->pos = static_cast<size_t>(to);
  return 0;
}

long mem_tell(void* source) {
  return static_cast<long>(static_cast<MemoryFile*>(source)->pos);
}

SoundRef too_long(int max_seconds, std::string* error) {
  *error = "longer than " + std::to_string(max_seconds) + " seconds";
  return nullptr;
}

// Three and more channels come in Vorbis order (3: L C R; 4: FL FR RL RR;
// 5 and up: FL C FR ...): the right front is the third, except with four.
int right_of(int channels) {
  if (channels == 1) return 0;
  if (channels == 2 || channels == 4) return 1;
  return 2;
}

class OpenVorbis {
 public:
  OggVorbis_File file;
  bool open = false;
  ~OpenVorbis() {
    if (open) ov_clear(&file);
  }
};

// Opens the stream and checks its format: the sound's rate and channels,
// and the frames the file announces (0 when it says nothing).
struct Opened {
  int in_channels = 0;
  long rate = 0;
  ogg_int64_t announced = 0;
};

// The sound's own rate, and its channels as the game keeps them: one stays
// mono, two and more become stereo.
void take_format(Sound& sound, const Opened& o) {
  sound.rate = static_cast<int>(o.rate);
  sound.channels = o.in_channels == 1 ? 1 : 2;
}

bool open_stream(OpenVorbis& vf, MemoryFile& source, Opened& o, std::string* error,
                 int max_seconds) {
  ov_callbacks callbacks{mem_read, mem_seek, nullptr, mem_tell};
  if (ov_open_callbacks(&source, &vf.file, nullptr, 0, callbacks) != 0) {
    *error = "not an Ogg Vorbis stream";
    return false;
  }
  vf.open = true;

  const vorbis_info* info = ov_info(&vf.file, -1);
  // No sound card plays faster than 192 kHz; a higher rate only makes a
  // small file decode to an enormous sound.
  if (!info || info->channels < 1 || info->rate < 1 || info->rate > 192000) {
    *error = "unusable stream format";
    return false;
  }
  o.in_channels = info->channels;
  o.rate = info->rate;
  // Chained streams play one after the other: they must share one format.
  for (long link = 0; link < ov_streams(&vf.file); ++link) {
    const vorbis_info* li = ov_info(&vf.file, static_cast<int>(link));
    if (!li || li->channels != o.in_channels || li->rate != o.rate) {
      *error = "chained streams differ in format";
      return false;
    }
  }
  // The game's sounds last seconds; anything far longer is not one of
  // them and would hold start-up for as long as it takes to decode.
  o.announced = std::max<ogg_int64_t>(ov_pcm_total(&vf.file, -1), 0);
  if (o.announced > ogg_int64_t{max_seconds} * o.rate) {
    too_long(max_seconds, error);
    return false;
  }
  return true;
}

// Decodes the opened stream to its end, handing each piece to `take` as
// interleaved 16-bit frames of at most two channels (frames, pointer); take
// returns false to stop there. False with a reason on undecodable data or a
// sound beyond max_seconds.
template <typename Take>
bool read_stream(OpenVorbis& vf, const Opened& o, std::string* error, int max_seconds, Take take) {
  const int in_channels = o.in_channels;
  const ogg_int64_t max_frames = ogg_int64_t{max_seconds} * o.rate;
  const int right = right_of(in_channels);
  std::vector<int16_t> block(4096 * static_cast<size_t>(in_channels));
  std::vector<int16_t> sides;  // three channels and more: the two sides
  const int big_endian = std::endian::native == std::endian::big ? 1 : 0;
  int bitstream = 0;
  ogg_int64_t decoded = 0;
  for (;;) {
    const long got =
        ov_read(&vf.file, reinterpret_cast<char*>(block.data()),
                static_cast<int>(block.size() * sizeof(int16_t)), big_endian, 2, 1, &bitstream);
    if (got == 0) return true;
    if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
    if (got < 0) {
      *error = "undecodable audio data";
      return false;
    }
    const size_t frames = static_cast<size_t>(got) / (sizeof(int16_t) * in_channels);
    decoded += static_cast<ogg_int64_t>(frames);
    if (decoded > max_frames) {
      too_long(max_seconds, error);
      return false;
    }
    if (in_channels <= 2) {
      if (!take(frames, block.data())) return true;
      continue;
    }
    sides.resize(2 * frames);
    for (size_t i = 0; i < frames; ++i) {
      const int16_t* frame = block.data() + i * in_channels;
      sides[2 * i] = frame[0];
      sides[2 * i + 1] = frame[right];
    }
    if (!take(frames, sides.data())) return true;
  }
}

}  // namespace

bool ogg_file_intact(const unsigned char* data, size_t size, std::string* error) {
  if (size == 0) {
    *error = "empty file";
    return false;
  }
  return whole_ogg_file(data, size, error);
}

SoundRef decode_vorbis(const unsigned char* data, size_t size, std::string* error,
                       int max_seconds) {
  if (!ogg_file_intact(data, size, error)) return nullptr;
  MemoryFile source{data, size, 0};
  OpenVorbis vf;
  Opened o;
  if (!open_stream(vf, source, o, error, max_seconds)) return nullptr;
  try {
    auto sound = std::make_shared<Sound>();
    take_format(*sound, o);
    // The announced length is only a hint: damaged pages may say anything.
    if (o.announced > 0) sound->samples.reserve(static_cast<size_t>(o.announced) * sound->channels);
    const bool read = read_stream(vf, o, error, max_seconds, [&](size_t frames, const int16_t* at) {
      sound->samples.insert(sound->samples.end(), at, at + frames * sound->channels);
      return true;
    });
    return read ? sound : nullptr;
  } catch (const std::bad_alloc&) {
    *error = "too long to hold in memory";
    return nullptr;
  }
}

bool decode_vorbis_into(Sound& sound, const unsigned char* data, size_t size, std::string* error,
                        const std::atomic<bool>& stop, int max_seconds) {
  MemoryFile source{data, size, 0};
  OpenVorbis vf;
  Opened o;
  int64_t filled = 0;
  if (!open_stream(vf, source, o, error, max_seconds)) return false;
  try {
    take_format(sound, o);
    sound.samples.assign(static_cast<size_t>(o.announced) * sound.channels, 0);
  } catch (const std::bad_alloc&) {
    *error = "too long to hold in memory";
    return false;
  }
  const int64_t room = o.announced;
  bool longer = false;
  const bool read = read_stream(vf, o, error, max_seconds, [&](size_t frames, const int16_t* at) {
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(frames), room - filled);
    longer = n < static_cast<int64_t>(frames);
    std::copy(at, at + n * sound.channels, sound.samples.data() + filled * sound.channels);
    filled += n;
    sound.filled(filled);
    return !longer && !stop.load(std::memory_order_relaxed);
  });
  if (!read) return false;
  // Every frame was read into the length the file announced: one beyond it
  // means the file says less than it holds.
  if (longer) {
    *error = "more audio than the file announces";
    return false;
  }
  sound.finish_filling(filled);
  return true;
}

bool measure_vorbis(Sound& sound, const unsigned char* data, size_t size, std::string* error,
                    int max_seconds) {
  MemoryFile source{data, size, 0};
  OpenVorbis vf;
  Opened o;
  if (!open_stream(vf, source, o, error, max_seconds)) return false;
  take_format(sound, o);
  sound.finish_filling(o.announced);
  return true;
}

}  // namespace pf
