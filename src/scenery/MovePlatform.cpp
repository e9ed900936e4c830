/*
 * Steers the body by velocity alone: each physics step aims it at the current target, and arrival
 * swaps the target between the two end points.
 */
#include "scenery/MovePlatform.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"

QUORK_REGISTER_COMPONENT(MovePlatform);

void MovePlatform::start() {
  rb2d = getComponent<engine::Rigidbody2D>();
  glm::vec3 p = transform().position();
  startPosition = {p.x, p.y};
  target = endPosition;
  if (engine::Rigidbody2D* rb = rb2d.get()) rb->setBodyType(engine::RigidbodyType2D::Kinematic);
}

void MovePlatform::fixedUpdate() {
  engine::Rigidbody2D* rb = rb2d.get();
  if (!rb || (startWhenTouched && !touched)) return;
  glm::vec2 d = target - rb->position();
  float len = glm::length(d);
  // `d` was measured before the swap, so this step still heads for the old target and the turn
  // follows in the next one.
  if (len <= 0.02f) target = target == endPosition ? startPosition : endPosition;
  // at the point itself there is no direction: the platform waits one step
  rb->setVelocity(len > 0 ? d / len * speed : glm::vec2(0, 0));
}

void MovePlatform::onCollisionEnter2D(const engine::Collision2D& collision) {
  // Nothing here clears the flag, so the platform keeps running after the player steps off.
  if (collision.gameObject && collision.gameObject->compareTag("Player")) touched = true;
}
