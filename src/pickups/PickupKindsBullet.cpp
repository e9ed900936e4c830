/*
 * Applies each bullet power-up to one freshly fired bullet. onActivatedBullet either edits that
 * bullet in place, makes copies of it, attaches components to its object, or starts a sequence
 * that keeps steering it over later frames. Several pickups can act on the same bullet one after
 * another, so each reads the damage and velocity the earlier ones left behind. Where a field is
 * assigned instead of multiplied or added to, the last pickup to run decides its value.
 */
#include "pickups/PickupKindsBullet.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/Bullet.h"
#include "combat/Death.h"
#include "combat/Explosion.h"
#include "combat/Hitpoints.h"
#include "combat/SpriteChangers.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/ZRGameHandler.h"

using engine::Engine;
using engine::GameObject;

namespace {
constexpr const char* kStaticLayer = "StaticCollision";
constexpr const char* kEnemyLayer = "Enemy";
constexpr const char* kExplosionTemplate = "explosion_0";

engine::LayerMask layerMask(const char* name) { return Engine::instance().maskFromNames({name}); }

// The physics body holds the real velocity when there is one; vel stands in for bullets without a
// body. setVelocity writes both so that the two agree.
glm::vec2 velocityOf(Bullet* b) { return b->rb2d ? b->rb2d->velocity() : b->vel; }
void setVelocity(Bullet* b, glm::vec2 v) {
  b->vel = v;
  if (b->rb2d) b->rb2d->setVelocity(v);
}
}  // namespace

// ---- several bullets from one ----

void PickupTrippleShot::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject* obj) {
  float s = obj->transform().localScale().x;
  glm::vec3 p = obj->transform().position();
  glm::quat r = obj->transform().rotation();
  // One copy goes above and one below, spaced by the bullet's scale: at scale 2 the offsets are
  // +0.8 and -0.8. The source keeps its damage and each copy gets half, so a bullet of 10 becomes
  // 10 + 5 + 5.
  for (float dy : {OFFSET * s, -OFFSET * s})
    if (Bullet* c = copyBullet(bullet, obj, p + glm::vec3(0, dy, 0), r)) c->setDamage(bullet->damage() * 0.5f);
}

void PickupDoubleShot::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject* obj) {
  // The triple shot takes precedence over this one, so the two don't add up to four bullets.
  if (PickupTrippleShot::active) return;
  float s = obj->transform().localScale().x;
  glm::vec3 p = obj->transform().position() + glm::vec3(0, OFFSET * s, 0);
  if (Bullet* c = copyBullet(bullet, obj, p, obj->transform().rotation())) c->setDamage(bullet->damage() * 0.5f);
}

void PickupDoublePercentageShot::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject* obj) {
  // Lowest in precedence: the random second bullet is skipped while either fixed multi-shot is
  // active.
  if (PickupTrippleShot::active || PickupDoubleShot::active) return;
  if (!(engine::Random::value() <= chanceToSpawnSecondBullet)) return;
  float s = obj->transform().localScale().x;
  glm::vec3 p = obj->transform().position() + glm::vec3(0, PickupDoubleShot::OFFSET * s, 0);
  if (Bullet* c = copyBullet(bullet, obj, p, obj->transform().rotation())) c->setDamage(bullet->damage() * 0.5f);
}

void PickupMagicMirror::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject* obj) {
  glm::vec3 e = glm::degrees(glm::eulerAngles(obj->transform().rotation()));
  // Half a turn about the y axis makes the copy face backwards. Its launch velocity is mirrored in
  // x only, so a source flying at (12, 3) gets a twin at (-12, 3).
  glm::quat back = glm::quat(glm::radians(glm::vec3(e.x, e.y + 180, e.z)));
  glm::vec2 v = velocityOf(bullet);
  if (Bullet* c = copyBullet(bullet, obj, obj->transform().position(), back)) c->setInitialVelocity(-v.x, v.y);
}

void PickupBullethead::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject* obj) {
  if (!percentChance(percent)) return;
  glm::vec2 v = velocityOf(bullet);
  glm::quat up = glm::quat(glm::radians(glm::vec3(0, 0, 90)));
  if (Bullet* c = copyBullet(bullet, obj, obj->transform().position(), up)) {
    // straight up at the source's horizontal speed; the stored launch velocity stays the source's
    setVelocity(c, {0, std::fabs(v.x)});
  }
}

// ---- flight paths ----

void PickupTheSpiral::onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, GameObject*) {
  swapSprite(sprite, newSprite);
  // The count and the layers are overwritten, so extra pierces from an earlier pickup are lost.
  // Bounces go to zero, and the range grows fivefold because the bullet circles instead of flying
  // straight.
  bullet->timesToPierce = 100;
  bullet->timesToBounce = 0;
  bullet->pierceLayers = layerMask(kStaticLayer);
  bullet->maxDistance *= 5;
  startSequence(circle(bullet));
}

engine::Sequence PickupTheSpiral::circle(engine::Ref<Bullet> bullet) {
  float r = 0.6f, t = 0;
  while (bullet) {
    // The angle advances by 25 radians per second, about four turns, while the radius grows from
    // 0.6 by 4 units per second: after half a second it is 2.6.
    glm::vec2 offset(std::cos(25 * t) * r, std::sin(25 * t) * r);
    float dt = engine::Time::deltaTime();
    r += 4 * dt;
    t += dt;
    ZRGameHandler* gh = handler();
    // The centre is the player's present position, so the spiral moves along with the player.
    // Without a player the bullet isn't placed, yet radius and time go on growing.
    if (gh && gh->player) {
      glm::vec3 p = gh->player->transform().position();
      bullet->transform().setPosition({p.x + offset.x, p.y + offset.y, 0});
    }
    co_await engine::nextFrame();
  }
}

