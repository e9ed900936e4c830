#pragma once
// What combat does to a character's movement: stuns and the capped tuning values. The movement
// component installs these when it is built; until then a stun changes nothing and the tuning values
// read as the movement defaults.
#include <functional>

#include "player/ZRCharacterMovement.h"

struct CharacterEffects {
  static inline std::function<void(ZRCharacterMovement&, float seconds)> stun;
  static inline std::function<float(ZRCharacterMovement&)> maxSpeed;
  static inline std::function<void(ZRCharacterMovement&, float)> setMaxSpeed;  // stores min(cap, value)
  static inline std::function<void(ZRCharacterMovement&, float)> setJumpStrength;

  static void Stun(ZRCharacterMovement* m, float seconds) {
    if (m && stun) stun(*m, seconds);
  }
  // The camera shake of the level camera, when there is one.
  static void shakeCamera(float power, float duration, float powerDecay);
};
