/*
 * Drops queued enemies one at a time from wherever the helicopter is at that moment. addToQueue()
 * fills mobQueue, activateHeli() starts the flight, and releaseEnemies() starts the sequence that
 * empties the queue. releasing_ and hideWhenDone_ tie that sequence to deactivateHeli(), so that
 * hiding waits for a release in progress.
 */
#include "arena/ArenaHelicopter.h"

#include <glm/gtc/quaternion.hpp>

#include "arena/Arena.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

QUORK_REGISTER_COMPONENT(ArenaHelicopter);

namespace {
constexpr float DROP_SPREAD = 15;   // units per second either way
constexpr float DROP_LIFT = 7;      // units per second upward
constexpr const char* FLIGHT_STATE = "Fly";
}  // namespace

void ArenaHelicopter::awake() { mobQueue.reserve(16); }

void ArenaHelicopter::start() {
  // waits out of sight until the arena calls it
  if (!releasing_ && mobQueue.empty()) gameObject()->setActive(false);
}

void ArenaHelicopter::activateHeli() {
  if (gameObject()->activeSelf()) return;  // already on its way
  gameObject()->setActive(true);
  if (auto* anim = getComponent<engine::Animator>()) anim->play(FLIGHT_STATE);
}

void ArenaHelicopter::addToQueue(const engine::TemplateRef& mob, Arena* a) {
  arena = a;
  mobQueue.push_back(mob);
}

void ArenaHelicopter::releaseEnemies() {
  // A second sequence would draw from the same queue and drop the enemies faster than planned.
  if (releasing_) return;
  releasing_ = true;
  startSequence(enemiesRelease());
}

engine::Sequence ArenaHelicopter::enemiesRelease() {
  // Taken once, so the gap stays even while the queue shrinks: 4 enemies over 2 seconds drop 0.5
  // seconds apart. An empty queue skips the loop, so there is no division by zero.
  int amount = int(mobQueue.size());
  while (!mobQueue.empty()) {
    engine::TemplateRef mob = mobQueue.front();
    mobQueue.erase(mobQueue.begin());
    if (engine::GameObject* original = mob.get()) {
      engine::GameObject* enemy =
          engine::Engine::instance().instantiate(original, transform().position(), glm::quat(1, 0, 0, 0));
      // The extra health is read at the drop, so a change made after queuing still counts.
      if (Arena* a = arena.get()) a->prepareEnemy(enemy, a->extraHP);
      if (auto* rb = enemy ? enemy->getComponent<engine::Rigidbody2D>() : nullptr)
        rb->setVelocity({engine::Random::range(-DROP_SPREAD, DROP_SPREAD), DROP_LIFT});
      ++released_;
    }
    co_await engine::wait(maxSpawnTime / float(amount));
  }
  releasing_ = false;
  if (hideWhenDone_) {
    // Reset, or the next release would hide the helicopter without a call to deactivateHeli().
    hideWhenDone_ = false;
    gameObject()->setActive(false);
  }
}

void ArenaHelicopter::deactivateHeli() {
  // an enemy still aboard drops before the helicopter goes: it hides when the last one is out
  if (releasing_) {
    hideWhenDone_ = true;
    return;
  }
  gameObject()->setActive(false);
}
