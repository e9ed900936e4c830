/*
 * Each class pairs its tuning values with one onActivatedBullet override, which runs once for each
 * new bullet. describe lists the base's fields first and then the class's own under fixed string
 * names, so a renamed member must keep its string if existing data is to match. Three kinds also
 * declare a private sequence that follows a bullet through its flight. The double and triple shot
 * publish a static flag, through which the multi-shot kinds agree on which of them acts.
 */
#pragma once
// The power-up kinds that change every bullet the player fires after taking them: damage, speed,
// gravity, piercing, flight path, extra bullets, an explosion or a status effect.
#include <memory>

#include "engine/render/Sprite.h"
#include "pickups/PickupBase.h"

// Has no tuning values: the player's health is read at each shot, so healing weakens the bonus of
// later bullets but not of those already fired.
class PickupBloodyBullets : public PickupBaseBullet {
  QUORK_COMPONENT(PickupBloodyBullets)
 public:
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupBullethead : public PickupBaseBullet {
  QUORK_COMPONENT(PickupBullethead)
 public:
  // Rolled separately for each bullet; a failed roll leaves that bullet without an upward copy.
  float percent = 0;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("percent", &PickupBullethead::percent);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupBulletSpeed : public PickupBaseBullet {
  QUORK_COMPONENT(PickupBulletSpeed)
 public:
  // Multiplies the current velocity in both axes, so 1 changes nothing and two pickups of 1.5 give
  // 2.25 times the speed.
  float speedFactor = 1;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("speedFactor", &PickupBulletSpeed::speedFactor);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupC4Bullet : public PickupBaseBullet {
  QUORK_COMPONENT(PickupC4Bullet)
 public:
  static constexpr float RADIUS = 1.5f;
  // The explosion's share of the bullet's damage: 20 gives an explosion of 10, and the bullet's
  // own 20 isn't reduced.
  static constexpr float DAMAGE_SHARE = 0.5f;
  float percent = 0;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("percent", &PickupC4Bullet::percent);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupDoubleDamagePercent : public PickupBaseBullet {
  QUORK_COMPONENT(PickupDoubleDamagePercent)
 public:
  std::shared_ptr<engine::Sprite> newSprite;
  float percent = 0;
  // Applied to the damage as it stands, so two successful rolls at the default of 2 give four
  // times the damage.
  float damageMultiplier = 2;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("newSprite", &PickupDoubleDamagePercent::newSprite);
    d.field("percent", &PickupDoubleDamagePercent::percent);
    d.field("damageMultiplier", &PickupDoubleDamagePercent::damageMultiplier);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupDoublePercentageShot : public PickupBaseBullet {
  QUORK_COMPONENT(PickupDoublePercentageShot)
 public:
  // A fraction, not a percentage: it is compared directly with a random value, so 0.25 adds a
  // second bullet to about one shot in four.
  float chanceToSpawnSecondBullet = 0;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("chanceToSpawnSecondBullet", &PickupDoublePercentageShot::chanceToSpawnSecondBullet);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupDoubleShot : public PickupBaseBullet {
  QUORK_COMPONENT(PickupDoubleShot)
 public:
  // Vertical distance of the second bullet, multiplied by the bullet's scale.
  // PickupDoublePercentageShot uses it too, so a change moves both.
  static constexpr float OFFSET = 0.5f;
  // One flag for the whole program, since PickupDoublePercentageShot must read it without having
  // an instance at hand.
  static inline bool active = false;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
  }
  void onActivated() override { active = true; }
  // A static outlives the component, so it has to be cleared here; left set, it would go on
  // suppressing the random second bullet.
  void onDisable() override { active = false; }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupEvolution : public PickupBaseBullet {
  QUORK_COMPONENT(PickupEvolution)
 public:
  // The multipliers apply at the start and at the end of the range. intervall is the wait between
  // two recalculations, so a larger value makes the damage change in coarser steps.
  float startMultiplier = 1, endMultiplier = 1, intervall = 0.1f;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("startMultiplier", &PickupEvolution::startMultiplier);
    d.field("endMultiplier", &PickupEvolution::endMultiplier);
    d.field("intervall", &PickupEvolution::intervall);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;

 private:
  // Takes a Ref, not a raw pointer, because the bullet may be destroyed while the sequence waits;
  // the loop ends once the Ref is empty.
  engine::Sequence evolve(engine::Ref<Bullet> bullet);
};

class PickupFatBullets : public PickupBaseBullet {
  QUORK_COMPONENT(PickupFatBullets)
 public:
  // Replaces the body's gravity scale, so values from two pickups don't combine. A bullet without
  // a physics body is unaffected.
  float gravityScale = 1;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("gravityScale", &PickupFatBullets::gravityScale);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupGhostBullets : public PickupBaseBullet {
  QUORK_COMPONENT(PickupGhostBullets)
 public:
  std::shared_ptr<engine::Sprite> newSprite;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("newSprite", &PickupGhostBullets::newSprite);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupMagicMirror : public PickupBaseBullet {
  QUORK_COMPONENT(PickupMagicMirror)
 public:
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupPercentInstakill : public PickupBaseBullet {
  QUORK_COMPONENT(PickupPercentInstakill)
 public:
  // Shown only on bullets whose roll succeeds, so the player can tell the deadly ones apart.
  std::shared_ptr<engine::Sprite> newSprite;
  float percent = 0;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("newSprite", &PickupPercentInstakill::newSprite);
    d.field("percent", &PickupPercentInstakill::percent);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupPiercingBullet : public PickupBaseBullet {
  QUORK_COMPONENT(PickupPiercingBullet)
 public:
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupStatusEffect : public PickupBaseBullet {
  QUORK_COMPONENT(PickupStatusEffect)
 public:
  bool poison = false, electric = false, slowdown = false, lead = false, boost = false;
  // A fraction from 0 to 1, compared with a random value using <=. The default of 1 lets every
  // bullet through.
  float percentage = 1;
  std::shared_ptr<engine::Sprite> spriteToChangeTo;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("poison", &PickupStatusEffect::poison);
    d.field("electric", &PickupStatusEffect::electric);
    d.field("slowdown", &PickupStatusEffect::slowdown);
    d.field("lead", &PickupStatusEffect::lead);
    d.field("boost", &PickupStatusEffect::boost);
    d.field("percentage", &PickupStatusEffect::percentage);
    d.field("spriteToChangeTo", &PickupStatusEffect::spriteToChangeTo);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupStoneBullet : public PickupBaseBullet {
  QUORK_COMPONENT(PickupStoneBullet)
 public:
  // Replaces the body's mass and leaves velocity and damage alone.
  static constexpr float STONE_MASS = 40;
  // Compared directly with a random value, without a division by 100: 0.25 turns about one bullet
  // in four to stone, and 0 turns none.
  float percent = 0;
  std::shared_ptr<engine::Sprite> newSprite;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("percent", &PickupStoneBullet::percent);
    d.field("newSprite", &PickupStoneBullet::newSprite);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupTheSpiral : public PickupBaseBullet {
  QUORK_COMPONENT(PickupTheSpiral)
 public:
  std::shared_ptr<engine::Sprite> newSprite;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("newSprite", &PickupTheSpiral::newSprite);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;

 private:
  // Owns the bullet's position for its whole life, writing it anew each frame around the player.
  engine::Sequence circle(engine::Ref<Bullet> bullet);
};

class PickupTheStair : public PickupBaseBullet {
  QUORK_COMPONENT(PickupTheStair)
 public:
  static constexpr float STEP = 0.5f;
  // Position in the cycle of three, kept on the pickup because it has to carry over from one
  // bullet to the next. As a described field it can also start at another step.
  int numBullet = 0;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
    d.field("numBullet", &PickupTheStair::numBullet);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};

class PickupTheWave : public PickupBaseBullet {
  QUORK_COMPONENT(PickupTheWave)
 public:
  // Peak vertical speed, not height. The height follows from both constants: the path swings over
  // 2 * 15 / 35, or about 0.86 units, from bottom to top.
  static constexpr float AMPLITUDE_SPEED = 15;
  // In radians per second, so a full wave takes 2π / 35, or about 0.18 seconds.
  static constexpr float FREQUENCY = 35;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
  }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;

 private:
  engine::Sequence wave(engine::Ref<Bullet> bullet);
};

class PickupTrippleShot : public PickupBaseBullet {
  QUORK_COMPONENT(PickupTrippleShot)
 public:
  static constexpr float OFFSET = 0.4f;
  // Highest in precedence: while it is set, both the double shot and the random second bullet
  // stand aside.
  static inline bool active = false;
  template <class D>
  static void describe(D& d) {
    PickupBaseBullet::describe(d);
  }
  void onActivated() override { active = true; }
  // Clears the shared flag so that the other multi-shot kinds can act again.
  void onDisable() override { active = false; }
  void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) override;
};
