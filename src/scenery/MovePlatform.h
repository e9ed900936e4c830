#pragma once
// A platform that shuttles between its start position and an end point on a kinematic body, for
// ever; optionally only after the player first touched it.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

class MovePlatform : public engine::Component {
  QUORK_COMPONENT(MovePlatform)
 public:
  float speed = 1;
  bool startWhenTouched = false;
  bool touched = false;
  glm::vec2 startPosition{0, 0};
  glm::vec2 endPosition{0, 0};  // world position
  engine::Ref<engine::Rigidbody2D> rb2d;
  glm::vec2 target{0, 0};

  template <class D>
  static void describe(D& d) {
    d.field("speed", &MovePlatform::speed);
    d.field("startWhenTouched", &MovePlatform::startWhenTouched);
    d.field("touched", &MovePlatform::touched);
    d.field("startPosition", &MovePlatform::startPosition);
    d.field("endPosition", &MovePlatform::endPosition);
    d.field("rb2d", &MovePlatform::rb2d);
    d.field("target", &MovePlatform::target);
  }

  void start() override;
  void fixedUpdate() override;
  void onCollisionEnter2D(const engine::Collision2D& collision) override;
};
