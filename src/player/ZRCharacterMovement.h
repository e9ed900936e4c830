#pragma once
// Platformer movement of a character. So far only its identity and the time spent under water, which
// the hitpoints read for breath damage.
#include "engine/core/Component.h"

class ZRCharacterMovement : public engine::Component {
  QUORK_COMPONENT(ZRCharacterMovement)
 public:
  float timeUnderWater = 0;  // seconds the character has been under water; 0 when it is not

  template <class D>
  static void describe(D& d) {
    d.field("timeUnderWater", &ZRCharacterMovement::timeUnderWater);
  }
};
