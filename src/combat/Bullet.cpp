/*
 * Carries projectiles from launch to their end. The launch velocity is stored once, update then
 * follows the body's real velocity and ends the flight when the bullet is too slow or has gone its
 * distance. A contact first chooses between piercing, bouncing and ending, then hit deals damage
 * and knock-back. The variants override damage, scale or single steps of this path, while the
 * pickup and status components act beside the bullet at its start, on its contacts or when it is
 * destroyed.
 */
#include "combat/Bullet.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/CharacterEffects.h"
#include "combat/Death.h"
#include "combat/Explosion.h"
#include "combat/Hitpoints.h"
#include "combat/ZRImpactHandler.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

using engine::Engine;
using engine::GameObject;

namespace {
constexpr const char* kBossTag = "Boss";
constexpr const char* kEnemyTag = "Enemy";
constexpr const char* kPlayerBulletLayer = "BulletPlayer";

engine::Sequence reenableAfter(engine::Ref<engine::Collider2D> own, engine::Ref<engine::Collider2D> other, float delay) {
  co_await engine::wait(delay);
  // Either collider may be destroyed during the wait, so both references are checked again.
  if (own && other) engine::Physics2D::ignoreCollision(own.get(), other.get(), false);
}
}  // namespace

void Bullet::awake() {
  rb2d = getComponent<engine::Rigidbody2D>();
  colli = getComponent<engine::Collider2D>();
  sprite = getComponent<engine::SpriteRenderer>();
  if (rb2d) rb2d->setSwept(true);
}

void Bullet::start() {
  // Without this the first update would measure from the origin and could use up maxDistance at
  // once.
  lastPosition = transform().position();
  updateScaleFactor();
  Engine::instance().destroy(gameObject(), LIFETIME);
}

void Bullet::setInitialVelocity(float x, float y) {
  vel = {x, y};
  // Kept apart from vel, which update overwrites: sprite mirroring and knock-back need the launch
  // direction.
  initialVel = vel;
  if (rb2d) rb2d->setVelocity(vel);
}

float Bullet::scaleForDamage(float damage) {
  // Damage outside 2 to 10 scales like the nearest limit. Damage 2 gives about 0.70, 5 gives about
  // 1.18 and 10 gives 1.60; the curve flattens as damage grows.
  float c = std::clamp(damage, 2.0f, 10.0f);
  return 0.225643f * c - 0.00942857f * c * c + 0.286429f;
}

void Bullet::updateScaleFactor() {
  float s = scaleForDamage(damage());
  transform().setLocalScale({s, s, s});
}

void Bullet::update() {
  if (rb2d) vel = rb2d->velocity();
  turnSprite();
  // A body that has lost its speed, or was never given one, is removed here before LIFETIME runs
  // out.
  if (glm::length(vel) < MIN_SPEED) {
    removeBullet();
    return;
  }
  glm::vec3 p = transform().position();
  // Adds up the path flown in the plane, so a bounce does not give distance back.
  distanceTravelled += glm::length(glm::vec2(p - lastPosition));
  lastPosition = p;
  if (distanceTravelled >= maxDistance) removeBullet();
}

void Bullet::turnSprite() {
  if (!sprite) return;
  // mirrored while flying against the launch direction (after a bounce)
  sprite->flipX = vel.x * initialVel.x < 0;
  // A launch straight along x has initialVel.y 0, so the product is never negative and this axis
  // stays unflipped.
  sprite->flipY = vel.y * initialVel.y < 0;
}

void Bullet::removeBullet() {
  if (!gameObject()->isBeingDestroyed()) Engine::instance().destroy(gameObject());
}

void Bullet::onCollisionEnter2D(const engine::Collision2D& collision) {
  GameObject* other = collision.gameObject;
  if (!other) return;
  engine::Collider2D* otherCollider = collision.collider;
  if (pierceLayers.contains(other->layer()) && pierceCounter < timesToPierce) {
    ++pierceCounter;
    if (colli && otherCollider) {
      // The pair stops colliding while the bullet passes through, otherwise the overlap would
      // count as a new contact in the next physics step.
      engine::Physics2D::ignoreCollision(colli.get(), otherCollider);
      startSequence(reenableAfter(colli, otherCollider, PIERCE_REENABLE_DELAY));
    }
    // The contact may already have changed the body's velocity, so the one from before it is put
    // back.
    if (rb2d) rb2d->setVelocity(vel);
  } else {
    if (ZRImpactHandler::instance) ZRImpactHandler::instance->handleImpactEffects(collision);
    if (timesToBounce > 0) {
      // straight back along the way it came, whatever the surface's slope
      if (rb2d) rb2d->setVelocity(-collision.velocityBefore);
      --timesToBounce;
    } else if (!explosive) {
      removeBullet();
    }
  }
  hit(other, otherCollider, &collision);
}

