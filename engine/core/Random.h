#pragma once
// One seedable generator for the whole game. Integer ranges exclude the top, float ranges include
// both ends, so a float draw can return exactly its minimum and its maximum.
#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {

class Random {
 public:
  static void initState(uint64_t seed);
  static int range(int minInclusive, int maxExclusive);  // returns min when max <= min
  static float range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static glm::vec2 insideUnitCircle();
  static uint32_t nextU32();
};

}  // namespace engine
