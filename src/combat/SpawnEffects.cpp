/*
 * Spawns copies of template objects when their owner is hit or removed. Hit effects follow the
 * HitEvent connection held between onEnable and onDisable, while the other two spawners work from
 * onDestroy. Because onDestroy also runs when a scene closes or the game quits, both test for that
 * before creating anything. Effects and particles then pass through limitEffectParticles; the
 * pushed pieces do not.
 */
#include "combat/SpawnEffects.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/ZRGameHandler.h"

namespace {
constexpr float kSlowFrame = 0.3f;
constexpr float kDieAtFirstCollision = 100;

ZRGameHandler::LEVELTYPE currentLevelType() {
  // Without a game handler (a bare test scene) the scene counts as a normal level.
  return ZRGameHandler::instance ? ZRGameHandler::instance->levelType : ZRGameHandler::LEVELTYPE::LEVEL;
}
}  // namespace

void limitEffectParticles(engine::GameObject& copy) {
  // The last frame must have taken more than 0.3 seconds; an arena applies the limit whatever the
  // frame time.
  bool slowFrame = engine::Time::state().frameDeltaTime > kSlowFrame;
  if (!slowFrame && currentLevelType() != ZRGameHandler::LEVELTYPE::ARENA) return;
  if (auto* ps = copy.getComponentInChildren<engine::ParticleSystem>(true)) ps->collision.lifetimeLoss = kDieAtFirstCollision;
}

void SpawnEffectOnHitEvent::onEnable() {
  // A Hitpoints set beforehand wins, so the effects can follow hits on another object.
  if (!hp) hp = getComponent<Hitpoints>();
  if (Hitpoints* h = hp.get())
    hitConnection_ = h->HitEvent.connect([this](Hitpoints* sender, const HitpointsEventArgs& a) { OnHit(sender, a); });
}

void SpawnEffectOnHitEvent::onDisable() { hitConnection_.disconnect(); }

void SpawnEffectOnHitEvent::OnHit(Hitpoints*, const HitpointsEventArgs&) {
  auto& eng = engine::Engine::instance();
  for (const SpawnEffect& e : spawnEffects) {
    engine::GameObject* original = e.objectToSpawn.get();
    if (!original) continue;
    // The settings are in degrees, while the quaternion constructor takes radians.
    glm::quat rotation(glm::radians(e.eulerRotation));
    engine::GameObject* copy = eng.instantiate(original, transform().position() + e.spawnOffset, rotation);
    if (!copy) continue;
    limitEffectParticles(*copy);
    // Each copy carries its own removal time, so it is cleaned up even if this component is gone
    // by then.
    if (e.destroyAfter > 0) eng.destroy(copy, e.destroyAfter);
  }
}

void SpawnOnDestroy::onDestroy() {
  auto& eng = engine::Engine::instance();
  // Nothing is left behind by a scene that is going away.
  if (isApplicationQuitting || eng.isQuitting() || eng.isUnloadingScene()) return;
  // Pieces appear in normal levels only, whereas the particles below are left out only in menus.
  if (currentLevelType() != ZRGameHandler::LEVELTYPE::LEVEL) return;
  glm::vec3 here = transform().position();
  glm::quat rotation = transform().rotation();
  for (const SpawnInfo& info : spawnInfos) {
    engine::GameObject* original = info.objToSpawn.get();
    if (!original) continue;
    // The offset is not mirrored with the object's facing.
    glm::vec3 at(here.x + info.relativeObjPos.x, here.y + info.relativeObjPos.y, 0);
    engine::GameObject* copy = eng.instantiate(original, at, rotation);
    if (!copy) continue;
    // A piece without a rigidbody is still spawned, just without the push and the spin.
    if (auto* rb = copy->getComponent<engine::Rigidbody2D>()) {
      rb->addForce(info.extraForce);
      rb->addTorque(info.extraTorque);
    }
  }
}

void SpawnParticleOnDestroy::onDestroy() {
  auto& eng = engine::Engine::instance();
  // Nothing is left behind by a scene that is going away.
  if (isApplicationQuitting || eng.isQuitting() || eng.isUnloadingScene()) return;
  // The shared switch silences all instances at once; start of the next instance turns it on
  // again.
  if (currentLevelType() == ZRGameHandler::LEVELTYPE::MENU || !shouldSpawnParticlesOnDeath) return;
  if (ZRGameHandler::instance && ZRGameHandler::instance->powersaveMode) return;
  // The offset follows a mirrored object.
  offset.x *= transform().lossyScale().x;
  // With an offset x of 0.5 and a scale x of -1, the particles appear 0.5 to the left of the
  // object.
  glm::vec3 at = transform().position() + offset;
  for (const engine::TemplateRef& t : particles) {
    engine::GameObject* original = t.get();
    if (!original) continue;
    engine::GameObject* copy = eng.instantiate(original, at, glm::quat(1, 0, 0, 0));
    if (!copy) continue;
    // The limit is set before play, so it holds from the first particle on.
    limitEffectParticles(*copy);
    if (auto* ps = copy->getComponentInChildren<engine::ParticleSystem>(true)) {
      ps->play();
      // The copy lasts for one duration of its particle system, counted from the moment it starts
      // to play.
      eng.destroy(copy, ps->duration);
    }
  }
}
