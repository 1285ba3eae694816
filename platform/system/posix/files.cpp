// SPDX-License-Identifier: MIT
// Files and folders on a POSIX system: Linux, and the browser's file system.
#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/exit.h"
#include "system/os_files.h"

namespace pf {

namespace {

// Beside the program's folder in an installation: <prefix>/games/orlenvault
// reads <prefix>/share/games/orlenvault, wherever the prefix was moved.
const char* const installed_share = "../share/games/orlenvault";

std::string reason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}

}  // namespace

namespace os {

// Only a plain file is a file here: fopen happily opens a folder, and on a
// pipe it would wait for a writer that may never come. The open does not
// wait; the stream then reads and writes as usual.
std::FILE* open_plain_file(const std::string& path, bool write) {
  const int flags = write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
  const int fd = ::open(native_path(path).c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;  // for the caller's reason: not a plain file
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, write ? "wb" : "rb");
  if (f == nullptr) ::close(fd);
  return f;
}

size_t file_size(std::FILE* file) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || st.st_size < 0) return 0;
  return static_cast<size_t>(st.st_size);
}

int path_type(const std::string& path) {
  struct stat st;
  if (stat(native_path(path).c_str(), &st) != 0) return path_none;
  if (S_ISDIR(st.st_mode)) return path_folder;
  return path_file;
}

bool folder_writable(const std::string& folder, std::string* why) {
  const std::string native = native_path(folder);
  if (::access(native.c_str(), W_OK | X_OK) == 0) return true;
  if (why) *why = reason("cannot write into", native);
  return false;
}

FolderFacts folder_facts(const std::string& portable) {
  FolderFacts facts;
  if (path_type(portable) == path_folder) {
    facts.data_writable = ::access(portable.c_str(), W_OK | X_OK) == 0;
    if (!facts.data_writable) {
      const int code = errno;
      facts.data_refused =
          "cannot write into " + absolute_path(portable) + ": " + std::strerror(code);
    }
  }
  if (path_type(installed_share) == path_folder) facts.share = absolute_path(installed_share);
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) facts.xdg_data_home = xdg;
  facts.home = home_folder();
  return facts;
}

std::string parent_folder(const std::string& path) {
  const std::string native = native_path(path);
  const size_t slash = native.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

std::string absolute_path(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(native_path(path).c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace os

std::FILE* open_c_file(const std::string& path, const char* mode) {
  return std::fopen(native_path(path).c_str(), mode);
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

bool enter_folder(const std::string& path, std::string* error) {
  if (chdir(native_path(path).c_str()) == 0) return true;
  if (error) *error = std::strerror(errno);
  return false;
}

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
  const int dir = ::open(os::parent_folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

#ifndef __EMSCRIPTEN__
namespace {

constexpr int lock_poll_ms = 10;

}  // namespace
#endif

FolderLock::FolderLock(const std::string& folder, int wait_ms, void (*on_long_wait)()) {
#ifdef __EMSCRIPTEN__
  // One page, one thread: nobody else to keep out.
  (void)folder;
  (void)wait_ms;
  (void)on_long_wait;
  held_ = true;
#else
  // flock on the folder itself: no lock file to leave behind, and it goes
  // with the process however the process ends.
  const int fd = ::open(native_path(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  for (int waited = 0;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      handle_ = fd;
      files_in_hand();
      return;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) break;  // a file system without locks
    if (waited >= wait_ms) {
      busy_ = true;
      break;
    }
    ::usleep(lock_poll_ms * 1000);
    waited += lock_poll_ms;
    if (on_long_wait && waited == 1000) on_long_wait();
  }
  ::close(fd);
#endif
}

FolderLock::~FolderLock() {
  if (handle_ < 0) return;
  ::close(static_cast<int>(handle_));  // closing lets go of the lock
  files_let_go();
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

// A link's hops are few; this many is a circle (the system's own limit).
constexpr int max_link_hops = 40;

std::string in_folder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

bool real_path(const std::string& path, std::string& real, std::string* error) {
  std::string p = native_path(path);
  for (int hop = 0; hop < max_link_hops; ++hop) {
    const size_t slash = p.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : p.substr(0, slash);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    char resolved[PATH_MAX];
    if (name.empty() || name == "." || name == "..") {
      // A folder's own name: nothing to follow past it.
      if (!::realpath(p.empty() ? "." : p.c_str(), resolved)) {
        if (error) *error = std::strerror(errno);
        return false;
      }
      real = resolved;
      return true;
    }
    if (!::realpath(folder.c_str(), resolved)) {
      if (error) *error = std::string("its folder: ") + std::strerror(errno);
      return false;
    }
    const std::string here = in_folder(resolved, name);
    struct stat st;
    if (::lstat(here.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      real = here;
      return true;
    }
    // A link: on to where it leads, read from the link's own folder.
    char target[PATH_MAX];
    const ssize_t n = ::readlink(here.c_str(), target, sizeof target - 1);
    if (n <= 0) {
      if (error) *error = reason("cannot follow the link", here);
      return false;
    }
    const std::string to(target, static_cast<size_t>(n));
    p = to[0] == '/' ? to : in_folder(resolved, to);
  }
  if (error) *error = std::strerror(ELOOP);
  return false;
}

bool same_file(const std::string& a, const std::string& b) {
  std::string ra, rb;
  if (!real_path(a, ra, nullptr) || !real_path(b, rb, nullptr)) return false;
  if (ra == rb) return true;
  FileKey ka, kb;
  if (!file_key(ra, ka) || !file_key(rb, kb)) return false;
  return ka.dev == kb.dev && ka.ino == kb.ino && ka.name == kb.name;
}

std::string running_program() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  return std::string(buf, static_cast<size_t>(n));
}

bool plain_file_or_nothing(const std::string& path) {
  struct stat st;
  if (::stat(native_path(path).c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

namespace {

// The .part file's descriptor, kept in the handle every system's files share.
int fd_of(intptr_t handle) {
  return static_cast<int>(handle);
}

}  // namespace

GrowingFile::~GrowingFile() {
  if (handle_ >= 0) ::close(fd_of(handle_));
}

bool GrowingFile::open(const std::string& path, std::string* error) {
  path_ = native_path(path);
  part_ = path_ + ".part";
  // Made exclusively: a .part file a killed run left holds its game, and a
  // link or anything else at that name is never written through.
  handle_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (handle_ < 0) {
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
  if (handle_ < 0) return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_of(handle_), p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      if (error) *error = std::strerror(errno);
      // What went in of this piece goes again: the file ends where the
      // last whole piece did.
      const int why = errno;
      if (::ftruncate(fd_of(handle_), static_cast<off_t>(size_)) == 0)
        ::lseek(fd_of(handle_), static_cast<off_t>(size_), SEEK_SET);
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
  if (handle_ < 0) return;
  ::close(fd_of(handle_));
  handle_ = -1;
  ::unlink(part_.c_str());
}

bool GrowingFile::finish(std::string* error) {
  if (handle_ < 0) return false;
  bool ok = ::fsync(fd_of(handle_)) == 0;
  if (!ok && error) *error = reason("cannot write", part_);
  if (::close(fd_of(handle_)) != 0 && ok) {
    ok = false;
    if (error) *error = reason("cannot write", part_);
  }
  handle_ = -1;
  if (ok && ::rename(part_.c_str(), path_.c_str()) != 0) {
    ok = false;
    if (error) *error = reason("cannot move " + part_ + " over", path_);
    ::unlink(part_.c_str());
  }
  return ok;
}

}  // namespace pf
