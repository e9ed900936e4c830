#pragma once
// What combat does to a character's movement: stuns and the capped tuning values. The movement
// component installs these when it is built; until then a stun changes nothing and the tuning values
// read as the movement defaults.
#include "game/Seams.h"
#include "player/ZRCharacterMovement.h"

struct CharacterEffects {
  static inline Hook<void(ZRCharacterMovement&, float seconds)> stun{"CharacterEffects::stun"};
  static inline Hook<float(ZRCharacterMovement&)> maxSpeed{"CharacterEffects::maxSpeed"};
  // stores min(cap, value)
  static inline Hook<void(ZRCharacterMovement&, float)> setMaxSpeed{"CharacterEffects::setMaxSpeed"};
  static inline Hook<void(ZRCharacterMovement&, float)> setJumpStrength{"CharacterEffects::setJumpStrength"};

  static void Stun(ZRCharacterMovement* m, float seconds) {
    if (m && stun) stun(*m, seconds);
  }
  // The camera shake of the level camera, when there is one.
  static void shakeCamera(float power, float duration, float powerDecay);
};
