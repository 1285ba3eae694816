// SPDX-License-Identifier: MIT
#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace pf {

namespace {

// Relative to the current folder, so it depends on where the program was started or moved to; in
// the portable layout sounds and user files share it.
const char* const portable_folder = "data";
// Beside the program's folder in an installation: <prefix>/games/orlenvault
// reads <prefix>/share/games/orlenvault, wherever the prefix was moved.
const char* const installed_share = "../share/games/orlenvault";

// Starts portable until find_game_folders or use_portable_folders sets it.
GameFolders current{true, portable_folder, portable_folder};
bool user_usable = true;

// For example, ("data", "hiscore.dat") gives "data\hiscore.dat"; any other folder gets
// "folder/name". native_path turns the backslash into '/' before the file calls.
std::string in_folder(const std::string& folder, const std::string& name) {
  // The portable names stay exactly the game's own ("data\hiscore.dat").
  return folder == portable_folder ? folder + "\\" + name : folder + "/" + name;
}

// An empty result leaves choose_game_folders without a home, so make_user_folder reports there is
// no home folder.
std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "";
}

std::string absolute(const std::string& path) {
  char resolved[PATH_MAX];
  // When realpath fails, the path is returned as given.
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

std::string sound_path(const std::string& name) {
  return in_folder(current.sounds, name);
}

std::string user_path(const std::string& name) {
  return in_folder(current.user, name);
}

std::string user_folder() {
  return current.user;
}

bool user_folder_usable() {
  return user_usable;
}

bool make_user_folder(std::string* error) {
  if (current.user.empty()) {
    if (error) *error = "no home folder to keep them in";
    return false;
  }
  if (current.portable) return make_folder(current.user, error);
  // Each missing parent in turn: ~/.local/share may not exist yet.
  for (size_t slash = current.user.find('/', 1); slash != std::string::npos;
       slash = current.user.find('/', slash + 1)) {
    // For "/home/u/.local/share/orlenvault" the search starts past the leading '/', giving
    // "/home", "/home/u", "/home/u/.local" and "/home/u/.local/share" in turn.
    const std::string parent = current.user.substr(0, slash);
    if (file_type(parent) == path_none && !make_folder(parent, error)) return false;
  }
  if (!make_folder(current.user, error)) return false;
  // make_folder also succeeds on a folder that already exists, which may still refuse writes or
  // entry.
  if (::access(current.user.c_str(), W_OK | X_OK) != 0) {
    if (error) *error = "cannot write into " + current.user + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

GameFolders choose_game_folders(const FolderFacts& facts) {
  // A writable data folder wins outright; only otherwise are the share and home folders used.
  if (facts.data_writable) return {true, portable_folder, portable_folder};
  GameFolders f;
  f.portable = false;
  f.sounds = !facts.share.empty() ? facts.share : portable_folder;
  // The XDG rules ignore a relative $XDG_DATA_HOME.
  if (!facts.xdg_data_home.empty() && facts.xdg_data_home[0] == '/')
    f.user = facts.xdg_data_home + "/orlenvault";
  else if (!facts.home.empty())
    f.user = facts.home + "/.local/share/orlenvault";
  // With neither an absolute XDG_DATA_HOME nor a home, user stays empty.
  return f;
}

void find_game_folders() {
  FolderFacts facts;
  facts.data_writable =
      file_type(portable_folder) == path_folder && ::access(portable_folder, W_OK | X_OK) == 0;
  if (file_type(installed_share) == path_folder) facts.share = absolute(installed_share);
  if (const char* xdg = std::getenv("XDG_DATA_HOME")) facts.xdg_data_home = xdg;
  facts.home = home_folder();
  current = choose_game_folders(facts);
  // Reset first, so a repeated call does not keep an earlier failure.
  user_usable = true;
  if (current.portable) return;
  std::string error;
  if (!make_user_folder(&error)) {
    user_usable = false;
    std::fprintf(stderr, "orlenvault: the best score and settings will not be kept: %s\n",
                 error.c_str());
  }
}

void use_portable_folders() {
  current = {true, portable_folder, portable_folder};
  user_usable = true;
}

}  // namespace pf
