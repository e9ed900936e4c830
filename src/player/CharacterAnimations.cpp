/*
 * Each frame this turns the movement's physics state and the body's velocity into animator
 * parameters. start() fills only the references left unset, and update() does nothing unless all
 * three resolve. Running and jumping are cleared first and then raised by the state that applies,
 * while the fall height is sent once, on the first update after a fall.
 */
#include "player/CharacterAnimations.h"

#include <cmath>

#include "engine/core/GameObject.h"

using PS = ZRCharacterMovement::PHYS_STATE;

void CharacterAnimations::start() {
  if (!anim) anim = getComponentInChildren<engine::Animator>();
  if (!charMovement) charMovement = getComponent<ZRCharacterMovement>();
  if (!rb2d) rb2d = getComponent<engine::Rigidbody2D>();
}

void CharacterAnimations::update() {
  engine::Animator* a = anim.get();
  ZRCharacterMovement* m = charMovement.get();
  engine::Rigidbody2D* rb = rb2d.get();
  if (!a || !m || !rb) return;
  auto setBool = [a](const std::string& name, bool v) {
    if (!name.empty()) a->setBool(name, v);
  };
  setBool(state_name_jumping, false);
  setBool(state_name_running, false);
  glm::vec2 v = rb->velocity();
  if (m->physicsState == PS::PHYS_Platform) {
    float platformX = m->currentPlatform ? m->currentPlatform->velocity().x : 0;
    if (std::fabs(v.x) - std::fabs(platformX) > 0.1f) setBool(state_name_running, true);
  } else if (m->physicsState == PS::PHYS_Walking) {
    if (std::fabs(v.x) > 0.1f) setBool(state_name_running, true);
  } else if (m->physicsState == PS::PHYS_Falling) {
    setBool(state_name_jumping, true);
  }
  setBool(state_name_climbing, m->physicsState == PS::PHYS_Ladder);
  setBool(state_name_swimming, m->physicsState == PS::PHYS_Water);

  float y = transform().position().y;
  if (m->physicsState == PS::PHYS_Falling) {
    jumpHeightMax = std::max(jumpHeightMax, y);
  } else if (jumpHeightMax != -FLT_MAX) {
    // A fall that peaked at y = 7 and ended at y = 3 sends 4. The peak is then reset, so later
    // frames on the ground send nothing.
    if (!state_name_fallHeight.empty()) a->setFloat(state_name_fallHeight, jumpHeightMax - y);
    jumpHeightMax = -FLT_MAX;
  }
}
