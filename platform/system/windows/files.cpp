// SPDX-License-Identifier: MIT
// Files and folders on Windows. Every name goes through the wide (UTF-16)
// functions: the game's paths are UTF-8, and the system's code page could
// not spell a folder such as C:\Users\Jörg\ or one in Cyrillic.
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/exit.h"
#include "system/os_files.h"
#include "wide.h"

namespace pf {

namespace {

// An installed copy keeps its sounds here, beside the program; it has no
// "data" folder, so it never takes itself for a portable one.
const char* const installed_sounds = "sounds";

std::string reason(const std::string& what, const std::string& path, DWORD code) {
  return what + " " + path + ": " + system_message(code);
}

// For callers that explain a failure with strerror(errno).
void set_errno_from(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      errno = EACCES;
      break;
    default:
      errno = EIO;
  }
}

std::string known_folder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::string out;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) out = utf8(path);
  CoTaskMemFree(path);
  return out;
}

std::string environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value ? utf8(value) : std::string();
}

// A name no other file in the folder has yet, for a file made with
// CREATE_NEW: the process and a counter keep two runs and two writes apart.
std::wstring fresh_name(const std::wstring& beside) {
  static unsigned counter = 0;
  wchar_t suffix[40];
  std::swprintf(suffix, 40, L".%lx%llx%x", GetCurrentProcessId(),
                static_cast<unsigned long long>(GetTickCount64()), ++counter);
  return beside + suffix;
}

// Puts a finished file in the target's place, the move itself written
// through to disk. False with the reason when the target stays as it was.
bool move_over(const std::wstring& from, const std::wstring& target, const std::string& failure,
               std::string* error) {
  // A file marked read-only is the player's wish to keep it. Windows
  // refuses to move another file over it; Wine does not, so ask first and
  // keep it on both.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    if (error) *error = failure + ": it is read-only";
    return false;
  }
  // A virus scanner or an indexer may hold the old file for a moment: a
  // few short tries before giving up. A file locked for good or a folder in
  // its place fails every one.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(from.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    const DWORD code = GetLastError();
    const bool passing = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
                         code == ERROR_ACCESS_DENIED;
    if (!passing || attempt == 4) {
      if (error) *error = failure + ": " + system_message(code);
      return false;
    }
    Sleep(20);
  }
}

}  // namespace

namespace os {

// CreateFileW opens no folder without being asked to, and the type check
// turns away devices (NUL, CON, COM1) and pipes.
std::FILE* open_plain_file(const std::string& path, bool write) {
  const HANDLE h =
      CreateFileW(wide(native_path(path)).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    set_errno_from(GetLastError());
    return nullptr;
  }
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    errno = EINVAL;
    return nullptr;
  }
  const int fd =
      _open_osfhandle(reinterpret_cast<intptr_t>(h), (write ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* f = _fdopen(fd, write ? "wb" : "rb");
  if (f == nullptr) _close(fd);
  return f;
}

size_t file_size(std::FILE* file) {
  LARGE_INTEGER size{};
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size) || size.QuadPart < 0) return 0;
  return static_cast<size_t>(size.QuadPart);
}

int path_type(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(wide(native_path(path)).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return path_none;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? path_folder : path_file;
}

// Windows' permissions are not in a mode to read: only making a file tells.
bool folder_writable(const std::string& folder, std::string* why) {
  const std::wstring base = wide(native_path(folder)) + L"\\.orlenvault";
  DWORD code = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 8 && code == ERROR_FILE_EXISTS; ++attempt) {
    const HANDLE h = CreateFileW(fresh_name(base).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return true;
    }
    code = GetLastError();
  }
  if (why) *why = reason("cannot write into", native_path(folder), code);
  return false;
}

