/*
 * Carries a weapon through each frame: update places it at its offset and eases the recoil,
 * lateUpdate records whether the holder pulls the trigger, and CanUse and Use decide on a shot and
 * carry it out. Use checks the ammunition, then plays the effects, calls FireBullet and counts the
 * round. FireBullet copies the projectile template at the muzzle and hands the copy its damage,
 * limits and velocity. Damage, ammunition and bullet layer all depend on whether the player holds
 * the weapon.
 */
#include "combat/Weapon.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "combat/Bullet.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "player/ZRCharacterController.h"

namespace {
constexpr const char* kBulletPlayerLayer = "BulletPlayer";
constexpr const char* kBulletEnemyLayer = "BulletEnemy";
}  // namespace

// ---- Weapon ----

void Weapon::awake() {
  Item::awake();
  audioSource = getComponent<engine::AudioSource>();
}

void Weapon::update() {
  Item::update();
  glm::vec3 p = transform().localPosition();
  transform().setLocalPosition({weaponOffset.x, weaponOffset.y, p.z});
}

void Weapon::lateUpdate() {
  ZRCharacterController* h = holder.get();
  isFiring = h && h->shouldShoot();
}

void Weapon::PlayerStart() {
  engine::AudioSource* a = audioSource.get();
  if (a && a->enabled() && a->gameObject()->activeInHierarchy() && equipSound) a->playOneShot(equipSound);
}

void Weapon::shakeScreen() {
  if (CameraFollow* c = cameraScript.get()) {
    c->shakeCamera(SHAKE_POWER, SHAKE_DURATION);
    return;
  }
  // This only fills the reference; the shake itself begins with the next call.
  if (engine::Camera* cam = engine::Engine::instance().mainCamera()) cameraScript = cam->getComponent<CameraFollow>();
}

float Weapon::difficultyFactor() {
  const float difficulty = ZRGameHandler::instance ? ZRGameHandler::instance->globalDifficulty : 1.0f;
  return 1.0f + 0.5f * (difficulty - 1.0f);
}

float Weapon::GetDamage() const {
  if (!heldByPlayer()) return npcDamage * difficultyFactor();
  float modifier = 0, multiplier = 1;
  if (ZRGameHandler* h = ZRGameHandler::instance) {
    modifier = h->PLAYERDAMAGE_MODIFIER;
    multiplier = h->PLAYERDAMAGE_MULTIPLIER;
  }
  // With base damage 10, level 2, modifier 1 and multiplier 2, a shot deals (10 * 1.1 + 1) * 2 =
  // 24.
  return (baseDamage * (0.8f + 0.15f * float(level)) + modifier) * multiplier;
}

engine::Transform& Weapon::muzzleTransform() const {
  engine::GameObject* m = muzzle.get();
  return m ? m->transform() : transform();
}

// ---- WeaponBullet ----

void WeaponBullet::awake() {
  Weapon::awake();
  staticWeaponOffsetX = weaponOffset.x;
  isAmmoWeapon = getComponent<ItemInfoAmmo>() != nullptr;
  // Scales the field in place, so it may run only once per copy: 2 bounces at level 3 become 6.
  timesToBounce = timesToBounce * level;
}

// isFiring still holds the trigger state of the last lateUpdate, so a semi-automatic weapon fires
// on a fresh pull and then waits for a release.
bool WeaponBullet::CanUse() { return cooldownCounter <= 0 && (fullAuto || !isFiring); }

void WeaponBullet::update() {
  Weapon::update();
  // At 60 frames a second 0.7 of the recoil goes each frame. At 30 the product is 1.4, and the cap
  // at 1 keeps the weapon from swinging past its rest position.
  const float fraction = std::min(1.0f, RECOIL_RETURN_PER_FRAME * 60.0f * engine::Time::deltaTime());
  shootRecoilValue -= shootRecoilValue * fraction;
  // Measured from the rest position saved in awake, so repeated shots do not push the weapon
  // further and further back.
  weaponOffset = {staticWeaponOffsetX - shootRecoilValue, weaponOffset.y};
}

int WeaponBullet::getAmmo() { return heldByPlayer() ? ammo : NPC_AMMO; }

void WeaponBullet::playShootSound() {
  if (engine::AudioSource* a = audioSource.get(); a && shootSound) a->playOneShot(shootSound);
}

void WeaponBullet::dryShot() {
  if (engine::AudioSource* a = audioSource.get(); a && triggerSound) a->playOneShot(triggerSound);
  if (ZRCharacterController* h = holder.get()) h->tryChangeWeapon();
  ammo = 0;
}

void WeaponBullet::Use(ZRCharacterMovement*) {
  if (!hasAmmo()) {
    dryShot();
    return;
  }
  playShootSound();
  shootRecoilValue = shootRecoil;
  shakeScreen();
  FireBullet();
  // The stock of an ammunition weapon is written with every shot, so a level left at any moment keeps
  // what was fired.
  if (isAmmoWeapon && heldByPlayer()) SaveKeys::saveItemAmmo(SaveItemIdentity{identifier}, ammo - 1);
  // An enemy's count falls as well and may go below zero; getAmmo reports NPC_AMMO for it
  // regardless.
  --ammo;
}

int WeaponBullet::bulletLayer() const {
  return engine::Engine::instance().layerFromName(heldByPlayer() ? kBulletPlayerLayer : kBulletEnemyLayer);
}

glm::vec2 WeaponBullet::shotDirection() const {
  // A spray value of 1 lets a shot leave up to 45 degrees to either side.
  const float r = engine::Random::range(-sprayValue, sprayValue);
  glm::vec3 d = transform().transformDirection({1.0f, r, 0.0f});
  glm::vec2 d2{d.x, d.y};
  const float len = glm::length(d2);
  return len > 0 ? d2 / len : glm::vec2{1, 0};
}

engine::GameObject* WeaponBullet::spawnProjectile(engine::GameObject* original, const glm::vec3& position) {
  if (!original) return nullptr;
  engine::GameObject* copy =
      engine::Engine::instance().instantiate(original, position, muzzleTransform().rotation());
  const int layer = bulletLayer();
  // A negative layer leaves the copy on the layer of its template.
  if (copy && layer >= 0) copy->setLayer(layer);
  return copy;
}

void WeaponBullet::handOver(Bullet& bullet, float damage, glm::vec2 direction) const {
  bullet.shooter = holder ? holder->gameObject() : nullptr;
  bullet.setDamage(damage);
  bullet.timesToBounce = timesToBounce;
  bullet.pierceLayers = pierceLayers;
  bullet.maxDistance = maxDistance;
  bullet.timesToPierce = timesToPierce;
  const glm::vec2 v = direction * bulletSpeed;
  bullet.setInitialVelocity(v.x, v.y);
}

void WeaponBullet::FireBullet() {
  engine::GameObject* copy = spawnProjectile(bulletToShoot.get(), muzzleTransform().position());
  if (!copy) return;
  const glm::vec2 direction = shotDirection();
  if (Bullet* b = copy->getComponent<Bullet>()) handOver(*b, GetDamage(), direction);
}
