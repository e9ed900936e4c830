#pragma once
// Stationary fat man: fires volleys with its character's primary weapon while the player is near,
// turning to the other side between volleys (a half turn about its vertical axis, so its rifle fires
// the other way too); it needs no sight line.
#include "enemies/AIStanding.h"
#include "player/ZRCharacterController.h"

class AIStandingFatman : public AIStanding {
  QUORK_COMPONENT(AIStandingFatman)
 public:
  float shootInterval = 0;
  float shootTime = 0;
  float shootDistance = 8;
  engine::Ref<ZRCharacterController> zrCharContr;

  static constexpr float TURN_PAUSE = 0.85f;

  template <class D>
  static void describe(D& d) {
    AIStanding::describe(d);
    d.field("shootInterval", &AIStandingFatman::shootInterval);
    d.field("shootTime", &AIStandingFatman::shootTime);
    d.field("shootDistance", &AIStandingFatman::shootDistance);
  }

  void start() override;
  void doTask() override {}
  // Faces the other side.
  void turnAround();

 private:
  engine::Sequence volleys();
};