FolderFacts folder_facts(const std::string& portable) {
  FolderFacts facts;
  if (path_type(portable) == path_folder)
    facts.data_writable = folder_writable(absolute_path(portable), &facts.data_refused);
  if (path_type(installed_sounds) == path_folder) facts.share = absolute_path(installed_sounds);
  facts.app_data = known_folder(FOLDERID_RoamingAppData);
  if (facts.app_data.empty()) facts.app_data = environment(L"APPDATA");
  facts.home = environment(L"USERPROFILE");
  return facts;
}

std::string parent_folder(const std::string& path) {
  const std::string native = native_path(path);
  const size_t slash = native.find_last_of('\\');
  if (slash == std::string::npos) return native.size() == 2 && native[1] == ':' ? native : ".";
  // A drive's root keeps its backslash: "C:" alone is a current folder.
  if (slash == 2 && native[1] == ':') return native.substr(0, 3);
  return slash == 0 ? "\\" : native.substr(0, slash);
}

std::string absolute_path(const std::string& path) {
  const std::wstring w = wide(native_path(path));
  const DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  return utf8(full);
}

}  // namespace os

std::FILE* open_c_file(const std::string& path, const char* mode) {
  return _wfopen(wide(native_path(path)).c_str(), wide(mode).c_str());
}

std::string native_path(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

void enter_program_folder(const char*) {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (n == 0) return;  // no folder known: stay where we are
    if (n < exe.size()) {
      exe.resize(n);
      break;
    }
    exe.resize(exe.size() * 2);  // a long path: the name was cut short
  }
  const size_t slash = exe.find_last_of(L'\\');
  if (slash == std::wstring::npos) return;
  // A failure leaves the current folder as it was; the game then looks for
  // its data where it was started.
  SetCurrentDirectoryW(exe.substr(0, slash + 1).c_str());
}

bool enter_folder(const std::string& path, std::string* error) {
  if (SetCurrentDirectoryW(wide(native_path(path)).c_str())) return true;
  if (error) *error = system_message(GetLastError());
  return false;
}

bool make_folder(const std::string& path, std::string* error) {
  const std::string native = native_path(path);
  if (CreateDirectoryW(wide(native).c_str(), nullptr)) return true;
  // The reason is CreateDirectoryW's: the look at the path below would
  // overwrite it.
  const DWORD code = GetLastError();
  if (os::path_type(path) == path_folder) return true;
  if (error) *error = reason("cannot create the folder", native, code);
  return false;
}

bool replace_file(const std::string& path, const void* bytes, size_t count, std::string* error) {
  const std::string native = native_path(path);
  const std::wstring target = wide(native);
  // A fresh name made exclusively beside the file: nothing a crashed run
  // left behind can stand in its way or be written through.
  std::wstring temp;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD code = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < 8 && code == ERROR_FILE_EXISTS; ++attempt) {
    temp = fresh_name(target);
    h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                    nullptr);
    code = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  }
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = reason("cannot write a new file beside", native, code);
    return false;
  }
  const char* p = static_cast<const char*>(bytes);
  size_t left = count;
  bool ok = true;
  while (ok && left > 0) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 1u << 20));
    ok = WriteFile(h, p, chunk, &wrote, nullptr) && wrote > 0;
    p += wrote;
    left -= wrote;
  }
  ok = ok && FlushFileBuffers(h);
  if (!ok && error) *error = reason("cannot write", utf8(temp), GetLastError());
  CloseHandle(h);
  ok = ok && move_over(temp, target, "cannot replace " + native, error);
  if (!ok) DeleteFileW(temp.c_str());
  return ok;
}

namespace {

constexpr int lock_poll_ms = 10;

}  // namespace