void PickupTheWave::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject*) {
  startSequence(wave(bullet));
}

engine::Sequence PickupTheWave::wave(engine::Ref<Bullet> bullet) {
  float t = 0;
  while (bullet) {
    t += engine::Time::deltaTime();
    glm::vec2 v = velocityOf(bullet.get());
    // Only the vertical part is replaced. The horizontal part is read afresh each frame, so a
    // speed change made by another pickup is kept.
    setVelocity(bullet.get(), {v.x, AMPLITUDE_SPEED * std::sin(FREQUENCY * t)});
    co_await engine::nextFrame();
  }
}

void PickupTheStair::onActivatedBullet(SpriteAfterTickChanger*, Bullet*, GameObject* obj) {
  // The counter advances before use, so from 0 successive bullets are raised by 0.5, 1.0 and 0,
  // and then the cycle repeats.
  numBullet = (numBullet + 1) % 3;
  obj->transform().setPosition(obj->transform().position() + glm::vec3(0, STEP * float(numBullet), 0));
}

void PickupBulletSpeed::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject*) {
  setVelocity(bullet, velocityOf(bullet) * speedFactor);
}

void PickupFatBullets::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject*) {
  if (bullet->rb2d) bullet->rb2d->setGravityScale(gravityScale);
}

void PickupStoneBullet::onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, GameObject*) {
  if (!(engine::Random::value() < percent)) return;
  if (bullet->rb2d) bullet->rb2d->setMass(STONE_MASS);
  swapSprite(sprite, newSprite);
}

// ---- damage ----

void PickupEvolution::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject*) {
  startSequence(evolve(bullet));
}

engine::Sequence PickupEvolution::evolve(engine::Ref<Bullet> bullet) {
  // The base is read once and each later value is computed from it, so the multipliers don't
  // compound from one pass to the next.
  float base = bullet->damage();
  bullet->setDamage(base * startMultiplier);
  while (bullet) {
    // The fraction of the range already flown picks the point between the two multipliers. With
    // base 10, multipliers 0.5 and 2, and half the range flown, the damage is 12.5. A range of
    // zero or less counts as fully flown, which also avoids a division by zero.
    float f = bullet->maxDistance > 0 ? bullet->distanceTravelled / bullet->maxDistance : 1;
    bullet->setDamage(glm::mix(base * startMultiplier, base * endMultiplier, std::clamp(f, 0.0f, 1.0f)));
    bullet->updateScaleFactor();
    co_await engine::wait(intervall);
  }
}

void PickupBloodyBullets::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject*) {
  ZRGameHandler* gh = handler();
  Hitpoints* hp = gh ? gh->playerHP.get() : nullptr;
  // Without a positive maximum the health ratio can't be formed, so the bullet stays as it is.
  if (!hp || hp->maxHitpoints <= 0) return;
  float d = bullet->damage();
  // The bonus is the missing share of health: at 25 of 100 hitpoints a bullet of 10 deals 17.5, at
  // full health it stays 10.
  bullet->setDamage(d + (1 - hp->hitpoints / hp->maxHitpoints) * d);
}

void PickupDoubleDamagePercent::onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, GameObject*) {
  if (!percentChance(percent)) return;
  swapSprite(sprite, newSprite);
  bullet->setDamage(bullet->damage() * damageMultiplier);
}

void PickupPercentInstakill::onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, GameObject*) {
  if (!percentChance(percent)) return;
  swapSprite(sprite, newSprite);
  bullet->instaKill = true;
}

// ---- piercing ----

void PickupGhostBullets::onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, GameObject*) {
  swapSprite(sprite, newSprite);
  bullet->timesToPierce = 100;
  bullet->timesToBounce = 0;
  bullet->pierceLayers = layerMask(kStaticLayer);
}

void PickupPiercingBullet::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject*) {
  // The layer is assigned while the count is added to. Run after the ghost pickup, this leaves 103
  // pierces that apply to enemies only.
  bullet->pierceLayers = layerMask(kEnemyLayer);
  bullet->timesToPierce += 3;
}

// ---- attachments ----

void PickupC4Bullet::onActivatedBullet(SpriteAfterTickChanger*, Bullet* bullet, GameObject* obj) {
  // The flag limits a bullet to one explosion, even when several of these pickups are active.
  if (!percentChance(percent) || bullet->explosive) return;
  bullet->explosive = true;
  // An explosion that goes off on contact does so through the object's death, which also ends the bullet.
  if (!obj->getComponent<Death>()) obj->addComponent<Death>();
  auto* e = obj->addComponent<Explosion>();
  e->explodeOnCollide = true;
  e->explosionAnimation = Engine::instance().loadTemplate(kExplosionTemplate);
  e->damageTo = Explosion::DAMAGE_TO::enemy;
  e->radius = RADIUS;
  // Taken from the damage at this moment; pickups that run later don't change the explosion.
  e->dmg = bullet->damage() * DAMAGE_SHARE;
  e->staticEnvironmentDamage = true;
}

void PickupStatusEffect::onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet*, GameObject* obj) {
  if (!(engine::Random::value() <= percentage)) return;
  swapSprite(sprite, spriteToChangeTo);
  auto* fx = obj->addComponent<BulletStatusEffect>();
  // The flags are independent, so one pickup can apply several effects at once. Only poison also
  // sets a damage and an interval here.
  if (poison) {
    fx->dmg = 1;
    fx->intervall = 1;
    fx->poison = true;
  }
  if (electric) fx->electric = true;
  if (slowdown) fx->slowdown = true;
  if (lead) fx->lead = true;
  if (boost) fx->boost = true;
}
