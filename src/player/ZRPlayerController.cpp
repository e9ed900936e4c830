/*
 * Passes each question on to the shared input object at the moment it is asked and caches no
 * answer. Only the horizontal one adds logic: the `canMove` lock and the facing flag.
 */
#include "player/ZRPlayerController.h"

#include "combat/Death.h"
#include "player/ZRInput.h"

void ZRPlayerController::start() {
  ZRCharacterController::start();
  if (Death* death = getComponent<Death>())
    deathConnection_ = death->DeathEvent.connect([](Death*, const DeathEventArgs&) { ZRInput::enabled = false; });
}

float ZRPlayerController::updateHorizontalMovement() {
  if (!canMove) return 0;
  float a = ZRInput::getInstance()->getForwardAcceleration();
  // Zero input matches neither case, so a character that stops keeps its facing; a locked one has
  // already returned and does not turn.
  if ((a > 0 && left) || (a < 0 && !left)) left = !left;
  return a;
}

bool ZRPlayerController::wantsJump() { return ZRInput::getInstance()->jump(); }
bool ZRPlayerController::shouldShoot() { return ZRInput::getInstance()->shoot(); }
bool ZRPlayerController::wantUseItem() { return ZRInput::getInstance()->item(); }
bool ZRPlayerController::wantSwitchWeapon() { return ZRInput::getInstance()->switchWeapon(); }