// A byte-range lock needs a file: a small hidden one in the folder, shared
// with every other copy, with its first byte locked. Windows lets go of the
// lock however the process ends.
FolderLock::FolderLock(const std::string& folder, int wait_ms, void (*on_long_wait)()) {
  const std::wstring name = wide(native_path(folder)) + L"\\.orlenvault.lock";
  const HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  for (int waited = 0;;) {
    OVERLAPPED at{};
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
      held_ = true;
      handle_ = reinterpret_cast<intptr_t>(h);
      files_in_hand();
      return;
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION) break;
    if (waited >= wait_ms) {
      busy_ = true;
      break;
    }
    Sleep(lock_poll_ms);
    waited += lock_poll_ms;
    if (on_long_wait && waited == 1000) on_long_wait();
  }
  CloseHandle(h);
}

FolderLock::~FolderLock() {
  if (handle_ < 0) return;
  // Closing lets go of the lock.
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  files_let_go();
}

namespace {

// Opens whatever is at the path, a folder too, only to look at it: no
// reading or writing, and every other program's sharing left alone.
HANDLE open_to_look(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Who a path names: the file's volume and index, or for a path with nothing
// at it, its folder's and its last name.
struct FileKey {
  DWORD volume = 0, index_high = 0, index_low = 0;
  std::wstring name;  // empty when the file exists
};

// The volume and index of what is at the path; otherwise the system's
// error code.
DWORD identify(const std::wstring& path, FileKey& key) {
  const HANDLE h = open_to_look(path);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD code = GetFileInformationByHandle(h, &info) ? ERROR_SUCCESS : GetLastError();
  CloseHandle(h);
  if (code == ERROR_SUCCESS) {
    key = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow, L""};
  }
  return code;
}

bool file_key(const std::string& path, FileKey& key) {
  const std::wstring native = wide(native_path(path));
  const DWORD code = identify(native, key);
  if (code == ERROR_SUCCESS) return true;
  if (code != ERROR_FILE_NOT_FOUND) return false;
  // A file not made yet: named the way Windows will name it (".." gone,
  // trailing dots and blanks dropped), in the folder it will be made in.
  const DWORD n = GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);
  if (n == 0) return false;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(native.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return false;
  full.resize(got);
  const size_t slash = full.find_last_of(L'\\');
  if (slash == std::wstring::npos || slash + 1 == full.size()) return false;
  if (identify(full.substr(0, slash + 1), key) != ERROR_SUCCESS) return false;
  key.name = full.substr(slash + 1);
  return true;
}

// The name the system itself gives an open file or folder, without the
// "\\?\" it puts in front; empty when it will not say.
std::wstring final_name(HANDLE h) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return L"";
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    name.resize(n + 1);
  }
  if (name.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + name.substr(7);
  if (name.rfind(L"\\\\?\\", 0) == 0) return name.substr(4);
  return name;
}

// The final name of what is at a path (links followed); empty when nothing
// is there or it cannot be opened.
std::wstring final_name_at(const std::wstring& path) {
  const HANDLE h = open_to_look(path);
  if (h == INVALID_HANDLE_VALUE) return L"";
  std::wstring name = final_name(h);
  CloseHandle(h);
  return name;
}

}  // namespace

bool real_path(const std::string& path, std::string& real, std::string* error) {
  const std::wstring native = wide(native_path(path));
  if (std::wstring there = final_name_at(native); !there.empty()) {
    real = utf8(there);
    return true;
  }
  // Nothing there (or a link to nothing): the file Windows would make, in
  // its folder's own name.
  const DWORD n = GetFullPathNameW(native.c_str(), 0, nullptr, nullptr);
  std::wstring full(n, L'\0');
  const DWORD got = n ? GetFullPathNameW(native.c_str(), n, full.data(), nullptr) : 0;
  const size_t slash = got && got < n ? full.find_last_of(L'\\', got) : std::wstring::npos;
  const std::wstring folder =
      slash == std::wstring::npos ? L"" : final_name_at(full.substr(0, slash + 1));
  if (folder.empty()) {
    if (error) *error = "its folder: " + system_message(GetLastError());
    return false;
  }
  full.resize(got);
  const std::wstring name = full.substr(slash + 1);
  real = utf8(folder.back() == L'\\' ? folder + name : folder + L"\\" + name);
  return true;
}

