#pragma once
// The player's character controller: its answers come from the process-wide input, and it turns the
// character the moment input points the other way. When the character dies, player input is switched
// off: nobody steers any more.
#include "engine/core/Signal.h"
#include "player/ZRCharacterController.h"

class ZRPlayerController : public ZRCharacterController {
  QUORK_COMPONENT(ZRPlayerController)
 public:
  template <class D>
  static void describe(D& d) {
    ZRCharacterController::describe(d);
  }

  float updateHorizontalMovement() override;
  bool wantsJump() override;
  bool shouldShoot() override;
  bool wantUseItem() override;
  bool wantSwitchWeapon() override;
  // The set-up of every controller, then the watch on the character's death.
  void start() override;

 private:
  engine::ScopedConnection deathConnection_;
};
