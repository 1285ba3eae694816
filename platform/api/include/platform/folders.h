// SPDX-License-Identifier: MIT
#pragma once
// Where the game's files live. A portable copy (a build tree, an unpacked
// folder, every headless run) keeps everything in the "data" folder beside
// the program, as it always has. An installed game reads its sounds from the
// installation's shared folder and keeps the player's files (best score,
// settings) in the player's own data folder.
#include <string>

namespace pf {

// Game paths of the shipped sound files and of the player's files:
// "data\expld.ogg" and "data\hiscore.dat" in a portable copy.
std::string sound_path(const std::string& name);
std::string user_path(const std::string& name);
// The folder of the player's files itself, as a game path ("data").
std::string user_folder();

// The folder of the player's files, made with its parents when missing;
// false with the reason when it cannot be made or written into. In an
// installed game a failure is said once at start-up and then kept quiet.
bool make_user_folder(std::string* error);
// False once an installed game has found that it cannot keep the player's
// files (the reason was said at start-up).
bool user_folder_usable();

// What decides where the files are: found on the disk and in the
// environment by find_game_folders, or given by a test.
struct FolderFacts {
  bool data_writable = false;  // "data" beside the program is a folder we may write into
  std::string data_refused;    // why a "data" that is there cannot be written into, else empty
  std::string share;           // the installation's shared folder, if it exists, else empty
  std::string xdg_data_home;   // $XDG_DATA_HOME as set, else empty
  std::string home;            // the player's home folder
  std::string app_data;        // on Windows, the player's roaming application data
};

struct GameFolders {
  bool portable = true;
  std::string sounds;  // folder, as a game path
  std::string user;
};

// The rule: a writable "data" beside the program means a portable copy.
// Otherwise the sounds come from the shared folder when there is one (else
// from a read-only "data"), and the player's files go to
// %APPDATA%\Orlenvault on Windows, elsewhere $XDG_DATA_HOME/orlenvault, or
// ~/.local/share/orlenvault when that is unset or not an absolute path.
GameFolders choose_game_folders(const FolderFacts& facts);

// Looks at the program's folder (the current directory) and the
// environment, applies the rule, and in an installed game makes the
// player's folder (one line on stderr if it cannot). Called once by the
// real program at start-up.
void find_game_folders();
// Everything in "data" of the current directory (the headless runner, tests).
void use_portable_folders();

}  // namespace pf
