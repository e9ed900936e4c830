#pragma once
// Turret-like enemies: the object turns about the screen axis to point at the finder's target.
#include "enemies/AiComponents.h"
#include "enemies/AiFindEnemy.h"

class AiRotateToEnemy : public AiComponents {
  QUORK_COMPONENT(AiRotateToEnemy)
 public:
  engine::Ref<AiFindEnemy> findEnemyScript;

  template <class D>
  static void describe(D& d) {}

  void awake() override { findEnemyScript = getComponent<AiFindEnemy>(); }
  void UpdateAi() override;
};
