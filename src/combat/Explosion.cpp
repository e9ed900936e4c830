/*
 * Turns a death into a blast: the Death signal runs Explode, which shakes the camera, spawns the
 * animation, gathers the objects in the radius, then pushes and damages them one by one. Damage
 * can set off another blast from inside that loop, so targets are held as Refs and the working
 * lists are borrowed for each run. Before the death, update counts down to the blink and the first
 * hit lights the fire.
 */
#include "combat/Explosion.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "combat/CharacterEffects.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "game/ZRGameHandler.h"

using engine::Engine;
using engine::GameObject;

namespace {
constexpr const char* kPlayerTag = "Player";
}

// DynamicCollision is in each mask. The two tests exclude the opposite side, so player adds
// Player, enemy adds Enemy and both passes both tests.
engine::LayerMask Explosion::layersFor(DAMAGE_TO side, bool staticEnvironment) {
  std::vector<std::string> names{"DynamicCollision"};
  if (side != DAMAGE_TO::player) names.push_back("Enemy");
  if (side != DAMAGE_TO::enemy) names.push_back("Player");
  if (staticEnvironment) names.push_back("StaticCollision");
  return Engine::instance().maskFromNames(names);
}

void Explosion::start() {
  deathComponent = getComponent<Death>();
  hpComponent = getComponent<Hitpoints>();
  started_ = true;
  subscribe();
  if (fire) fire->transform().setPosition(fireOffset);
  timeTillDeath = deathComponent ? deathComponent->timeToLive : 0;
  damageLayers = layersFor(damageTo, staticEnvironmentDamage);
}

// The connected checks let start and onEnable both call this without replacing a live connection.
void Explosion::subscribe() {
  if (deathComponent && !deathConnection_.connected())
    deathConnection_ = deathComponent->DeathEvent.connect([this](Death* d, const DeathEventArgs& a) { onDeath(d, a); });
  if (hpComponent && !hitConnection_.connected())
    hitConnection_ = hpComponent->HitEvent.connect([this](Hitpoints* h, const HitpointsEventArgs& a) { onHit(h, a); });
}

void Explosion::onEnable() {
  // Before start has run, the component references are not looked up yet; later calls restore what
  // onDisable dropped.
  if (started_) subscribe();
}

void Explosion::onDisable() {
  deathConnection_.disconnect();
  hitConnection_.disconnect();
}

void Explosion::update() {
  timeTillDeath -= engine::Time::deltaTime();
  // With a time to live of 5 and blinkTimeBefore of 2, blinking starts about 3 seconds in.
  // Clearing the flag keeps later frames from starting a second sequence.
  if (blinkBeforeExplosion && timeTillDeath < blinkTimeBefore) {
    blinkBeforeExplosion = false;
    startSequence(blink());
  }
}

engine::Sequence Explosion::blink() {
  auto* sprite = getComponent<engine::SpriteRenderer>();
  // There is no exit here; the two looks alternate, each held for blinkSpeed seconds.
  for (bool on = true;; on = !on) {
    float s = on ? blinkSize : 1.0f;
    transform().setLocalScale({s, s, s});
    if (sprite) sprite->color = on ? blinkColor : engine::Color();
    co_await engine::wait(blinkSpeed);
  }
}

void Explosion::onHit(Hitpoints*, const HitpointsEventArgs&) {
  if (burning || !fire) return;
  if (auto* ps = fire->getComponent<engine::ParticleSystem>()) ps->play();
  burning = true;
}

void Explosion::onCollisionEnter2D(const engine::Collision2D&) {
  // Contact goes through Death, so the blast follows from the death signal and the object dies
  // with it.
  if (explodeOnCollide && deathComponent) deathComponent->OnDeathEvent();
}

void Explosion::Explode() {
  exploded = true;
  Engine& eng = Engine::instance();
  CharacterEffects::shakeCamera(screenShakePower, screenShakeDuration, screenShakePowerDecay);
  glm::vec3 pos3 = transform().position();
  glm::vec2 pos(pos3.x, pos3.y);
  if (GameObject* anim = explosionAnimation.get()) {
    if (GameObject* copy = eng.instantiate(anim, pos3, glm::quat(1, 0, 0, 0))) eng.destroy(copy, ANIMATION_LIFETIME);
  }
  // A blast that comes before start finds the mask still zero and builds it here.
  if (damageLayers.value == 0) damageLayers = layersFor(damageTo, staticEnvironmentDamage);
  // The lists are borrowed from the last blast's (a blast set off by this one's damage gets lists of
  // its own), so a blast makes none once one has gone off.
  static std::vector<std::vector<engine::Collider2D*>> spareHits;
  static std::vector<std::vector<engine::Ref<GameObject>>> spareTargets;
  auto borrow = [](auto& spare) {
    // front() yields a reference type, which has to be stripped to declare a list of its own.
    std::remove_reference_t<decltype(spare.front())> list;
    if (!spare.empty()) {
      list.swap(spare.back());
      spare.pop_back();
    }
    // The hits list is handed back with its old pointers still in it; clearing drops them but
    // keeps the memory.
    list.clear();
    return list;
  };
  std::vector<engine::Collider2D*> hits = borrow(spareHits);
  std::vector<engine::Ref<GameObject>> targets = borrow(spareTargets);
  engine::Physics2D::overlapCircleAll(pos, radius, damageLayers, hits);
  for (auto* c : hits) {
    GameObject* o = c->gameObject();
    if (o == gameObject()) continue;
    engine::Ref<GameObject> r(o);
    // An object with several colliders can turn up several times, yet must be pushed and hurt
    // once.
    if (std::find(targets.begin(), targets.end(), r) == targets.end()) targets.push_back(r);
  }
  float difficulty = ZRGameHandler::instance ? ZRGameHandler::instance->globalDifficulty : 1;
  for (auto& r : targets) {
    GameObject* o = r.get();
    // Damage to an earlier target may have removed this one, which leaves its Ref empty.
    if (!o) continue;
    if (auto* rb = o->getComponent<engine::Rigidbody2D>()) {
      glm::vec2 d = rb->worldCenterOfMass() - pos;
      float len = glm::length(d);
      // With radius 3 and a distance of 1, t is 2/3, so forces of 2 and 8 mix to 6. The clamp
      // covers a collider that reaches into the circle while its centre of mass lies outside.
      float t = radius > 0 ? std::clamp((radius - len) / radius, 0.0f, 1.0f) : 1.0f;
      // A body right at the centre has no direction, so it gets no push instead of a division by
      // zero.
      glm::vec2 dir = len > 1e-6f ? d / len : glm::vec2(0);
      rb->addForce(dir * glm::mix(minKnockBackForce, maxKnockBackForce, t), engine::ForceMode2D::Impulse);
    }
    if (auto* hp = o->getComponent<Hitpoints>()) {
      if (o->compareTag(kPlayerTag)) {
        // The player's damage ignores dmg: difficulty 1 gives 0.5 and difficulty 3 gives 1.
        hp->ApplyDamage(playerDamage(difficulty), gameObject());
        if (engine::Ref<GameObject>(o)) CharacterEffects::Stun(o->getComponent<ZRCharacterMovement>(), PLAYER_STUN);
      } else {
        hp->ApplyDamage(dmg, gameObject());
      }
    }
  }
  targets.clear();
  spareHits.push_back(std::move(hits));
  spareTargets.push_back(std::move(targets));
}
