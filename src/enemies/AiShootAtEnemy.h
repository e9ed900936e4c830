#pragma once
// Shooting in bursts: when the target is straight in the sight line, an exclamation mark warns,
// and after exclamationCooldown the enemy asks its controller to shoot every shootCooldown seconds
// for shootDuration seconds. A new burst needs notShootDuration after the last one ended.
#include "enemies/Ai.h"
#include "enemies/AiComponents.h"
#include "enemies/AiFindEnemy.h"

class AiShootAtEnemy : public AiComponents {
  QUORK_COMPONENT(AiShootAtEnemy)
 public:
  float shootCooldown = 0;
  bool shoot360 = false;
  float lastShot = 0;
  engine::Ref<AiFindEnemy> findEnemyScript;
  glm::vec2 shootDirection{0};
  float shootDuration = 0;
  float notShootDuration = 0;
  float exclamationCooldown = 0;
  float relativeEyePosition = 0.5f;
  bool isShooting = false;
  engine::TemplateRef exclamationMark;
  engine::Ref<Ai> ai;

  template <class D>
  static void describe(D& d) {
    d.field("shootCooldown", &AiShootAtEnemy::shootCooldown);
    d.field("shoot360", &AiShootAtEnemy::shoot360);
    d.field("lastShot", &AiShootAtEnemy::lastShot);
    d.field("shootDirection", &AiShootAtEnemy::shootDirection);
    d.field("shootDuration", &AiShootAtEnemy::shootDuration);
    d.field("notShootDuration", &AiShootAtEnemy::notShootDuration);
    d.field("exclamationCooldown", &AiShootAtEnemy::exclamationCooldown);
    d.field("relativeEyePosition", &AiShootAtEnemy::relativeEyePosition);
    d.field("isShooting", &AiShootAtEnemy::isShooting);
    d.field("exclamationMark", &AiShootAtEnemy::exclamationMark);
    d.op("StartShooting", &AiShootAtEnemy::StartShooting);
  }

  void awake() override;
  void UpdateAi() override;

 private:
  void StartShooting();
  void StopShooting();
  engine::Sequence burst();
};
