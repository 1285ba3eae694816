// SPDX-License-Identifier: MIT
#include "render/map_now.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pf {

void map_now(void* p, size_t bytes) {
#if defined(__linux__)
// Linux 5.14 and later; older kernels say EINVAL, which is fine.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
  constexpr uintptr_t page = 4096;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}

}  // namespace pf
