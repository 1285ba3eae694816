// SPDX-License-Identifier: MIT
// Loading sound files: the whole file is read, then decoded at once.
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/sound.h"
#include "platform/audio/vorbis_decode.h"
#include "platform/files.h"
#include "platform/load_file.h"

namespace pf {

namespace {

// "data\expld.ogg" -> "expld": the name the record of started sounds uses.
std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// The game's music is under half a megabyte; a file far beyond that is
// not one of its sounds, and reading it could take all the memory there is.
constexpr size_t max_sound_file = 16 * 1024 * 1024;

SoundRef load_now(const std::string& path, int flags) {
  SoundRef sound = load_file(
      path, "sound",
      [](const std::vector<unsigned char>& bytes, std::string* why) {
        return decode_vorbis(bytes.data(), bytes.size(), why);
      },
      max_sound_file);
  if (!sound) return nullptr;
  sound->name = base_name(path);
  sound->loop = (flags & sound_loop) != 0;
  return sound;
}

using PrefetchKey = std::pair<std::string, int>;
std::mutex prefetch_lock;
std::map<PrefetchKey, std::future<SoundRef>> prefetched;

}  // namespace

void prefetch_sound(const std::string& path, int flags) {
  std::lock_guard<std::mutex> hold(prefetch_lock);
  auto& slot = prefetched[{path, flags}];
  if (slot.valid()) return;  // already on its way
  try {
    slot = std::async(std::launch::async, load_now, path, flags);
  } catch (const std::system_error&) {
    // No thread to be had: the sound is simply loaded when it is asked for.
    prefetched.erase({path, flags});
  }
}

SoundRef load_sound(const std::string& path, int flags) {
  std::future<SoundRef> pending;
  {
    std::lock_guard<std::mutex> hold(prefetch_lock);
    auto it = prefetched.find({path, flags});
    if (it != prefetched.end()) {
      pending = std::move(it->second);
      prefetched.erase(it);
    }
  }
  if (pending.valid()) return pending.get();
  return load_now(path, flags);
}

}  // namespace pf
