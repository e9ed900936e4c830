#pragma once
// Stationary grenade man: throws one grenade when the "task" flag of a sighting goes off again.
#include "enemies/AIStanding.h"

class AIStandingGrenademan : public AIStanding {
  QUORK_COMPONENT(AIStandingGrenademan)
 public:
  engine::TemplateRef grenadeToThrow;
  float throwableTorque = 40;

  template <class D>
  static void describe(D& d) {
    AIStanding::describe(d);
    d.field("grenadeToThrow", &AIStandingGrenademan::grenadeToThrow);
    d.field("throwableTorque", &AIStandingGrenademan::throwableTorque);
  }

  void doTask() override {}

 protected:
  void resetAnimatorTask() override;
};
