/*
 * Lets AI code steer a character through the same controller base that the player's side uses.
 * Commands such as move, Jump and Shoot only store a wish; the overridden query methods hand those
 * wishes to the base class when it asks. The gates canMove and canShoot are applied when a wish is
 * stored, not when it is read.
 */
#pragma once
// The character controller of enemies and hostages: the five wishes are plain fields that AI code
// writes. Shoot and jump are one-frame requests; the movement wish is cleared by the AI host after
// every frame.
#include "combat/Hitpoints.h"
#include "engine/core/Signal.h"
#include "player/ZRCharacterController.h"

class ZRNpcController : public ZRCharacterController {
  QUORK_COMPONENT(ZRNpcController)
 public:
  float horizontalMovement = 0;
  bool jump = false;
  bool shoot = false;
  bool useItem = false;
  bool switchWeapon = false;
  // Checked by the two Shoot methods only; a direct write to shoot bypasses it.
  bool canShoot = true;
  engine::Ref<Hitpoints> hitComp;
  engine::TemplateRef exclamationMark;

  ZRNpcController() {
    canMove = true;
    viewDistance = 8;
  }
  template <class D>
  static void describe(D& d) {
    ZRCharacterController::describe(d);
    d.field("horizontalMovement", &ZRNpcController::horizontalMovement);
    d.field("jump", &ZRNpcController::jump);
    d.field("shoot", &ZRNpcController::shoot);
    d.field("useItem", &ZRNpcController::useItem);
    d.field("switchWeapon", &ZRNpcController::switchWeapon);
    d.field("canShoot", &ZRNpcController::canShoot);
    d.field("hitComp", &ZRNpcController::hitComp);
    d.field("exclamationMark", &ZRNpcController::exclamationMark);
    // moveForSeconds schedules this operation by the same string, so the two names have to change
    // together.
    d.op("resetMovement", &ZRNpcController::resetMovement);
    d.op("spawnExclamationMark", &ZRNpcController::spawnExclamationMark);
    d.op("Jump", &ZRNpcController::Jump);
    d.op("Item", &ZRNpcController::Item);
    d.op("DontShoot", &ZRNpcController::DontShoot);
    d.op("turnAround", &ZRNpcController::turnAround);
  }

  void move(float n);
  void moveForSeconds(float direction, float time);
  void resetMovement() { horizontalMovement = 0; }
  void turnAround();
  void Jump() { jump = true; }
  void Item() { useItem = true; }
  void Shoot() {
    if (canShoot) shoot = true;
  }
  // With canShoot off, a false is ignored as well; DontShoot clears the request regardless.
  void Shoot(bool value) {
    if (canShoot) shoot = value;
  }
  void DontShoot() { shoot = false; }
  void spawnExclamationMark();

  void update() override;
  float updateHorizontalMovement() override { return horizontalMovement; }
  bool wantsJump() override { return jump; }
  bool shouldShoot() override { return shoot; }
  bool wantUseItem() override { return useItem; }
  bool wantSwitchWeapon() override { return switchWeapon; }
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 protected:
  // Hook for derived controllers: called for the HitEvent of the object's own Hitpoints between
  // onEnable and onDisable. The base reaction is to do nothing.
  virtual void OnHit(Hitpoints* sender, const HitpointsEventArgs& args) {}

 private:
  engine::ScopedConnection hitConnection_;
};
