// SPDX-License-Identifier: MIT
// Loading sound files: the whole file is read and checked, then decoded at
// once (load_sound, open_sound asked to) or by one worker thread, the
// file's sound filling from its start as it decodes (open_sound).
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "audio/sound.h"
#include "audio/vorbis_decode.h"
#include "backend/audio_record.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/player_messages.h"
#include "system/load_file.h"
#include "system/os_files.h"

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

// The whole path, from the folder (which is there even when the file is
// not): a player who reads it in a box must be able to find it.
void say_no_sound(const std::string& path, const std::string& why) {
  const std::string native = native_path(path);
  const std::string name = native.substr(native.find_last_of("\\/") + 1);
  const std::string folder = os::absolute_path(os::parent_folder(path));
  say_warning("no sound from " + native_path(folder + "/" + name) + ": " + why);
}

std::atomic<bool> keep_samples{true};

// Readers waiting for more of a sound that decodes hear of each piece here.
std::mutex progress_lock;
std::condition_variable progress;

// The worker that decodes what open_sound opened, in the order opened. It
// stops with the program: a sound still decoding then stays as far as it got.
class Decoder {
 public:
  struct Task {
    SoundRef sound;
    std::string path;
    std::vector<unsigned char> bytes;
  };

  ~Decoder() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // False when no thread can be had: the caller decodes at once, and so
  // the task is taken only when it is queued.
  bool add(Task& task) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The page has one thread, and a thread asked for there does not throw
    // but ends the program: decode at once instead.
    (void)task;
    return false;
#endif
    std::lock_guard<std::mutex> hold(lock_);
    if (!thread_.joinable()) {
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
        return false;
      }
    }
    tasks_.push_back(std::move(task));
    wake_.notify_one();
    return true;
  }

 private:
  void run() {
    for (;;) {
      Task task;
      {
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait(hold, [this] { return stop_.load() || !tasks_.empty(); });
        if (stop_) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      decode(task);
    }
  }

  void decode(Task& task) {
    std::string why;
    if (decode_vorbis_into(*task.sound, task.bytes.data(), task.bytes.size(), &why, stop_)) return;
    // Said before the sound ends, so that whoever waits for its end hears why.
    if (!stop_) say_no_sound(task.path, why);
    task.sound->finish_filling(0);
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Task> tasks_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

Decoder& decoder() {
  static Decoder the_decoder;
  return the_decoder;
}

}  // namespace

void Sound::wait_beyond(int64_t have) const {
  std::unique_lock<std::mutex> hold(progress_lock);
  const auto there = [&] {
    const int64_t d = decoded_.load(std::memory_order_acquire);
    return d < 0 || d > have;
  };
  if (there()) return;
  waiting_.fetch_add(1, std::memory_order_acq_rel);
  progress.wait(hold, there);
  waiting_.fetch_sub(1, std::memory_order_acq_rel);
}

void Sound::filled(int64_t frames) {
  decoded_.store(frames, std::memory_order_release);
  // Taken and let go, so that a reader between its look and its wait
  // cannot miss the news.
  { std::lock_guard<std::mutex> hold(progress_lock); }
  progress.notify_all();
}

void Sound::finish_filling(int64_t length) {
  length_.store(length, std::memory_order_release);
  filled(-1);
}

void keep_sound_samples(bool keep) {
  keep_samples.store(keep, std::memory_order_relaxed);
}

SoundRef load_sound(const std::string& path, int flags) {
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

SoundRef open_sound(const std::string& path, int flags, Decoding when) {
  Decoder::Task task;
  std::string why;
  if (!read_all(path, task.bytes, max_sound_file, &why) ||
      !ogg_file_intact(task.bytes.data(), task.bytes.size(), &why)) {
    say_no_sound(path, why);
    return nullptr;
  }
  task.sound = std::make_shared<Sound>();
  task.sound->name = base_name(path);
  task.sound->loop = (flags & sound_loop) != 0;
  if (!keep_samples.load(std::memory_order_relaxed)) {
    // Its length is all anyone will ask of it: read from the stream, here.
    task.sound->heard = false;
    if (measure_vorbis(*task.sound, task.bytes.data(), task.bytes.size(), &why)) return task.sound;
    say_no_sound(path, why);
    return nullptr;
  }
  if (when == Decoding::in_background) {
    task.sound->start_filling();
    task.path = path;
    SoundRef sound = task.sound;
    if (decoder().add(task)) return sound;
  }
  // Here and now: asked for, or no worker to be had.
  SoundRef sound = decode_vorbis(task.bytes.data(), task.bytes.size(), &why);
  if (!sound) {
    say_no_sound(path, why);
    return nullptr;
  }
  sound->name = task.sound->name;
  sound->loop = task.sound->loop;
  return sound;
}

void finish_decoding(const SoundRef& sound) {
  if (!sound) return;
  bool whole = false;
  for (int64_t have = sound->readable(whole); !whole; have = sound->readable(whole))
    sound->wait_beyond(have);
}

}  // namespace pf
