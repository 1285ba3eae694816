// SPDX-License-Identifier: MIT
#include "platform/random.h"

#include "backend/backend.h"

namespace pf {

// Zeroing the state, stepping, adding the seed and stepping again mixes the seed in, so even seed
// 0 starts from a stirred state.
void Pcg32::seed(uint64_t seed) {
  state_ = 0;
  next();
  state_ += seed;
  next();
}

uint32_t Pcg32::next() {
  const uint64_t old = state_;
  state_ = old * mult + inc;
  // The top five bits of the old state pick the rotation; `& 31` turns a rotation of 0 into a
  // shift by 0 instead of an undefined shift by 32.
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

namespace {
Pcg32 generator;
int seeded_with = 0;
}  // namespace

void seed_rnd(int seed) {
  // The back end may swap in a fixed seed, and seeded_with keeps the one really used.
  seeded_with = backend().seed_for(seed);
  generator.seed(static_cast<uint32_t>(seeded_with));
}

double rnd(double low, double high) {
  // The largest output, 2^32 - 1, gives a unit just below 1, so high itself is never returned.
  const double unit = generator.next() * (1.0 / 4294967296.0);
  return low + (high - low) * unit;
}

int rnd_seed() {
  return seeded_with;
}

void fix_rnd_seed(int seed) {
  backend().fix_seed(seed);
}

}  // namespace pf
