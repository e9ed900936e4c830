#pragma once
// The warning mark over an enemy that has noticed the player: it rises, then fades out and removes
// itself.
#include "engine/core/Component.h"

class ExclamationMark : public engine::Component {
  QUORK_COMPONENT(ExclamationMark)
 public:
  static constexpr float RISE_SPEED = 0.5f;   // units per second
  static constexpr float SOLID_TIME = 0.6f;   // seconds before the fading starts
  static constexpr float FADE_SPEED = 2;      // alpha per second

  template <class D>
  static void describe(D& d) {}

  void start() override;

 private:
  engine::Sequence riseAndFade();
};
