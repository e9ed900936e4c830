#pragma once
// Feeds a character's animation state machine from its movement: running, jumping and the height of
// the last fall. A parameter whose name is empty is not driven. AnimatorReference fires a named
// trigger on an animator elsewhere in the scene (bound to animation and interface events).
#include <cfloat>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/ZRCharacterMovement.h"

class CharacterAnimations : public engine::Component {
  QUORK_COMPONENT(CharacterAnimations)
 public:
  std::string state_name_idle;
  std::string state_name_running;
  std::string state_name_jumping;
  std::string state_name_fallHeight;
  std::string state_name_isNoclip;
  engine::Ref<engine::Animator> anim;
  engine::Ref<ZRCharacterMovement> charMovement;
  engine::Ref<engine::Rigidbody2D> rb2d;
  float jumpHeightMax = -FLT_MAX;  // highest y of the current fall; the lowest float between falls

  // Parameters past the machine's own: climbing and swimming, driven from the movement state.
  std::string state_name_climbing;
  std::string state_name_swimming;

  template <class D>
  static void describe(D& d) {
    d.field("state_name_idle", &CharacterAnimations::state_name_idle);
    d.field("state_name_running", &CharacterAnimations::state_name_running);
    d.field("state_name_jumping", &CharacterAnimations::state_name_jumping);
    d.field("state_name_fallHeight", &CharacterAnimations::state_name_fallHeight);
    d.field("state_name_isNoclip", &CharacterAnimations::state_name_isNoclip);
    d.field("anim", &CharacterAnimations::anim);
    d.field("charMovement", &CharacterAnimations::charMovement);
    d.field("rb2d", &CharacterAnimations::rb2d);
    d.field("jumpHeightMax", &CharacterAnimations::jumpHeightMax);
    d.field("state_name_climbing", &CharacterAnimations::state_name_climbing);
    d.field("state_name_swimming", &CharacterAnimations::state_name_swimming);
  }

  void start() override;
  void update() override;
};

class AnimatorReference : public engine::Component {
  QUORK_COMPONENT(AnimatorReference)
 public:
  engine::Ref<engine::Animator> animator;

  template <class D>
  static void describe(D& d) {
    d.field("animator", &AnimatorReference::animator);
    d.op("triggerAnimator", &AnimatorReference::triggerAnimator);
  }

  void triggerAnimator(const std::string& name) {
    if (engine::Animator* a = animator.get()) a->setTrigger(name);
  }
};
