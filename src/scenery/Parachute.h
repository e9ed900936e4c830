#pragma once
// A parachute on a falling object (its child): it holds the fall to a steady speed, drawn once between 3
// and 6 units a second, and goes when its load has come to rest.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Rigidbody2D.h"

class Parachute : public engine::Component {
  QUORK_COMPONENT(Parachute)
 public:
  static constexpr float MIN_FALL_SPEED = 3;
  static constexpr float FALL_SPEED_SPREAD = 3;

  engine::Ref<engine::Rigidbody2D> rb2d;  // the load's body
  glm::vec2 randDownforce{0};             // (0, -fall speed)

  template <class D>
  static void describe(D& d) {
    d.field("randDownforce", &Parachute::randDownforce);
  }

  void start() override;
  void fixedUpdate() override;
  void update() override;
};
