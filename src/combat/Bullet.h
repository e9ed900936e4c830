#pragma once
// Projectiles: the common bullet with damage, knock-back, piercing and bouncing, the pickups' hook on
// player bullets, status effects, and the bullet variants of the weapons. Bullets are swept bodies
// (engine/physics): each physics step their shape is moved from the last position to the new one and
// meets what it overlaps where it starts and what it crosses on the way, so no speed a weapon gives
// them lets them pass a thin wall, a shot fired from inside a target hits it, and a character that
// walks onto a slow one is hit.
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderers.h"
#include "combat/SpawnEffects.h"
#include "game/Seams.h"

class Explosion;

class Bullet : public engine::Component {
  QUORK_COMPONENT(Bullet)
 public:
  static constexpr float LIFETIME = 3;
  static constexpr float MIN_SPEED = 5;
  static constexpr float INSTAKILL_DAMAGE = 1000000;
  static constexpr float KNOCKBACK_STUN = 0.5f;
  static constexpr float PIERCE_REENABLE_DELAY = 0.1f;

  float _damage = 0;
  int timesToBounce = 0;
  float knockbackAmount = 0;
  engine::LayerMask pierceLayers{0};
  int timesToPierce = 0;
  bool explosive = false;
  bool instaKill = false;
  int pierceCounter = 0;
  engine::Ref<engine::Rigidbody2D> rb2d;
  engine::Ref<engine::Collider2D> colli;
  glm::vec2 vel{0};
  glm::vec2 initialVel{0};
  float maxDistance = 1000;
  engine::Ref<engine::SpriteRenderer> sprite;
  float distanceTravelled = 0;
  glm::vec3 lastPosition{0};
  // The character whose weapon fired it, when a weapon did (a hit can then be traced to its attacker).
  engine::Ref<engine::GameObject> shooter;

  template <class D>
  static void describe(D& d) {
    d.field("_damage", &Bullet::_damage);
    d.field("timesToBounce", &Bullet::timesToBounce);
    d.field("knockbackAmount", &Bullet::knockbackAmount);
    d.field("pierceLayers", &Bullet::pierceLayers);
    d.field("timesToPierce", &Bullet::timesToPierce);
    d.field("explosive", &Bullet::explosive);
    d.field("instaKill", &Bullet::instaKill);
    d.field("pierceCounter", &Bullet::pierceCounter);
    d.field("vel", &Bullet::vel);
    d.field("initialVel", &Bullet::initialVel);
    d.field("maxDistance", &Bullet::maxDistance);
    d.field("distanceTravelled", &Bullet::distanceTravelled);
    d.field("lastPosition", &Bullet::lastPosition);
  }

  virtual float damage() const { return _damage; }
  virtual void setDamage(float value) { _damage = value; }
  void awake() override;
  void start() override;
  void update() override;
  virtual void updateScaleFactor();
  void onCollisionEnter2D(const engine::Collision2D& collision) override;

  void setInitialVelocity(float x, float y);
  // The uniform scale of a bullet by its damage.
  static float scaleForDamage(float damage);

 protected:
  void removeBullet();
  // Damage, knock-back and the end of flight for a contact with `other`; `collision` may be null (triggers).
  void hit(engine::GameObject* other, engine::Collider2D* otherCollider, const engine::Collision2D* collision);

 private:
  void turnSprite();
  void reenablePierced();
  std::vector<engine::Ref<engine::Collider2D>> pierced_;
};

// A bullet whose collider is a trigger: it hurts what it overlaps and flies on.
class DamageTrigger : public Bullet {
  QUORK_COMPONENT(DamageTrigger)
 public:
  template <class D>
  static void describe(D& d) {
    Bullet::describe(d);
  }
  void onCollisionEnter2D(const engine::Collision2D&) override {}
  void onTriggerEnter2D(engine::Collider2D* other) override;
};

class BulletLauncherGrenade : public Bullet {
  QUORK_COMPONENT(BulletLauncherGrenade)
 public:
  engine::Ref<Explosion> explosion;
  template <class D>
  static void describe(D& d) {
    Bullet::describe(d);
  }
  float damage() const override;
  void setDamage(float value) override;

