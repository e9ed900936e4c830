#pragma once
// The variations of the projectile weapon: shotgun, minigun, sniper rifle, rocket and grenade
// launchers, weapons that never run dry, the knife, the currency blaster, the special weapon and the
// flamethrower.
#include <memory>

#include "combat/Weapon.h"
#include "engine/render/ParticleSystem.h"

class WeaponShotgun : public WeaponBullet {
  QUORK_COMPONENT(WeaponShotgun)
 public:
  // World-y offsets of the three pellets from the muzzle, in the order they are spawned.
  static constexpr float PELLET_OFFSETS[3] = {0.1f, 0.6f, -0.4f};

  template <class D>
  static void describe(D& d) {
    WeaponBullet::describe(d);
  }
  void FireBullet() override;

  // The damage of each pellet for the current holder.
  struct PelletDamages {
    float first, others;
  };
  PelletDamages pelletDamages() const;
};

class WeaponMinigun : public WeaponBullet {
  QUORK_COMPONENT(WeaponMinigun)
 public:
  float timeToCharge = 0.5f;
  float chargeTimer = 0;
  std::shared_ptr<engine::AudioClip> chargesound;
  std::shared_ptr<engine::AudioClip> shootsound;
  std::shared_ptr<engine::AudioClip> stopsound;
  bool running = false;
  bool charging = false;
  float minSpray = 0.1f;

  template <class D>
  static void describe(D& d) {
    WeaponBullet::describe(d);
    d.field("timeToCharge", &WeaponMinigun::timeToCharge);
    d.field("chargeTimer", &WeaponMinigun::chargeTimer);
    d.field("chargesound", &WeaponMinigun::chargesound);
    d.field("shootsound", &WeaponMinigun::shootsound);
    d.field("stopsound", &WeaponMinigun::stopsound);
    d.field("running", &WeaponMinigun::running);
    d.field("charging", &WeaponMinigun::charging);
    d.field("minSpray", &WeaponMinigun::minSpray);
  }
  void awake() override;
  void update() override;
  void Use(ZRCharacterMovement* movement) override;
};

class WeaponSniper : public WeaponBullet {
  QUORK_COMPONENT(WeaponSniper)
 public:
  float zoomOutAmmount = 0.5f;

  template <class D>
  static void describe(D& d) {
    WeaponBullet::describe(d);
    d.field("zoomOutAmmount", &WeaponSniper::zoomOutAmmount);
  }
  void onEnable() override;
  void onDisable() override;

 private:
  // What this weapon actually added: the handler clamps its zoom, and putting the weapon away takes
  // back only that much.
  float appliedZoom_ = 0;
};

class WeaponRocketLauncher : public WeaponBullet {
  QUORK_COMPONENT(WeaponRocketLauncher)
 public:
  template <class D>
  static void describe(D& d) {
    WeaponBullet::describe(d);
  }
  void FireBullet() override;
};

class WeaponNadelauncher : public WeaponBullet {
  QUORK_COMPONENT(WeaponNadelauncher)
 public:
  float upSpeed = 3;

  template <class D>
  static void describe(D& d) {
    WeaponBullet::describe(d);
    d.field("upSpeed", &WeaponNadelauncher::upSpeed);
  }
  void FireBullet() override;
};

class WeaponInfiniteAmmo : public WeaponBullet {
  QUORK_COMPONENT(WeaponInfiniteAmmo)
 public:
  static constexpr int REPORTED_AMMO = 20;
  template <class D>
  static void describe(D& d) {
    WeaponBullet::describe(d);
  }
  int getAmmo() override { return REPORTED_AMMO; }
};

class WeaponKnife : public WeaponInfiniteAmmo {
  QUORK_COMPONENT(WeaponKnife)
 public:
  static constexpr float MAX_SWING_TIME = 0.2f;
  template <class D>
  static void describe(D& d) {
    WeaponInfiniteAmmo::describe(d);
  }
  void FireBullet() override;
  // Put away mid-swing, the swing's sequence ends with it: the knife is straightened here.
  void onDisable() override;

 private:
  engine::Sequence swingBack(float delay);
  void straighten();
  bool swinging_ = false;
};

class WeaponQuorkblaster : public WeaponBullet {
  QUORK_COMPONENT(WeaponQuorkblaster)
 public:
  template <class D>
  static void describe(D& d) {
    WeaponBullet::describe(d);
  }
  // Takes the place of the item's cooldown set-up: the configured cooldown stays.
  void start() override;
  int getAmmo() override;
  void Use(ZRCharacterMovement* movement) override;
};

class WeaponSpecial : public WeaponBullet {
  QUORK_COMPONENT(WeaponSpecial)
 public:
  template <class D>
  static void describe(D& d) {
    WeaponBullet::describe(d);
  }
};

class WeaponFlamethrower : public WeaponBullet {
  QUORK_COMPONENT(WeaponFlamethrower)
 public:
  engine::Ref<engine::ParticleSystem> flames;
  bool running = false;

  template <class D>
  static void describe(D& d) {
    WeaponBullet::describe(d);
    d.field("flames", &WeaponFlamethrower::flames);
    d.field("running", &WeaponFlamethrower::running);
  }
  void PlayerStart() override;
  void playShootSound() override;
  void Use(ZRCharacterMovement* movement) override;
  // Put away mid-burst: the burst's sequence ends with the weapon, so the flames and the sound stop here.
  void onDisable() override;

 private:
  engine::Sequence burn();
};
