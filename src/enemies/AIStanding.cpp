/*
 * Runs the sight check that the standing enemies share. onEnable starts the checks() coroutine,
 * which calls checkSeesPlayer after each interval; a sighting sets the animation flag, turns the
 * enemy, shows the mark and ends in the subclass's doTask. The player found is kept in
 * playerTransform, which attacks read later, and disabling stops the loop.
 */
#include "enemies/AIStanding.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ZRGameHandler.h"

engine::GameObject* AIStanding::currentPlayer() {
  // A running handler without a player yields null; the tag search is not tried then.
  if (ZRGameHandler* h = ZRGameHandler::instance) return h->player ? h->player->gameObject() : nullptr;
  return engine::Engine::instance().findWithTag("Player");
}

void AIStanding::onEnable() {
  animator = getComponent<engine::Animator>();
  startSequence(checks());
  // An interval of 2 s becomes 2 to 2.6 s, which keeps enemies with equal settings from checking
  // in step.
  rayCastCheckIntervall += engine::Random::range(0.0f, INTERVAL_JITTER * rayCastCheckIntervall);
}

void AIStanding::onDisable() { stopAllSequences(); }

engine::Sequence AIStanding::checks() {
  if (disabled) co_return;
  // The random delay applies to the first enable only, since started stays set.
  if (!started) {
    started = true;
    co_await engine::wait(engine::Random::range(0.0f, MAX_START_DELAY));
  }
  for (;;) {
    // An interval of zero switches the checks off; looping on it would check without a pause.
    if (rayCastCheckIntervall == 0) co_return;
    co_await engine::wait(rayCastCheckIntervall);
    checkSeesPlayer();
  }
}

glm::vec3 AIStanding::getEyePosition() const { return transform().transformPoint(relativeEyePosition); }

float AIStanding::facingScale() const { return transform().transformVector({1, 0, 0}).x < 0 ? -1.0f : 1.0f; }

void AIStanding::checkSeesPlayer() { seesPlayerCheck(false); }

void AIStanding::seesPlayerCheck(bool turnByRotation) {
  engine::GameObject* player = currentPlayer();
  if (!player) return;
  // Stored before the distance test, so it is set even when the player is out of range.
  playerTransform = player;
  glm::vec3 p = player->transform().position();
  glm::vec3 self = transform().position();
  glm::vec2 toPlayer{p.x - self.x, p.y - self.y};
  float d = glm::length(toPlayer);
  if (d > maxDistanceToPlayer || d < minDistanceToPlayer) return;
  glm::vec3 eye = getEyePosition();
  if (engine::Physics2D::raycast({eye.x, eye.y}, toPlayer, d, rayCastLayers)) return;
  if (engine::Animator* a = animator.get()) {
    a->setBool("task", true);
    // Clears the flag later through the virtual resetAnimatorTask, which a subclass can use to
    // time its attack.
    invoke("resetAnimatorTask", animatorTaskLength);
  }
  // Turning comes before doTask because attacks place their projectiles by facingScale.
  if (turnToPlayer) {
    if (turnByRotation) {
      glm::vec3 e = transform().eulerAngles();
      transform().setEulerAngles({e.x, p.x >= self.x ? 0.0f : 180.0f, e.z});
    } else {
      // Mirrored to face the player; a placement turned half about the vertical axis mirrors the other way.
      float turned = transform().transformDirection({1, 0, 0}).x < 0 ? -1.0f : 1.0f;
      // For an enemy turned by 180 degrees and a player on its right this gives 1 * -1 = -1:
      // mirror and turn cancel out, and it faces right.
      transform().setLocalScale({(p.x - self.x > 0 ? 1.0f : -1.0f) * turned, 1, 1});
    }
  }
  spawnMark(exclamationMark);
  doTask();
}

void AIStanding::spawnMark(const engine::TemplateRef& mark) {
  if (engine::GameObject* m = mark.get())
    engine::Engine::instance().instantiate(m, getEyePosition() + glm::vec3(0, 0.3f, 0), glm::quat(1, 0, 0, 0));
}

void AIStanding::resetAnimatorTask() {
  if (engine::Animator* a = animator.get()) a->setBool("task", false);
}

engine::GameObject* AIStanding::throwProjectile(const engine::TemplateRef& original, glm::vec3 position,
                                                glm::vec2 velocity, float torque) {
  engine::GameObject* o = original.get();
  if (!o) return nullptr;
  engine::GameObject* copy = engine::Engine::instance().instantiate(o, position, glm::quat(1, 0, 0, 0));
  if (auto* rb = copy->getComponent<engine::Rigidbody2D>()) {
    rb->setVelocity(velocity);
    if (torque != 0) rb->addTorque(torque);
  }
  return copy;
}
