// SPDX-License-Identifier: MIT
#include "platform/folders.h"

#include <cstdio>
#include <vector>

#include "platform/files.h"
#include "platform/player_messages.h"
#include "system/os_files.h"

namespace pf {

namespace {

const char* const portable_folder = "data";

GameFolders current{true, portable_folder, portable_folder};
bool user_usable = true;

std::string in_folder(const std::string& folder, const std::string& name) {
  // The portable names stay exactly the game's own ("data\hiscore.dat").
  return folder == portable_folder ? folder + "\\" + name : folder + "/" + name;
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
  // The missing folders from the deepest one that exists down (a fresh
  // account may not have ~/.local/share yet); a network folder's own root
  // is never one to make.
  std::vector<std::string> missing;
  for (std::string at = current.user; os::path_type(at) == path_none;) {
    missing.push_back(at);
    const std::string up = os::parent_folder(at);
    if (up == at || up == ".") break;
    at = up;
  }
  for (auto f = missing.rbegin(); f != missing.rend(); ++f) {
    if (!make_folder(*f, error)) return false;
  }
  // Says so when something else than a folder stands there.
  if (!make_folder(current.user, error)) return false;
  return os::folder_writable(current.user, error);
}

GameFolders choose_game_folders(const FolderFacts& facts) {
  if (facts.data_writable) return {true, portable_folder, portable_folder};
  GameFolders f;
  f.portable = false;
  f.sounds = !facts.share.empty() ? facts.share : portable_folder;
  // Windows keeps every application's files in its roaming folder.
  if (!facts.app_data.empty()) f.user = facts.app_data + "\\Orlenvault";
  // The XDG rules ignore a relative $XDG_DATA_HOME.
  else if (!facts.xdg_data_home.empty() && facts.xdg_data_home[0] == '/')
    f.user = facts.xdg_data_home + "/orlenvault";
  else if (!facts.home.empty())
    f.user = facts.home + "/.local/share/orlenvault";
  return f;
}

void find_game_folders() {
  const FolderFacts facts = os::folder_facts(portable_folder);
  current = choose_game_folders(facts);
  user_usable = true;
  if (current.portable) return;
  std::string error;
  if (!make_user_folder(&error)) {
    user_usable = false;
    say_warning("the best score and settings will not be kept: " + error);
    return;
  }
  // A portable copy unpacked where it may not write (a read-only share, a
  // protected folder) would otherwise keep its player's files elsewhere
  // without a word, and its own data folder would seem to lose them.
  if (!facts.data_refused.empty())
    std::fprintf(stderr, "orlenvault: %s; the best score and settings are kept in %s\n",
                 facts.data_refused.c_str(), native_path(current.user).c_str());
}

void use_portable_folders() {
  current = {true, portable_folder, portable_folder};
  user_usable = true;
}

}  // namespace pf
