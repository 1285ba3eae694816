// SPDX-License-Identifier: MIT
#pragma once
// The game's one random generator.
//
// PCG32 (O'Neill's permuted congruential generator, XSH RR output, 64-bit
// state, fixed increment): small, fast and the same on every machine.
#include <cstdint>

namespace pf {

class Pcg32 {
 public:
  void seed(uint64_t seed);
  uint32_t next();

 private:
  static constexpr uint64_t mult = 6364136223846793005ULL;
  static constexpr uint64_t inc = 1442695040888963407ULL;
  uint64_t state_ = 0x853c49e6748fea9bULL;
};

// Random reals, uniform in [low, high), from one generator (PCG32, the
// "XSH RR" variant with a fixed stream) so a seed gives the same game on every
// machine. Each real uses 32 random bits: low + (high - low) * (bits / 2^32).
void seed_rnd(int seed);
double rnd(double low, double high);
// The seed the generator really got (a replay or the runner fixes it).
int rnd_seed();
// From now on seed_rnd gives the generator this seed, whatever it is asked
// for: a replay plays the recorded game's own.
void fix_rnd_seed(int seed);

}  // namespace pf
