#pragma once
// Weapons: the base that every weapon shares (damage of a shot for the player or an enemy, the place on
// the anchor, the camera shake, whether the holder pulls the trigger) and the projectile weapon with its
// magazine, stored ammunition, semi- and full-automatic firing, spread and recoil. The other kinds are
// small variations in combat/WeaponKinds.h.
#include <memory>

#include <glm/vec2.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "items/Item.h"
#include "player/CameraFollow.h"

class Bullet;

class Weapon : public Item {
  QUORK_ABSTRACT_COMPONENT(Weapon)
 public:
  static constexpr float SHAKE_POWER = 0.125f;
  static constexpr float SHAKE_DURATION = 0.075f;

  float baseDamage = 1;
  glm::vec2 weaponOffset{0};
  engine::Ref<engine::GameObject> muzzle;
  float equipTime = 0.2f;    // seconds from taking the weapon in hand until it can fire
  float unEquipTime = 0.2f;  // seconds to put it away
  float npcDamage = 1;
  std::shared_ptr<engine::AudioClip> shootSound;
  std::shared_ptr<engine::AudioClip> equipSound;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<CameraFollow> cameraScript;
  bool isFiring = false;

  template <class D>
  static void describe(D& d) {
    Item::describe(d);
    d.field("baseDamage", &Weapon::baseDamage);
    d.field("weaponOffset", &Weapon::weaponOffset);
    d.field("muzzle", &Weapon::muzzle);
    d.field("equipTime", &Weapon::equipTime);
    d.field("unEquipTime", &Weapon::unEquipTime);
    d.field("npcDamage", &Weapon::npcDamage);
    d.field("shootSound", &Weapon::shootSound);
    d.field("equipSound", &Weapon::equipSound);
    d.field("isFiring", &Weapon::isFiring);
  }

  void awake() override;
  void update() override;
  // The player's copy was just spawned and attached.
  virtual void PlayerStart();
  // After all frame updates: whether the holder wanted to shoot this frame.
  void lateUpdate() override;
  virtual void shakeScreen();
  virtual bool hasAmmo() = 0;

  // The damage of one shot for the current holder.
  float GetDamage() const;
  // The enemy damage factor of the game handler's global difficulty: 1 at difficulty 1, 2 at 3.
  static float difficultyFactor();
  // Where the shots start: the muzzle, or the weapon itself without one.
  engine::Transform& muzzleTransform() const;
};

class WeaponBullet : public Weapon {
  QUORK_COMPONENT(WeaponBullet)
 public:
  static constexpr int NPC_AMMO = 2;  // what an enemy's weapon always reports: it never runs dry
  static constexpr float RECOIL_RETURN_PER_FRAME = 0.7f;

  std::shared_ptr<engine::AudioClip> triggerSound;
  float bulletSpeed = 20;
  float maxDistance = 20;
  float sprayValue = 0;
  float shootRecoil = 0;
  int timesToBounce = 0;
  int timesToPierce = 0;
  engine::LayerMask pierceLayers{0};
  int ammo = 0;
  int maxAmmo = 0;
  bool fullAuto = false;
  engine::TemplateRef bulletToShoot;
  float shootRecoilValue = 0;
  float staticWeaponOffsetX = 0;
  bool isAmmoWeapon = false;

  template <class D>
  static void describe(D& d) {
    Weapon::describe(d);
    d.field("triggerSound", &WeaponBullet::triggerSound);
    d.field("bulletSpeed", &WeaponBullet::bulletSpeed);
    d.field("maxDistance", &WeaponBullet::maxDistance);
    d.field("sprayValue", &WeaponBullet::sprayValue);
    d.field("shootRecoil", &WeaponBullet::shootRecoil);
    d.field("timesToBounce", &WeaponBullet::timesToBounce);
    d.field("timesToPierce", &WeaponBullet::timesToPierce);
    d.field("pierceLayers", &WeaponBullet::pierceLayers);
    d.field("ammo", &WeaponBullet::ammo);
    d.field("maxAmmo", &WeaponBullet::maxAmmo);
    d.field("fullAuto", &WeaponBullet::fullAuto);
    d.field("bulletToShoot", &WeaponBullet::bulletToShoot);
    d.field("shootRecoilValue", &WeaponBullet::shootRecoilValue);
    d.field("staticWeaponOffsetX", &WeaponBullet::staticWeaponOffsetX);
    d.field("isAmmoWeapon", &WeaponBullet::isAmmoWeapon);
  }

  void Use(ZRCharacterMovement* movement) override;
  void awake() override;
  bool CanUse() override;
  void update() override;
  bool hasAmmo() override { return getAmmo() > 0; }
  virtual int getAmmo();
  virtual void playShootSound();
  virtual void FireBullet();

  int Ammo() const { return ammo; }
  // Stores at most maxAmmo; there is no lower bound.
  void Ammo(int value) { ammo = value < maxAmmo ? value : maxAmmo; }

 protected:
  // The dry click: the holder changes to its other weapon and the magazine reads empty.
  void dryShot();
  // A copy of `original` at `position` with the muzzle's rotation, on the holder's bullet layer.
  engine::GameObject* spawnProjectile(engine::GameObject* original, const glm::vec3& position);
  // The shot direction with a fresh spread draw, in world space: (1, r) in the weapon's frame.
  glm::vec2 shotDirection() const;
  // Damage, range, bounces and piercing of this weapon, and the launch velocity along `direction`.
  void handOver(Bullet& bullet, float damage, glm::vec2 direction) const;
  // "BulletPlayer" for the player's weapon, "BulletEnemy" for everyone else's.
  int bulletLayer() const;
};