void Bullet::hit(GameObject* other, engine::Collider2D*, const engine::Collision2D*) {
  auto* hp = other->getComponent<Hitpoints>();
  if (!hp) return;
  float amount = damage();
  // Bosses are exempt from the instant kill and take the normal damage.
  if (instaKill && !other->compareTag(kBossTag)) amount = INSTAKILL_DAMAGE;
  // The damage may destroy the target, so the raw pointer is used again only if this reference
  // still holds.
  engine::Ref<GameObject> target(other);
  hp->ApplyDamage(amount, gameObject());
  if (!target) return;
  if (knockbackAmount > 0) {
    auto* body = other->getComponent<engine::Rigidbody2D>();
    auto* movement = other->getComponent<ZRCharacterMovement>();
    if (body && movement) {
      CharacterEffects::Stun(movement, KNOCKBACK_STUN);
      // Old movement is cleared so that the impulse alone sets the push.
      body->setVelocity({0, 0});
      // The push follows the launch direction even after a bounce. A zero vector cannot be
      // normalized, so it gives no push.
      glm::vec2 dir = glm::length(initialVel) > 0 ? glm::normalize(initialVel) : glm::vec2(0);
      body->addForce(dir * knockbackAmount, engine::ForceMode2D::Impulse);
    }
  }
  if (pierceLayers.contains(other->layer()) && pierceCounter < timesToPierce) return;
  if (!explosive) removeBullet();
}

// ---- variants ----

void DamageTrigger::onTriggerEnter2D(engine::Collider2D* other) {
  if (!other) return;
  // This bypasses hit, so knock-back, instaKill and the pierce count play no part for triggers.
  if (auto* hp = other->gameObject()->getComponent<Hitpoints>()) hp->ApplyDamage(damage(), gameObject());
}

Explosion* BulletLauncherGrenade::ownExplosion() const {
  auto* self = const_cast<BulletLauncherGrenade*>(this);
  // Looked up on first use, since the damage can be set or asked for before any start has run.
  if (!self->explosion) self->explosion = getComponent<Explosion>();
  return self->explosion.get();
}
float BulletLauncherGrenade::damage() const {
  Explosion* e = ownExplosion();
  return e ? e->dmg : _damage;
}
void BulletLauncherGrenade::setDamage(float value) {
  // With an Explosion present its dmg is the one stored value, and damage reads the same place;
  // _damage serves only without one.
  if (Explosion* e = ownExplosion()) e->dmg = value;
  else _damage = value;
}

void BulletTesla::start() {
  Bullet::start();
  glm::vec3 p = transform().position();
  p.y -= 0.1f;
  transform().setPosition(p);
  // The floor for the jitter lies 0.3 below the spawn point: spawned at y 5, the bullet drops to
  // 4.9 and startY is 4.7.
  startY = p.y - 0.2f;
}
void BulletTesla::fixedUpdate() {
  Bullet::update();
  glm::vec3 p = transform().position();
  p.x += engine::Random::range(-0.2f, 0.2f);
  p.y += engine::Random::range(-0.5f, 0.5f);
  // Keeps the random walk from sinking: with startY 4.7, a y of 4.6 is lifted to 4.975. The jitter
  // also counts towards distanceTravelled, which is measured from positions.
  if (p.y < startY) p.y += 0.375f;
  transform().setPosition(p);
}
void BulletTesla::updateScaleFactor() { transform().setLocalScale({0.1f, 0.1f, 0.1f}); }