std::string running_program() {
  std::wstring exe(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
    if (n == 0) return "";
    if (n < exe.size()) {
      exe.resize(n);
      return utf8(exe);
    }
    exe.resize(exe.size() * 2);  // a long path: the name was cut short
  }
}

bool same_file(const std::string& a, const std::string& b) {
  std::string ra, rb;
  if (real_path(a, ra, nullptr) && real_path(b, rb, nullptr) &&
      CompareStringOrdinal(wide(ra).c_str(), -1, wide(rb).c_str(), -1, TRUE) == CSTR_EQUAL)
    return true;
  FileKey ka, kb;
  if (!file_key(a, ka) || !file_key(b, kb)) return false;
  // Windows' names are the same file in any letter case.
  return ka.volume == kb.volume && ka.index_high == kb.index_high && ka.index_low == kb.index_low &&
         CompareStringOrdinal(ka.name.c_str(), -1, kb.name.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool plain_file_or_nothing(const std::string& path) {
  const std::wstring native = wide(native_path(path));
  const HANDLE h = open_to_look(native);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    // Held by another program that shares nothing: its attributes still
    // tell a file from a folder or a device.
    const DWORD attributes = GetFileAttributesW(native.c_str());
    return code == ERROR_SHARING_VIOLATION && attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
  }
  // A device (NUL, CON, COM1) and a pipe open too: only a file on a disk
  // that is no folder is a plain file.
  BY_HANDLE_FILE_INFORMATION info;
  const bool plain = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info) &&
                     !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(h);
  return plain;
}

GrowingFile::~GrowingFile() {
  if (handle_ >= 0) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool GrowingFile::open(const std::string& path, std::string* error) {
  path_ = native_path(path);
  part_ = path_ + ".part";
  // Made new: a .part file a killed run left holds its game, and nothing
  // already at that name (a link too) is written through.
  const HANDLE h = CreateFileW(wide(part_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (error) {
      *error = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS
                   ? part_ + " is there already (a recording cut short? replay it or move it away)"
                   : reason("cannot make", part_, code);
    }
    return false;
  }
  if (GetFileType(h) != FILE_TYPE_DISK) {  // a device's name
    CloseHandle(h);
    if (error) *error = "cannot make " + part_ + ": it is not a plain file";
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(h);
  size_ = 0;
  return true;
}

bool GrowingFile::append(const std::string& bytes, std::string* error) {
  if (handle_ < 0) return false;
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 1u << 20));
    const bool written = WriteFile(h, p, chunk, &wrote, nullptr);
    if (!written || wrote == 0) {
      const DWORD code = written ? ERROR_DISK_FULL : GetLastError();
      if (error) *error = system_message(code);
      // What went in of this piece goes again: the file ends where the
      // last whole piece did.
      LARGE_INTEGER end;
      end.QuadPart = static_cast<LONGLONG>(size_);
      if (SetFilePointerEx(h, end, nullptr, FILE_BEGIN)) SetEndOfFile(h);
      return false;
    }
    p += wrote;
    left -= wrote;
  }
  size_ += bytes.size();
  return true;
}

void GrowingFile::discard() {
  if (handle_ < 0) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
  DeleteFileW(wide(part_).c_str());
}

bool GrowingFile::finish(std::string* error) {
  if (handle_ < 0) return false;
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  bool ok = FlushFileBuffers(h);
  if (!ok && error) *error = reason("cannot write", part_, GetLastError());
  if (!CloseHandle(h) && ok) {
    ok = false;
    if (error) *error = reason("cannot write", part_, GetLastError());
  }
  handle_ = -1;
  if (!ok) return false;
  if (move_over(wide(part_), wide(path_), "cannot move " + part_ + " over " + path_, error))
    return true;
  DeleteFileW(wide(part_).c_str());
  return false;
}

}  // namespace pf
