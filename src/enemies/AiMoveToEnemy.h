#pragma once
// Approach: faces the finder's target and closes in until within minApproachDistance horizontally.
#include "enemies/Ai.h"
#include "enemies/AiComponents.h"
#include "enemies/AiFindEnemy.h"

class AiMoveToEnemy : public AiComponents {
  QUORK_COMPONENT(AiMoveToEnemy)
 public:
  int minApproachDistance = 0;
  engine::Ref<AiFindEnemy> findEnemyScript;
  engine::Ref<Ai> ai;

  template <class D>
  static void describe(D& d) {
    d.field("minApproachDistance", &AiMoveToEnemy::minApproachDistance);
  }

  void awake() override;
  void UpdateAi() override;
};
