#pragma once
// Stationary sniper: turns rather than mirrors, aims inside a cone in front of it, shows its own
// warning and fires one fast bullet a moment later along the aim fixed at the warning.
#include <memory>

#include "enemies/AIStanding.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

class AIStandingSniperman : public AIStanding {
  QUORK_COMPONENT(AIStandingSniperman)
 public:
  float maxShootAngle = 40;
  engine::TemplateRef bulletToShoot;
  engine::Ref<engine::GameObject> weaponAnchor;
  engine::Ref<engine::GameObject> weaponFront;
  float bulletDamage = 1;
  float waitBeforeShooting = 0.4f;
  engine::TemplateRef richtigesExclamationMark;
  std::shared_ptr<engine::AudioClip> sniperSound;
  engine::Ref<engine::AudioSource> audioS;

  static constexpr float BULLET_SPEED = 15;
  static constexpr float AIM_HEIGHT = 0.5f;

  template <class D>
  static void describe(D& d) {
    AIStanding::describe(d);
    d.field("maxShootAngle", &AIStandingSniperman::maxShootAngle);
    d.field("bulletToShoot", &AIStandingSniperman::bulletToShoot);
    d.field("weaponAnchor", &AIStandingSniperman::weaponAnchor);
    d.field("weaponFront", &AIStandingSniperman::weaponFront);
    d.field("bulletDamage", &AIStandingSniperman::bulletDamage);
    d.field("waitBeforeShooting", &AIStandingSniperman::waitBeforeShooting);
    d.field("richtigesExclamationMark", &AIStandingSniperman::richtigesExclamationMark);
    d.field("sniperSound", &AIStandingSniperman::sniperSound);
    d.op("FireBullet", &AIStandingSniperman::FireBullet);
  }

  void start() override;
  void checkSeesPlayer() override { seesPlayerCheck(true); }
  void doTask() override;

 private:
  void FireBullet();
};