 private:
  Explosion* ownExplosion() const;
};

class BulletTesla : public Bullet {
  QUORK_COMPONENT(BulletTesla)
 public:
  float startY = 0;
  template <class D>
  static void describe(D& d) {
    Bullet::describe(d);
    d.field("startY", &BulletTesla::startY);
  }
  void start() override;
  void fixedUpdate() override;
  void updateScaleFactor() override;
};

class BulletQuorkblaster : public Bullet {
  QUORK_COMPONENT(BulletQuorkblaster)
 public:
  static constexpr float TRAIL_LINGER = 0.8f;
  static constexpr float SPIN_DEGREES_PER_SECOND = -2000;
  engine::Ref<engine::GameObject> pSystem;
  template <class D>
  static void describe(D& d) {
    Bullet::describe(d);
  }
  void start() override;
  void update() override;
  void updateScaleFactor() override;
  void onDestroy() override;
};

// Player bullets pass their start through the bullet pickups that are active.
class BulletEffectHandler : public engine::Component {
  QUORK_COMPONENT(BulletEffectHandler)
 public:
  engine::Ref<Bullet> bullet;
  engine::Ref<engine::Component> sprChanger;  // the SpriteAfterTickChanger on the same object, if any
  bool flagged = false;

  // The active bullet pickups in the order they were taken, each as its onActivatedBullet. The pickup
  // handler installs this; until then no pickup changes a bullet.
  using BulletPickup = std::function<void(engine::Component* sprChanger, Bullet* bullet, engine::GameObject* obj)>;
  static inline Hook<std::vector<BulletPickup>()> activePickupsBullet{"BulletEffectHandler::activePickupsBullet"};

  template <class D>
  static void describe(D& d) {
    d.field("flagged", &BulletEffectHandler::flagged);
  }
  void start() override;
};

class BulletEffectBase : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(BulletEffectBase)
 public:
  template <class D>
  static void describe(D&) {}
  virtual void onCollision(const engine::Collision2D& collision) = 0;
  void onCollisionEnter2D(const engine::Collision2D& collision) override { onCollision(collision); }
};

class BulletStatusEffect : public BulletEffectBase {
  QUORK_COMPONENT(BulletStatusEffect)
 public:
  static constexpr float ELECTRIC_STUN = 1;
  static constexpr float BOOST_VELOCITY = 10;
  float dmg = 0;
  float intervall = 1;
  bool poison = false, electric = false, slowdown = false, lead = false, boost = false;
  template <class D>
  static void describe(D& d) {
    d.field("dmg", &BulletStatusEffect::dmg);
    d.field("intervall", &BulletStatusEffect::intervall);
    d.field("poison", &BulletStatusEffect::poison);
    d.field("electric", &BulletStatusEffect::electric);
    d.field("slowdown", &BulletStatusEffect::slowdown);
    d.field("lead", &BulletStatusEffect::lead);
    d.field("boost", &BulletStatusEffect::boost);
  }
  void onCollision(const engine::Collision2D& collision) override;
};

// Spawns its pieces where the bullet ends, mirrored when it flew left; no force and no level-type check.
class SpawnOnDestroyBullet : public SpawnOnDestroy {
  QUORK_COMPONENT(SpawnOnDestroyBullet)
 public:
  bool left = false;
  template <class D>
  static void describe(D& d) {
    SpawnOnDestroy::describe(d);
    d.field("left", &SpawnOnDestroyBullet::left);
  }
  void start() override;
  void onDestroy() override;
};

class DestroyOnCollide : public engine::Component {
  QUORK_COMPONENT(DestroyOnCollide)
 public:
  std::shared_ptr<engine::AudioClip> sound;
  bool isDisabled = false;
  template <class D>
  static void describe(D& d) {
    d.field("sound", &DestroyOnCollide::sound);
    d.field("isDisabled", &DestroyOnCollide::isDisabled);
  }
  void onCollisionEnter2D(const engine::Collision2D& collision) override;
};
