// SPDX-License-Identifier: MIT
// A windowed program has no console: started from Explorer it opens none.
// Started from a console (cmd, PowerShell), it writes --help, --version and
// its messages there. Output a script redirected to a file or a pipe stays
// where it was sent.
#include <windows.h>

#include <cstdio>

namespace {

bool has_output(DWORD which) {
  const HANDLE h = GetStdHandle(which);
  return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

struct ParentConsole {
  ParentConsole() {
    const bool out = has_output(STD_OUTPUT_HANDLE), err = has_output(STD_ERROR_HANDLE);
    if (out && err) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (!out && std::freopen("CONOUT$", "w", stdout)) std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!err && std::freopen("CONOUT$", "w", stderr)) std::setvbuf(stderr, nullptr, _IONBF, 0);
  }
};

// Before main(), so that nothing is written before it.
const ParentConsole parent_console;

}  // namespace
