// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "resource_store.h"
#include "system/os_files.h"

namespace pf {

namespace {

// A file on disk, opened for reading or for writing (never both: the
// best-score file is either read at start-up or rewritten at exit).
class FileStream final : public Stream {
 public:
  FileStream(std::FILE* file, bool writable) : file_(file), writable_(writable) {}
  ~FileStream() override { std::fclose(file_); }

  size_t read(void* buffer, size_t count) override {
    if (writable_ || count == 0) return 0;
    return std::fread(buffer, 1, count, file_);
  }
  size_t write(const void* buffer, size_t count) override {
    if (!writable_ || count == 0) return 0;
    return std::fwrite(buffer, 1, count, file_);
  }
  size_t size() override {
    if (writable_) std::fflush(file_);
    return os::file_size(file_);
  }

 private:
  std::FILE* file_;
  bool writable_;
};

// An embedded resource: the program's own bytes, read in place, never written.
class MemoryStream final : public Stream {
 public:
  MemoryStream(const unsigned char* bytes, size_t size) : bytes_(bytes), size_(size) {}

  size_t read(void* buffer, size_t count) override {
    const size_t n = std::min(count, size_ - pos_);
    if (n > 0) std::memcpy(buffer, bytes_ + pos_, n);
    pos_ += n;
    return n;
  }
  size_t write(const void*, size_t) override { return 0; }
  size_t size() override { return size_; }

 private:
  const unsigned char* bytes_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

std::string size_text(size_t bytes) {
  // In the largest unit that says it exactly: 64 KB, 16 MB, 1000 bytes.
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
    return std::to_string(bytes / (1024 * 1024)) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

int file_type(const std::string& path) {
  if (is_resource_path(path)) {
    ResourceBytes res;
    return find_resource(path, res) ? path_file : path_none;
  }
  return os::path_type(path);
}

int32_t Stream::read_int() {
  unsigned char b[4] = {0, 0, 0, 0};
  size_t got = 0;
  while (got < 4) {
    const size_t n = read(b + got, 4 - got);
    if (n == 0) break;
    got += n;
  }
  const uint32_t v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                     static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
  return static_cast<int32_t>(v);
}

void Stream::write_int(int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  write(b, 4);
}

StreamRef open_read(const std::string& path) {
  if (is_resource_path(path)) {
    ResourceBytes res;
    if (!find_resource(path, res)) return nullptr;
    return std::make_unique<MemoryStream>(res.bytes, res.size);
  }
  std::FILE* f = os::open_plain_file(path, false);
  if (f == nullptr) return nullptr;
  return std::make_unique<FileStream>(f, false);
}

StreamRef open_write(const std::string& path) {
  if (is_resource_path(path)) return nullptr;  // resources are read-only
  std::FILE* f = os::open_plain_file(path, true);
  if (f == nullptr) return nullptr;
  return std::make_unique<FileStream>(f, true);
}

std::string file_head(const std::string& path, size_t count) {
  StreamRef s = open_read(path);
  if (!s) return "";
  std::string head(count, '\0');
  size_t got = 0;
  while (got < count) {
    const size_t n = s->read(head.data() + got, count - got);
    if (n == 0) break;
    got += n;
  }
  head.resize(got);
  return head;
}

bool read_all(const std::string& path, std::vector<unsigned char>& out, size_t limit,
              std::string* error) {
  out.clear();
  StreamRef s = open_read(path);
  if (!s) {
    // Said the way a player can act on: a file that is not there at all is
    // the usual case (a folder unpacked without its sounds).
    const int code = errno;
    if (error) {
      if (code == ENOENT)
        *error = "no such file";
      else if (code == EINVAL)
        *error = "not a plain file";
      else
        *error = std::string("cannot read the file: ") + std::strerror(code);
    }
    return false;
  }
  const auto too_big = [&] {
    out.clear();
    out.shrink_to_fit();
    if (error) *error = "larger than " + size_text(limit);
    return false;
  };
  try {
    const size_t size = s->size();
    if (size > limit) return too_big();
    out.resize(size);
    size_t got = 0;
    // Read to the end rather than trusting the size: a file may grow between
    // the size query and the reads. Growth comes in small steps, so a buffer
    // is never doubled nor allowed past the limit.
    for (;;) {
      if (got < out.size()) {
        const size_t n = s->read(out.data() + got, out.size() - got);
        if (n == 0) break;
        got += n;
        continue;
      }
      unsigned char more[64 * 1024];
      const size_t n = s->read(more, sizeof more);
      if (n == 0) break;
      if (n > limit - got) return too_big();
      out.insert(out.end(), more, more + n);
      got += n;
    }
    out.resize(got);
  } catch (const std::bad_alloc&) {
    out.clear();
    out.shrink_to_fit();
    if (error) *error = "not enough memory to read it";
    return false;
  }
  return true;
}

}  // namespace pf
