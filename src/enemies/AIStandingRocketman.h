#pragma once
// Stationary rocket man: one rocket lobbed toward the player at every sighting.
#include "enemies/AIStanding.h"

class AIStandingRocketman : public AIStanding {
  QUORK_COMPONENT(AIStandingRocketman)
 public:
  engine::TemplateRef rocketToShoot;
  glm::vec3 rocketSpawnOffset{0};

  template <class D>
  static void describe(D& d) {
    AIStanding::describe(d);
    d.field("rocketToShoot", &AIStandingRocketman::rocketToShoot);
    d.field("rocketSpawnOffset", &AIStandingRocketman::rocketSpawnOffset);
  }

  void doTask() override;
};
