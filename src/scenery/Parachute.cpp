/*
 * Limits the fall of the parent's body in every physics step and destroys the parachute's own
 * object, not the load, once the vertical speed is zero.
 */
#include "scenery/Parachute.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"

QUORK_REGISTER_COMPONENT(Parachute);

void Parachute::start() {
  transform().setLocalPosition({0, 0, 0});
  randDownforce = {0, -(MIN_FALL_SPEED + engine::Random::range(0.0f, FALL_SPEED_SPREAD))};
  engine::GameObject* load = gameObject()->parent();
  rb2d = load ? load->getComponent<engine::Rigidbody2D>() : nullptr;
  // Starting with a fall speed also keeps update() from mistaking a load not yet moving for a
  // landed one.
  if (engine::Rigidbody2D* rb = rb2d.get()) rb->setVelocity(randDownforce);
}

void Parachute::fixedUpdate() {
  engine::Rigidbody2D* rb = rb2d.get();
  if (!rb) return;
  glm::vec2 v = rb->velocity();
  // Downward is negative: with a limit of -4, a speed of -5 is reset to -4 while -2 stays.
  // Sideways speed is kept.
  if (v.y < randDownforce.y) rb->setVelocity({v.x, randDownforce.y});
}

void Parachute::update() {
  engine::Rigidbody2D* rb = rb2d.get();
  // landed (or nothing to hold up)
  if (!rb || rb->velocity().y == 0) engine::Engine::instance().destroy(gameObject());
}