void BulletQuorkblaster::start() {
  Bullet::start();
  if (gameObject()->childCount() > 0) {
    GameObject* trail = gameObject()->child(0);
    // The trail is detached so that it outlives the bullet; from here on update has to move it.
    trail->setParent(nullptr, true);
    trail->transform().setRotation(transform().rotation() * glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
    pSystem = trail;
  }
}
void BulletQuorkblaster::update() {
  Bullet::update();
  if (pSystem) pSystem->transform().setPosition(transform().position());
  transform().rotate({0, 0, SPIN_DEGREES_PER_SECOND * engine::Time::deltaTime()}, engine::Space::World);
}
void BulletQuorkblaster::updateScaleFactor() { transform().setLocalScale({1, 1, 1}); }
void BulletQuorkblaster::onDestroy() {
  Engine& eng = Engine::instance();
  if (eng.isQuitting()) return;
  if (GameObject* trail = pSystem.get()) {
    // Emission stops first and the object goes TRAIL_LINGER seconds later, which leaves particles
    // already in the air time to fade.
    if (auto* ps = trail->getComponent<engine::ParticleSystem>()) ps->stopEmitting();
    eng.destroy(trail, TRAIL_LINGER);
  }
  // the explosion no longer listens to the death here; a blast that went off at the death is not repeated
  if (auto* e = getComponent<Explosion>(); e && !e->exploded) e->Explode();
  // Death ignores repeated calls, so this does nothing if the death has already run.
  if (auto* d = getComponent<Death>()) d->OnDeathEvent();
}

void BulletEffectHandler::start() {
  if (gameObject()->layer() != Engine::instance().layerFromName(kPlayerBulletLayer)) return;
  bullet = getComponent<Bullet>();
  sprChanger = nullptr;
  for (auto& c : gameObject()->components())
    if (std::string_view(c->typeName()) == "SpriteAfterTickChanger") {
      sprChanger = c.get();
      break;
    }
  // Flagged bullets keep their own behaviour, and without an installed hook there is nothing to
  // apply.
  if (flagged || !activePickupsBullet) return;
  for (auto& pickup : activePickupsBullet())
    if (pickup) pickup(sprChanger.get(), bullet.get(), gameObject());
}

void BulletStatusEffect::onCollision(const engine::Collision2D& collision) {
  GameObject* other = collision.gameObject;
  // Only enemies are affected. The flags below are independent, so one hit can apply several
  // effects.
  if (!other || !other->compareTag(kEnemyTag)) return;
  auto* movement = other->getComponent<ZRCharacterMovement>();
  if (poison)
    if (auto* hp = other->getComponent<Hitpoints>()) hp->applyPoison(dmg, intervall);
  if (electric && movement) CharacterEffects::Stun(movement, ELECTRIC_STUN);
  // Works on the current value, so hits add up: a maximum speed of 8 becomes 4, then 2.
  if (slowdown && movement && CharacterEffects::maxSpeed && CharacterEffects::setMaxSpeed)
    CharacterEffects::setMaxSpeed(*movement, CharacterEffects::maxSpeed(*movement) * 0.5f);
  if (lead && movement && CharacterEffects::setJumpStrength) CharacterEffects::setJumpStrength(*movement, 0);
  if (boost)
    if (auto* body = other->getComponent<engine::Rigidbody2D>()) {
      glm::vec2 v = body->velocity();
      // Only the vertical speed is replaced; the sideways movement stays.
      body->setVelocity({v.x, BOOST_VELOCITY});
    }
}

void SpawnOnDestroyBullet::start() {
  auto* rb = getComponent<engine::Rigidbody2D>();
  // Read once at the start, so a later bounce does not change the mirroring; the velocity must be
  // set by then.
  left = rb && rb->velocity().x < 0;
}
void SpawnOnDestroyBullet::onDestroy() {
  Engine& eng = Engine::instance();
  // Leaving the scene or the program destroys the bullet too, and that must not spawn pieces.
  if (isApplicationQuitting || eng.isQuitting() || eng.isUnloadingScene()) return;
  glm::vec3 p = transform().position();
  for (auto& info : spawnInfos) {
    GameObject* t = info.objToSpawn.get();
    if (!t) continue;
    GameObject* copy = eng.instantiate(t, {p.x + info.relativeObjPos.x, p.y + info.relativeObjPos.y, 0}, transform().rotation());
    if (!copy || !left) continue;
    // Toggled rather than set, so a template that is already mirrored turns back.
    if (auto* s = copy->getComponent<engine::SpriteRenderer>()) s->flipX = !s->flipX;
  }
}

void DestroyOnCollide::onCollisionEnter2D(const engine::Collision2D& collision) {
  if (isDisabled) return;
  // Played at a point in the world, because this object is destroyed a few lines below.
  if (sound) engine::AudioSource::playClipAtPoint(sound, transform().position());
  if (ZRImpactHandler::instance) ZRImpactHandler::instance->handleImpactEffects(collision);
  if (!gameObject()->isBeingDestroyed()) Engine::instance().destroy(gameObject());
}
