#pragma once
// Target finding of a walking enemy: every checkCoolDown seconds it looks for the player inside
// targetRadius along a sight ray, keeps a found target while it stays roughly in reach, and takes
// the player as its target at once when a player bullet hits it.
#include "combat/Hitpoints.h"
#include "enemies/Ai.h"
#include "enemies/AiComponents.h"
#include "engine/core/Signal.h"

class AiKnifeman;

class AiFindEnemy : public AiComponents {
  QUORK_COMPONENT(AiFindEnemy)
 public:
  float targetRadius = 0;
  engine::LayerMask targetRayCastLayers;
  engine::Ref<engine::GameObject> target;
  engine::Ref<Ai> ai;
  engine::Ref<Hitpoints> hp;
  engine::Ref<AiKnifeman> knifeMan;
  bool fov180 = false;
  float checkCoolDown = 0.5f;
  float lastCheck = 0;

  // Height of the eye above the position, and the extra reach of the sight ray that keeps a target.
  static constexpr float EYE_HEIGHT = 0.5f;
  static constexpr float KEEP_RAY_EXTRA = 1;
  static constexpr float KEEP_HEIGHT_BEHIND_COVER = 4;
  static constexpr float KEEP_DISTANCE_EXTRA = 3;

  template <class D>
  static void describe(D& d) {
    d.field("targetRadius", &AiFindEnemy::targetRadius);
    d.field("targetRayCastLayers", &AiFindEnemy::targetRayCastLayers);
    d.field("target", &AiFindEnemy::target);
    d.field("fov180", &AiFindEnemy::fov180);
    d.field("checkCoolDown", &AiFindEnemy::checkCoolDown);
    d.field("lastCheck", &AiFindEnemy::lastCheck);
  }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void UpdateAi() override;
  void Hp_HitEvent(Hitpoints* sender, const HitpointsEventArgs& args);

 private:
  engine::ScopedConnection hitConnection_;
};
