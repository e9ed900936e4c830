#pragma once
// The destructible cage around hostages: when it dies every hostage inside escapes.
#include "combat/Death.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

class HostageCage : public engine::Component {
  QUORK_COMPONENT(HostageCage)
 public:
  engine::Ref<Death> deathComponent;

  template <class D>
  static void describe(D& d) {}

  void awake() override;
  void start() override;
  void onDisable() override { deathConnection_.disconnect(); }
  void FreeHostages(Death* sender, const DeathEventArgs& args);

 private:
  engine::ScopedConnection deathConnection_;
};
