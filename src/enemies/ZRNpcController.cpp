/*
 * Turns AI commands into the stored wishes that the base character controller reads through the
 * overrides in the header. It also remembers the facing, drops the one-frame requests and forwards
 * hits to OnHit while enabled.
 */
#include "enemies/ZRNpcController.h"

#include "engine/core/Engine.h"

void ZRNpcController::move(float n) {
  if (canMove) horizontalMovement = n;
}

void ZRNpcController::moveForSeconds(float direction, float time) {
  if (canMove) horizontalMovement = direction;
  // Scheduled by name, even when canMove is false and the new direction was ignored.
  invoke("resetMovement", time);
}

void ZRNpcController::turnAround() {
  // left follows the last non-zero movement, so a standing character also turns: after walking at
  // -1 it gets +1.
  if (canMove) horizontalMovement = left ? 1.0f : -1.0f;
}

void ZRNpcController::spawnExclamationMark() {
  if (engine::GameObject* mark = exclamationMark.get())
    engine::Engine::instance().instantiate(mark, transform().position() + glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0));
}

void ZRNpcController::onEnable() {
  hitComp = getComponent<Hitpoints>();
  if (Hitpoints* hp = hitComp.get())
    hitConnection_ = hp->HitEvent.connect([this](Hitpoints* s, const HitpointsEventArgs& a) { OnHit(s, a); });
}

void ZRNpcController::onDisable() { hitConnection_.disconnect(); }

void ZRNpcController::start() { ZRCharacterController::start(); }

void ZRNpcController::update() {
  ZRCharacterController::update();
  if (horizontalMovement != 0) left = horizontalMovement < 0;
  // Cleared after the base update, so a request made earlier in the frame is still set while the
  // base runs.
  shoot = false;
}

void ZRNpcController::lateUpdate() { jump = false; }
