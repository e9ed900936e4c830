#pragma once
// The host of a walking enemy's behaviours: runs every AiComponents on the object once per physics
// step, keeps the facing the behaviours look in, probes for walls at the sides and clears the
// movement wish at the end of every frame. A character that its movement has frozen (far from the
// player, at rest) runs no behaviour, so distant enemies cost no physics queries.
#include <vector>

#include "enemies/AiComponents.h"
#include "enemies/ZRNpcController.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/ZRCharacterMovement.h"

class Ai : public engine::Component {
  QUORK_COMPONENT(Ai)
 public:
  engine::LayerMask CollisionLayer;
  bool collidesLeft = false;
  bool collidesRight = false;
  engine::Ref<engine::BoxCollider2D> coll;
  engine::Ref<engine::Rigidbody2D> rb2d;
  engine::Ref<ZRNpcController> controller;
  std::vector<engine::Ref<AiComponents>> aiSystems;
  bool left = false;
  bool blockRandomMovement = false;
  bool isShooting = false;
  bool disabled = false;
  int collCounter = 0;

  // Physics steps at which the side probe runs without a wandering behaviour asking for it.
  static constexpr int SIDE_PROBE_STEPS = 20;

  template <class D>
  static void describe(D& d) {
    d.field("CollisionLayer", &Ai::CollisionLayer);
    d.field("collidesLeft", &Ai::collidesLeft);
    d.field("collidesRight", &Ai::collidesRight);
    d.field("left", &Ai::left);
    d.field("blockRandomMovement", &Ai::blockRandomMovement);
    d.field("isShooting", &Ai::isShooting);
    d.field("disabled", &Ai::disabled);
    d.field("collCounter", &Ai::collCounter);
  }

  void awake() override;
  void fixedUpdate() override;
  void lateUpdate() override;

  // The side probe: a thin strip beside each side of the box, clear of the floor.
  void collisionCheck();
  // True while the character's movement holds it frozen (far from the player and at rest).
  bool frozen() const;

 private:
  engine::Ref<ZRCharacterMovement> movement_;
};
