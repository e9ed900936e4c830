// The attacks of the stationary enemy kinds.
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/Bullet.h"
#include "combat/Weapon.h"
#include "enemies/AIStandingFatman.h"
#include "enemies/AIStandingFireman.h"
#include "enemies/AIStandingGrenademan.h"
#include "enemies/AIStandingRocketman.h"
#include "enemies/AIStandingSniperman.h"
#include "enemies/AiCrateman.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
// The reference must be set; callers test it first.
float playerX(const engine::Ref<engine::GameObject>& player) { return player->transform().position().x; }
}  // namespace

void AIStandingRocketman::doTask() {
  if (!playerTransform) return;
  float dx = playerX(playerTransform) - transform().position().x;
  glm::vec3 at = getEyePosition() + glm::vec3(rocketSpawnOffset.x * facingScale(), rocketSpawnOffset.y, 0);
  // Speed grows with distance and the throw always starts upwards: dx = -4 gives (-4.4, 5.2).
  throwProjectile(rocketToShoot, at, {dx * 1.1f, std::fabs(dx * 1.3f)}, 0);
}

void AIStandingFireman::start() { audioSource = getComponent<engine::AudioSource>(); }

void AIStandingFireman::doTask() { startSequence(fireballs()); }

engine::Sequence AIStandingFireman::fireballs() {
  for (int i = 0; i < FIREBALLS; ++i) {
    if (engine::AudioSource* a = audioSource.get(); a && firesound) a->playOneShot(firesound);
    // Tested for every ball, as the player can vanish during the gaps; the sound and the timing go
    // on regardless.
    if (playerTransform) {
      // Measured anew for each ball, so the volley follows a moving player.
      float dx = playerX(playerTransform) - transform().position().x;
      glm::vec3 at = getEyePosition() + glm::vec3(rocketSpawnOffset.x * facingScale(), rocketSpawnOffset.y, 0);
      throwProjectile(rocketToShoot, at, {dx * 0.9f, std::fabs(dx * 1.9f)}, 100);
    }
    co_await engine::wait(FIREBALL_GAP);
  }
}

// Runs animatorTaskLength after the sighting, so the grenade leaves as the animation flag drops.
// It flies off at 45 degrees, dx = 2 giving (3, 3); with no player it starts at the eye with no
// speed.
void AIStandingGrenademan::resetAnimatorTask() {
  AIStanding::resetAnimatorTask();
  float a = playerTransform ? (playerX(playerTransform) - transform().position().x) * 1.5f : 0.0f;
  throwProjectile(grenadeToThrow, getEyePosition(), {a, std::fabs(a)}, throwableTorque);
}

void AiCrateman::start() { sprRend = getComponent<engine::SpriteRenderer>(); }

void AiCrateman::doTask() { startSequence(throwCrate()); }

engine::Sequence AiCrateman::throwCrate() {
  if (engine::SpriteRenderer* r = sprRend.get()) r->sprite = spriteThrowing;
  co_await engine::wait(WIND_UP);
  if (!playerTransform) co_return;
  // Taken after the wind-up, so the crate is aimed at where the player is on release.
  float dx = playerX(playerTransform) - transform().position().x;
  glm::vec3 at = getEyePosition() + glm::vec3(crateSpawnOffset.x * facingScale(), crateSpawnOffset.y, 0);
  throwProjectile(crateToThrow, at, {dx * 3, dx * 0.4f}, 800);
  co_await engine::wait(FOLLOW_THROUGH);
  if (engine::SpriteRenderer* r = sprRend.get()) r->sprite = spriteIdle;
}

void AIStandingSniperman::start() {
  glm::vec3 s = transform().localScale();
  // Replaces a mirrored scale with a half turn. doTask and FireBullet aim by right axes and
  // rotations, so the facing has to be in the rotation: a scale of (-1, 1, 1) becomes (1, 1, 1)
  // turned by 180 degrees.
  if (s.x < 0) {
    transform().setLocalScale({-s.x, s.y, s.z});
    transform().rotate({0, 180, 0}, engine::Space::Self);
  }
  audioS = getComponent<engine::AudioSource>();
}

namespace {
// A rotation whose right axis points along `right` and whose up axis is as close to `up` as it can be.
glm::quat rightAlong(glm::vec3 right, glm::vec3 up) {
  right = glm::normalize(right);
  // Removes the part of up that lies along right, leaving the two perpendicular.
  glm::vec3 u = up - glm::dot(up, right) * right;
  // Nothing is left when up and right are parallel. The caller passes a right vector in the plane,
  // so the z axis is perpendicular to it.
  if (glm::length(u) < 1e-5f) u = glm::vec3(0, 0, 1);
  u = glm::normalize(u);
  // This order makes the three axes right-handed, which a rotation matrix needs before it can
  // become a quaternion.
  glm::vec3 f = glm::cross(right, u);
  return glm::quat_cast(glm::mat3(right, u, f));
}
}  // namespace

