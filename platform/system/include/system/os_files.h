// SPDX-License-Identifier: MIT
#pragma once
// What the game's files and folders need from the operating system: given
// for POSIX systems (Linux, the browser) in posix/files.cpp, for Windows in
// windows/files.cpp. Paths are game paths in UTF-8
// ("data\hiscore.dat" or a path from the command line).
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/folders.h"

namespace pf::os {

// A binary stream on a plain file, opened for reading, or for writing
// (created, or cut to length 0). nullptr when the path cannot be opened or
// holds no plain file (a folder, a device, a pipe); the open never waits.
std::FILE* open_plain_file(const std::string& path, bool write);
size_t file_size(std::FILE* file);       // bytes in the file under the stream
int path_type(const std::string& path);  // path_none, path_file or path_folder

// Whether the game may make files in the folder; false with the reason.
bool folder_writable(const std::string& folder, std::string* why);

// The places that decide where the game's files go on this system.
// `portable` is the data folder beside the program.
FolderFacts folder_facts(const std::string& portable);

// The folder a path lies in ("." for a bare name), and the path made
// absolute (as it was when that fails).
std::string parent_folder(const std::string& path);
std::string absolute_path(const std::string& path);

}  // namespace pf::os
