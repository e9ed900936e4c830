#pragma once
// The shield in front of a shield man's body: a trigger that shoves the player away from the body.
#include "engine/core/Component.h"
#include "engine/physics/Collider2D.h"

class AIShieldman : public engine::Component {
  QUORK_COMPONENT(AIShieldman)
 public:
  glm::vec2 knockbackForce{0};

  template <class D>
  static void describe(D& d) {
    d.field("knockbackForce", &AIShieldman::knockbackForce);
  }

  void onTriggerEnter2D(engine::Collider2D* other) override;
};
