/*
 * Launches and steers rockets through their rigidbody. The homing kind runs two sequences in turn:
 * awake pushes it along its right axis and starts search, which rescans until a target is visible,
 * halts the rocket and hands over to approach. The arcing kind has no target and just turns to its
 * velocity each frame.
 */
#include "combat/Missile.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"

using engine::Engine;
using engine::GameObject;

namespace {
void turnTo(engine::Transform& t, glm::vec2 d) {
  // A vector this short has no usable direction, so the old rotation stays.
  if (glm::length(d) < 1e-6f) return;
  // The right axis is the nose: a direction of (0, 1) turns the rocket by 90 degrees.
  t.setRotation(glm::angleAxis(std::atan2(d.y, d.x), glm::vec3(0, 0, 1)));
}
}  // namespace

void Missile::awake() { rb2d = getComponent<engine::Rigidbody2D>(); }

void AutoMissile::awake() {
  Missile::awake();
  Engine& eng = Engine::instance();
  huntedTag_ = friendly ? "Enemy" : "Player";
  targetOverlap = eng.maskFromNames({huntedTag_});
  // Walls and movable objects are in the ray mask so that they can block the view of a target.
  targetRayTrace = eng.maskFromNames({huntedTag_, "StaticCollision", "DynamicCollision"});
  if (rb2d) {
    glm::vec3 r = transform().right();
    rb2d->addForce(glm::vec2(r.x, r.y) * speed, engine::ForceMode2D::Impulse);
  }
  startSequence(search());
}

GameObject* AutoMissile::findTarget() const {
  glm::vec3 p3 = transform().position();
  glm::vec2 p(p3.x, p3.y);
  for (auto* c : engine::Physics2D::overlapCircleAll(p, targetRadius, targetOverlap)) {
    GameObject* o = c->gameObject();
    if (!o->compareTag(huntedTag_)) continue;
    glm::vec3 cp = c->transform().position();
    glm::vec2 dir = glm::vec2(cp.x, cp.y) - p;
    auto hit = engine::Physics2D::raycast(p + glm::vec2(0, AIM_HEIGHT), dir, targetRadius, targetRayTrace);
    // The candidate counts only if it is the first thing the ray meets.
    if (hit && hit.gameObject() == o) return o;
  }
  return nullptr;
}

engine::Sequence AutoMissile::search() {
  while (!target) {
    if (GameObject* t = findTarget()) {
      target = t;
      break;
    }
    co_await engine::wait(SEARCH_INTERVAL);
  }
  // The launch speed is dropped so that only the steering pushes decide the flight from here.
  if (rb2d) rb2d->setVelocity({0, 0});
  startSequence(approach());
}

engine::Sequence AutoMissile::approach() {
  for (;;) {
    GameObject* t = target.get();
    if (!t) break;
    glm::vec3 me = transform().position(), tp = t->transform().position();
    // Steering ends within this distance, and the rocket flies on with the velocity it has.
    if (glm::length(glm::vec2(tp - me)) <= ARRIVAL_DISTANCE) break;
    glm::vec2 aim(tp.x, tp.y + AIM_HEIGHT);
    glm::vec2 d = aim - glm::vec2(me.x, me.y);
    if (glm::length(d) > 1e-6f) d = glm::normalize(d);
    turnTo(transform(), d);
    // At speed 10 this is an impulse of 0.5 a frame, added to the present motion, so the rocket
    // curves towards its target.
    if (rb2d) rb2d->addForce(d * speed * STEER_FACTOR, engine::ForceMode2D::Impulse);
    co_await engine::nextFrame();
  }
}

void Bogenrakete::awake() { rb2d = getComponent<engine::Rigidbody2D>(); }
void Bogenrakete::update() {
  if (rb2d) turnTo(transform(), rb2d->velocity());
}
