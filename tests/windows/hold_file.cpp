// SPDX-License-Identifier: MIT
// A test tool of the Windows build, never shipped: holds a file open the way
// another program may (an editor, a backup tool), sharing it with nobody,
// until it is ended. Says "held" once it holds the file.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: orlenvault-hold-file-test FILE\n", stderr);
    return 2;
  }
  const HANDLE h = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "cannot hold %s: error %lu\n", argv[1], GetLastError());
    return 1;
  }
  std::puts("held");
  std::fflush(stdout);
  Sleep(INFINITE);
  return 0;
}
