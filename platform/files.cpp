// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/resource_store.h"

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
    struct stat st;
    if (fstat(fileno(file_), &st) != 0 || st.st_size < 0) return 0;
    return static_cast<size_t>(st.st_size);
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

// Only a plain file is a file here: fopen happily opens a folder, and on a
// pipe it would wait for a writer that may never come. The open does not
// wait; the stream then reads and writes as usual.
std::FILE* open_file(const std::string& path, const char* mode) {
  const int flags = mode[0] == 'r' ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
  const int fd = ::open(native_path(path).c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, mode);
  if (f == nullptr) ::close(fd);
  return f;
}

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
  struct stat st;
  if (stat(native_path(path).c_str(), &st) != 0) return path_none;
  if (S_ISDIR(st.st_mode)) return path_folder;
  return path_file;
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
  std::FILE* f = open_file(path, "rb");
  if (f == nullptr) return nullptr;
  return std::make_unique<FileStream>(f, false);
}

StreamRef open_write(const std::string& path) {
  if (is_resource_path(path)) return nullptr;  // resources are read-only
  std::FILE* f = open_file(path, "wb");
  if (f == nullptr) return nullptr;
  return std::make_unique<FileStream>(f, true);
}

bool read_all(const std::string& path, std::vector<unsigned char>& out, size_t limit,
              std::string* error) {
  out.clear();
  StreamRef s = open_read(path);
  if (!s) {
    if (error) *error = "cannot read the file";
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

std::string native_path(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

void enter_program_folder(const char* argv0) {
  std::string exe;
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n > 0 && n < static_cast<ssize_t>(sizeof(buf)) - 1) {  // a full buffer may be cut short
    exe.assign(buf, static_cast<size_t>(n));
  } else if (argv0 != nullptr) {
    exe = argv0;
  }
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return;  // no folder known: stay where we are
  const std::string folder = slash == 0 ? "/" : exe.substr(0, slash);
  // A failure leaves the current folder as it was; the game then looks for
  // its data where it was started.
  if (chdir(folder.c_str()) != 0) return;
}

}  // namespace pf

namespace pf {

namespace {

std::string reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

bool make_folder(const std::string& path, std::string* error) {
  const std::string native = native_path(path);
  if (::mkdir(native.c_str(), 0777) == 0) return true;
  // The reason is mkdir's: the look at the path below would overwrite it.
  const int why = errno;
  if (file_type(path) == path_folder) return true;
  errno = why;
  if (error) *error = reason("cannot create the folder", native);
  return false;
}

bool replace_file(const std::string& path, const void* bytes, size_t count, std::string* error) {
  const std::string native = native_path(path);
  // A fresh name made exclusively beside the file: nothing a crashed run
  // left behind (a file, a folder, a link) can stand in its way or be
  // written through.
  std::string temp = native + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = reason("cannot write a new file beside", native);
    return false;
  }
  ::fchmod(fd, 0644);  // readable like any other file of the game's
  const char* p = static_cast<const char*>(bytes);
  size_t left = count;
  bool ok = true;
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) {
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  ok = ok && ::fsync(fd) == 0;
  if (!ok && error) *error = reason("cannot write", temp);
  ::close(fd);
  if (ok && ::rename(temp.c_str(), native.c_str()) != 0) {
    if (error) *error = reason("cannot replace", native);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself lives in the folder: flush that too, so a power cut
  // cannot bring the old name back pointing nowhere.
  const size_t slash = native.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : native.substr(0, slash);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

namespace {

// Another copy holds the lock only while it reads and replaces a few small
// files: a holder still there after this many polls is stuck, not busy.
constexpr int lock_polls = 1000;
constexpr useconds_t lock_poll_us = 10000;

}  // namespace

FolderLock::FolderLock(const std::string& folder) {
#ifdef __EMSCRIPTEN__
  // One page, one thread: nobody else to keep out.
  (void)folder;
  held_ = true;
#else
  // flock on the folder itself: no lock file to leave behind, and it goes
  // with the process however the process ends.
  const int fd = ::open(native_path(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  for (int poll = 0;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      handle_ = fd;
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || ++poll >= lock_polls) break;
    ::usleep(lock_poll_us);
  }
  ::close(fd);
#endif
}

FolderLock::~FolderLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // closing lets go of the lock
}

namespace {

// Who a path names: the file's device and number, or for a path with
// nothing at it, its folder's and its last name.
struct FileKey {
  dev_t dev = 0;
  ino_t ino = 0;
  std::string name;  // empty when the file exists
};

bool file_key(const std::string& path, FileKey& key) {
  const std::string native = native_path(path);
  struct stat st;
  if (::stat(native.c_str(), &st) == 0) {
    key = {st.st_dev, st.st_ino, ""};
    return true;
  }
  if (errno != ENOENT) return false;
  const size_t slash = native.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : native.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
  if (name.empty() || ::stat(folder.c_str(), &st) != 0) return false;
  key = {st.st_dev, st.st_ino, name};
  return true;
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  FileKey ka, kb;
  if (!file_key(a, ka) || !file_key(b, kb)) return false;
  return ka.dev == kb.dev && ka.ino == kb.ino && ka.name == kb.name;
}

bool plain_file_or_nothing(const std::string& path) {
  struct stat st;
  if (::stat(native_path(path).c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

GrowingFile::~GrowingFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool GrowingFile::open(const std::string& path, std::string* error) {
  path_ = native_path(path);
  part_ = path_ + ".part";
  // Made exclusively: a .part file a killed run left holds its game, and a
  // link or anything else at that name is never written through.
  fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0) {
    if (error) {
      *error = errno == EEXIST
                   ? part_ + " is there already (a recording cut short? replay it or move it away)"
                   : reason("cannot make", part_);
    }
    return false;
  }
  size_ = 0;
  return true;
}

bool GrowingFile::append(const std::string& bytes, std::string* error) {
  if (fd_ < 0) return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      if (error) *error = std::strerror(errno);
      // What went in of this piece goes again: the file ends where the
      // last whole piece did.
      const int why = errno;
      if (::ftruncate(fd_, static_cast<off_t>(size_)) == 0)
        ::lseek(fd_, static_cast<off_t>(size_), SEEK_SET);
      errno = why;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  size_ += bytes.size();
  return true;
}

void GrowingFile::discard() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(part_.c_str());
}

bool GrowingFile::finish(std::string* error) {
  if (fd_ < 0) return false;
  bool ok = ::fsync(fd_) == 0;
  if (!ok && error) *error = reason("cannot write", part_);
  if (::close(fd_) != 0 && ok) {
    ok = false;
    if (error) *error = reason("cannot write", part_);
  }
  fd_ = -1;
  if (ok && ::rename(part_.c_str(), path_.c_str()) != 0) {
    ok = false;
    if (error) *error = reason("cannot move " + part_ + " over", path_);
  }
  return ok;
}

}  // namespace pf