void AIStandingSniperman::doTask() {
  engine::GameObject* anchor = weaponAnchor.get();
  if (!playerTransform || !anchor) return;
  glm::vec3 aim = playerTransform->transform().position() + glm::vec3(0, AIM_HEIGHT, 0);
  glm::vec3 v = aim - anchor->transform().position();
  glm::vec2 right2 = glm::vec2(transform().right());
  glm::vec2 v2 = glm::vec2(v);
  float angle = 0;
  // The clamp guards acos against a dot product that rounding has pushed just past 1, which would
  // give NaN.
  if (glm::length(right2) > 0 && glm::length(v2) > 0)
    angle = glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(right2), glm::normalize(v2)), -1.0f, 1.0f)));
  // The angle has no sign, so the limit holds above and below alike. Facing right with the aim at
  // (3, 3) it is 45 degrees; a limit of 30 then puts the weapon back in line with the body and no
  // shot follows.
  if (angle > maxShootAngle) {
    anchor->transform().setRotation(transform().rotation());
    return;
  }
  spawnMark(richtigesExclamationMark);
  anchor->transform().setRotation(rightAlong(glm::vec3(v2, 0), transform().up()));
  // The weapon is not aimed again during the wait, so a player who moves on can escape the shot.
  invoke("FireBullet", waitBeforeShooting);
}

void AIStandingSniperman::FireBullet() {
  if (engine::AudioSource* a = audioS.get(); a && sniperSound) a->playOneShot(sniperSound);
  engine::GameObject* front = weaponFront.get();
  engine::GameObject* original = bulletToShoot.get();
  if (!front || !original) return;
  auto& eng = engine::Engine::instance();
  engine::GameObject* bullet =
      eng.instantiate(original, front->transform().position(), front->transform().rotation());
  bullet->setLayer(eng.layerFromName("BulletEnemy"));
  glm::vec3 r = front->transform().right();
  // Flattened to the plane and normalized, so the bullet keeps its full speed even if the weapon
  // is tilted in depth.
  glm::vec2 dir = glm::length(glm::vec2(r)) > 0 ? glm::normalize(glm::vec2(r)) : glm::vec2(1, 0);
  glm::vec2 v = dir * BULLET_SPEED;
  if (auto* rb = bullet->getComponent<engine::Rigidbody2D>()) rb->setVelocity(v);
  if (Bullet* b = bullet->getComponent<Bullet>()) {
    // The bullet component is given the same velocity as its rigid body.
    b->setInitialVelocity(v.x, v.y);
    b->setDamage(bulletDamage);
    b->timesToBounce = 0;
    b->timesToPierce = 0;
    // The bullet's range equals the greatest distance at which the sniper notices the player.
    b->maxDistance = maxDistanceToPlayer;
  }
}

void AIStandingFatman::start() {
  zrCharContr = getComponent<ZRCharacterController>();
  // A mirrored placement becomes a turned one, the way its volleys can follow.
  if (glm::vec3 s = transform().localScale(); s.x < 0) {
    // The scale is made positive before the turn; keeping both would cancel the facing out.
    transform().setLocalScale({-s.x, s.y, s.z});
    turnAround();
  }
  startSequence(volleys());
}

void AIStandingFatman::turnAround() {
  // The rifle fires along its own facing, which a mirrored scale leaves as it was: the fat man turns
  // about its vertical axis instead, as every character does, and its controller keeps that facing.
  ZRCharacterController* c = zrCharContr.get();
  // With a controller its left flag decides and is flipped; otherwise the current angle does, so 0
  // degrees counts as facing right and becomes 180.
  bool left = c ? !c->left : transform().eulerAngles().y < 90.0f;
  if (c) c->left = left;
  transform().setEulerAngles({0, left ? 180.0f : 0.0f, 0});
}

engine::Sequence AIStandingFatman::volleys() {
  // Without a positive interval a volley with the player out of reach would never use up its time.
  if (shootInterval <= 0) {
    engine::logWarning("AIStandingFatman " + gameObject()->name() + ": shootInterval must be above 0");
    co_return;
  }
  // Looked up once, when the sequence starts, and used for all its volleys.
  engine::Ref<engine::GameObject> player = currentPlayer();
  for (;;) {
    float counter = 0;
    while (counter < shootTime) {
      // Counted before the distance test, so each pass uses up time even without a shot. A
      // shootTime of 1 with an interval of 0.4 gives three passes: 0.4, 0.8 and 1.2.
      counter += shootInterval;
      if (player) {
        glm::vec3 d = player->transform().position() - transform().position();
        if (glm::length(glm::vec2(d)) < shootDistance) {
          ZRCharacterController* c = zrCharContr.get();
          if (Weapon* w = c ? c->getPrimaryWeapon() : nullptr) w->Interact(c->movementComponent.get());
          // Waits only after a pass within reach; with the player far away the volley runs out at
          // once and the turn follows.
          co_await engine::wait(shootInterval);
        }
      }
    }
    co_await engine::wait(TURN_PAUSE);
    turnAround();
    // The mark appears after the turn, one pause ahead of the next volley, and so warns on the
    // side about to be fired at.
    spawnMark(exclamationMark);
    co_await engine::wait(TURN_PAUSE);
  }
}
