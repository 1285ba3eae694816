// SPDX-License-Identifier: MIT
#pragma once
// Files beside the program and embedded resources, as byte streams.
// Game paths use "\" as the folder separator ("data\hiscore.dat"); they are
// relative to the program's folder, which is the current directory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pf {

constexpr int path_none = 0, path_file = 1, path_folder = 2;
int file_type(const std::string& path);  // what is at the path

class Stream {
 public:
  virtual ~Stream() = default;
  virtual size_t read(void* buffer, size_t count) = 0;  // bytes actually read
  virtual size_t write(const void* buffer, size_t count) = 0;
  virtual size_t size() = 0;
  // 32-bit integers, least significant byte first. A read that meets the end
  // of the stream keeps the bytes it got; the missing high bytes are 0.
  int32_t read_int();
  void write_int(int32_t value);
};
using StreamRef = std::unique_ptr<Stream>;

// nullptr when the path cannot be opened. Paths "embed::name" (scheme in any
// letter case) open an embedded resource, read-only.
StreamRef open_read(const std::string& path);
StreamRef open_write(const std::string& path);  // created, or cut to length 0

// The whole of a file or resource; false with the reason when it cannot be
// read or holds more than `limit` bytes (nothing is kept then).
bool read_all(const std::string& path, std::vector<unsigned char>& out, size_t limit = SIZE_MAX,
              std::string* error = nullptr);

// A size as a message says it, in the largest unit that says it exactly:
// "64 KB", "16 MB", "1000 bytes".
std::string size_text(size_t bytes);

// "data\hiscore.dat" -> "data/hiscore.dat" on this system.
std::string native_path(const std::string& path);

// Creates a folder when nothing is at the path; true when a folder is there
// afterwards, otherwise false with the reason.
bool make_folder(const std::string& path, std::string* error);

// Replaces a file's whole content so that at every moment the path holds
// either the old content or the new, whole: written to a new file of a
// unique name in the same folder, flushed to disk, then renamed over it. False with the
// reason when that fails; the old file is then untouched.
bool replace_file(const std::string& path, const void* bytes, size_t count, std::string* error);

// Makes the folder holding the running program the current directory.
void enter_program_folder(const char* argv0);
// Makes the folder the current directory; false with the system's reason.
bool enter_folder(const std::string& path, std::string* error);

// std::fopen for a path in UTF-8 (any letters, on every system). Give the
// mode with "b": lines then end in "\n" alone on every system, and the
// files are the same bytes everywhere.
std::FILE* open_c_file(const std::string& path, const char* mode);

// Where a file written at a path really lands: each link on the way (the
// folders' and the last name's, a chain of them too) followed to the file it
// leads to, in its folder named without links, "." or "..". A path with
// nothing at it is the file it would make there, a link to nothing the file
// the link would make. False with the reason when no folder is there or the
// links go round in circles.
bool real_path(const std::string& path, std::string& real, std::string* error);

// True when two paths name one file, however they are spelt (links, "..",
// another name of the same folder): the same folder and name once links are
// followed, or the same file on the disk. A path with nothing at it names
// the file it would make. False when either cannot be looked at.
bool same_file(const std::string& a, const std::string& b);

// The running program's own file; empty where the system cannot say.
std::string running_program();

// The first bytes of a file, at most `count` of them; empty when it is
// empty or cannot be read.
std::string file_head(const std::string& path, size_t count);
// True when nothing is at the path or a plain file is (a link is followed):
// a place a file may be written to, unlike a folder, a pipe or a device.
bool plain_file_or_nothing(const std::string& path);

// A file written a piece at a time and put in place whole at the end. The
// pieces go to "PATH.part", made new beside PATH (never over anything that
// is already there); until finish() moves it over PATH, PATH keeps what it
// held, and a run killed outright leaves the .part file with every piece
// written so far.
class GrowingFile {
 public:
  GrowingFile() = default;
  GrowingFile(const GrowingFile&) = delete;
  GrowingFile& operator=(const GrowingFile&) = delete;
  ~GrowingFile();  // one not finished stays as PATH.part

  // False with the reason when PATH.part cannot be made (it is there
  // already, no folder, no permission).
  bool open(const std::string& path, std::string* error);
  bool is_open() const { return handle_ >= 0; }
  // Writes all of `bytes`, or, when that fails part way (a full disk), cuts
  // the file back to where it ended before: false with the reason.
  bool append(const std::string& bytes, std::string* error);
  // Flushed to disk, closed and moved over PATH; false with the reason. The
  // .part file stays when it could not be flushed, and is taken away when
  // the move failed (nothing half-made is left beside PATH).
  bool finish(std::string* error);
  // Closed and taken away, PATH untouched: for a file that never got going.
  void discard();
  const std::string& part_path() const { return part_; }

 private:
  intptr_t handle_ = -1;  // the platform's own handle on the .part file
  std::string path_, part_;
  size_t size_ = 0;  // bytes of whole pieces written
};

// Keeps other copies of the game (another window, the headless runner) out
// of a folder's files while this one reads and replaces them: held from
// construction until destruction, by this process only. Advisory: it keeps
// out only those that ask for it too. Waits up to `wait_ms` for another
// holder to let go (0: asks once and never waits); `on_long_wait`, when
// given, is called once if that wait passes a second. While it is held, a
// signal that would end the program at once waits for it to be let go, so
// a file is never left half replaced by an impatient second Ctrl+C.
// Where only one copy can run at a time, it is always held.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder, int wait_ms = 10000,
                      void (*on_long_wait)() = nullptr);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return held_; }
  // Another copy held it all the time this one asked. When neither held()
  // nor busy(), there is no lock to be had here (no such folder, a file
  // system without locks): no copy can hold it, so none is kept out.
  bool busy() const { return busy_; }

 private:
  bool held_ = false;
  bool busy_ = false;
  intptr_t handle_ = -1;  // the platform's own handle on the folder
};

}  // namespace pf
