#pragma once
// The knife man's behaviour: runs at its target, stabs once within reach (measured between the two
// bodies), then runs away for runAwayDuration before attacking again. While running away it ignores
// the player unless shot.
#include <cstdint>

#include "enemies/AiComponents.h"
#include "engine/core/Reflect.h"

class AiFindEnemy;

class AiKnifeman : public AiComponents {
  QUORK_COMPONENT(AiKnifeman)
 public:
  enum class State : int32_t { RUNNING = 0, ATTACKING = 1 };

  engine::Ref<AiFindEnemy> findEnemyScript;
  engine::TemplateRef exclamationMark;
  State state = State::ATTACKING;
  float runAwayDuration = 0;
  int otherDirection = 1;
  bool first = true;

  // How far apart the two bodies may be (between their facing sides) for a stab: the knife reaches
  // this far past the knife man's front.
  static constexpr float STAB_REACH = 0.8f;

  template <class D>
  static void describe(D& d) {
    d.field("exclamationMark", &AiKnifeman::exclamationMark);
    d.field("state", &AiKnifeman::state);
    d.field("runAwayDuration", &AiKnifeman::runAwayDuration);
    d.field("otherDirection", &AiKnifeman::otherDirection);
    d.field("first", &AiKnifeman::first);
  }

  void awake() override;
  void UpdateAi() override;

 private:
  engine::Sequence runAway();
  // The horizontal gap between the knife man's body and the target's (centre distance without bodies).
  float gapTo(engine::GameObject& target) const;
};

template <>
struct engine::EnumNames<AiKnifeman::State> {
  static constexpr EnumEntry entries[] = {{"RUNNING", 0}, {"ATTACKING", 1}};
};
