// SPDX-License-Identifier: MIT
#pragma once
// A property a fuzz target holds: when it breaks, the condition is named and
// the run stops, so libFuzzer keeps the input and the suite's run fails.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(cond)                                                               \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)
