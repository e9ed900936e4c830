/*
 * Draws random values from one shared four-word state. nextU32 advances that state and the
 * integer, float and circle draws are built on it, so the same seed and the same order of calls
 * repeat the same results.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
// xoshiro128** seeded through splitmix64: small, fast and the same on every machine.
uint32_t state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};

uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::initState(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = splitmix(x), b = splitmix(x);
  state[0] = uint32_t(a);
  state[1] = uint32_t(a >> 32);
  state[2] = uint32_t(b);
  state[3] = uint32_t(b >> 32);
  // An all-zero state would stay zero, since the step uses only shifts, xors and rotations, and
  // every draw would be 0.
  if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

uint32_t Random::nextU32() {
  uint32_t result = rotl(state[1] * 5, 7) * 9;
  uint32_t t = state[1] << 9;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = rotl(state[3], 11);
  return result;
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  // Lemire's multiply-shift with rejection: unbiased for any span up to 2^32.
  uint64_t m = uint64_t(nextU32()) * span;
  uint32_t low = uint32_t(m);
  if (low < span) {
    // This equals 2^32 mod span: for span 6 it is 4, so a low of 0 to 3 is drawn again. It is
    // always below span, which lets the outer test skip this division.
    uint32_t threshold = uint32_t((0x100000000ull - span) % span);
    while (low < threshold) {
      m = uint64_t(nextU32()) * span;
      low = uint32_t(m);
    }
  }
  return int(int64_t(minInclusive) + int64_t(m >> 32));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 are reachable.
  return float(nextU32() >> 8) / float((1u << 24) - 1);
}

float Random::range(float minInclusive, float maxInclusive) {
  float t = value();
  // Returned directly because rounding in the formula below could miss the exact maximum.
  if (t >= 1.0f) return maxInclusive;
  return minInclusive + (maxInclusive - minInclusive) * t;
}

glm::vec2 Random::insideUnitCircle() {
  // Points outside the circle are redrawn, so the number of draws used varies.
  for (;;) {
    float x = value() * 2.0f - 1.0f, y = value() * 2.0f - 1.0f;
    if (x * x + y * y <= 1.0f) return {x, y};
  }
}

}  // namespace engine
