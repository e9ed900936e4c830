#pragma once
// The first boss: a stationary gunner. It wakes when the player comes within `distanceToBeginAndEnd`
// and then runs two attacks on timers of their own: the shooting phase (a red-white warning flash, then
// a spray of fast bullets toward its front, the local left) and the throwing phase (objects lobbed in an
// arc). When the player moves out of range the fight pauses: everything stops and the boss stands idle
// until the player comes back, when the timers start afresh. The boss bar shows its name and hitpoints
// while it fights, and the music changes to the fight's track.
#include <memory>
#include <string>

#include "combat/Death.h"
#include "enemies/BossHPBar.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"

class BossMegagunMan : public engine::Component {
  QUORK_COMPONENT(BossMegagunMan)
 public:
  static constexpr float FIRST_SHOT_DELAY = 2;    // from the wake-up to the first shooting phase
  static constexpr float PHASE_GAP = 0.5f;        // phases of the two kinds start at least this far apart
  static constexpr float BULLET_SPEED = 20;
  static constexpr float BULLET_RANGE = 15;
  static constexpr float FLASH_STEP = 0.1f;
  static constexpr float FLASH_HOLD = 1.0f;       // the last white of the warning, before the spray
  static constexpr float THROW_TORQUE = 3;

  engine::Ref<engine::GameObject> muzzle;
  std::string bossName;
  bool showBossBar = true;
  float intervallPhaseShooting = 0;
  float intervallPhaseThrowing = 0;
  engine::TemplateRef exclamationMark;
  float distanceToBeginAndEnd = 0;
  float timePhaseShoot = 3;
  float shootIntervall = 0.1f;
  float sprayValue = 0.1f;
  float bulletDamage = 0.2f;
  float timeTillDestroy = 0.5f;
  engine::TemplateRef objectToShoot;
  std::shared_ptr<engine::Sprite> spriteShooter1;
  std::shared_ptr<engine::Sprite> spriteShooter2;
  float timePhaseThrow = 0;
  float minThrowStrength = 0;
  float maxThrowStrength = 0;
  float throwIntervall = 0;
  engine::TemplateRef objectToThrow;
  engine::Ref<engine::GameObject> spawnPos;
  engine::Ref<engine::Animator> manAnimator;
  float throwingAnimationTime = 0;
  engine::Ref<engine::SpriteRenderer> sprRend;
  engine::Ref<engine::GameObject> player;
  bool currentlyOn = false;
  engine::Ref<Death> deathScript;
  engine::Ref<BossHPBar> bossHPBar;
  // The fight's music.
  std::shared_ptr<engine::AudioClip> bossMusic;
  // Heard at the start of each shooting phase's warning and with each throw.
  std::shared_ptr<engine::AudioClip> warningSound;
  std::shared_ptr<engine::AudioClip> throwSound;

  template <class D>
  static void describe(D& d) {
    d.field("muzzle", &BossMegagunMan::muzzle);
    d.field("bossName", &BossMegagunMan::bossName);
    d.field("showBossBar", &BossMegagunMan::showBossBar);
    d.field("intervallPhaseShooting", &BossMegagunMan::intervallPhaseShooting);
    d.field("intervallPhaseThrowing", &BossMegagunMan::intervallPhaseThrowing);
    d.field("exclamationMark", &BossMegagunMan::exclamationMark);
    d.field("distanceToBeginAndEnd", &BossMegagunMan::distanceToBeginAndEnd);
    d.field("timePhaseShoot", &BossMegagunMan::timePhaseShoot);
    d.field("shootIntervall", &BossMegagunMan::shootIntervall);
    d.field("sprayValue", &BossMegagunMan::sprayValue);
    d.field("bulletDamage", &BossMegagunMan::bulletDamage);
    d.field("timeTillDestroy", &BossMegagunMan::timeTillDestroy);
    d.field("objectToShoot", &BossMegagunMan::objectToShoot);
    d.field("spriteShooter1", &BossMegagunMan::spriteShooter1);
    d.field("spriteShooter2", &BossMegagunMan::spriteShooter2);
    d.field("timePhaseThrow", &BossMegagunMan::timePhaseThrow);
    d.field("minThrowStrength", &BossMegagunMan::minThrowStrength);
    d.field("maxThrowStrength", &BossMegagunMan::maxThrowStrength);
    d.field("throwIntervall", &BossMegagunMan::throwIntervall);
    d.field("objectToThrow", &BossMegagunMan::objectToThrow);
    d.field("spawnPos", &BossMegagunMan::spawnPos);
    d.field("manAnimator", &BossMegagunMan::manAnimator);
    d.field("throwingAnimationTime", &BossMegagunMan::throwingAnimationTime);
    d.field("currentlyOn", &BossMegagunMan::currentlyOn);
    d.field("bossMusic", &BossMegagunMan::bossMusic);
    d.field("warningSound", &BossMegagunMan::warningSound);
    d.field("throwSound", &BossMegagunMan::throwSound);
    d.op("Throw", &BossMegagunMan::Throw);
  }

  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // The animation parameter "phase": 0 idle, 1 shooting, 2 throw started.
  int phase() const;
  // Releases one thrown object (the delayed call "Throw").
  void Throw();

 private:
  void wake();
  void pause();
  engine::Sequence scheduler();
  engine::Sequence shootingPhase();
  engine::Sequence throwingPhase();
  void Shoot();
  void setPhase(int p);
  void spawnMark();
  void onDeath(Death*, const DeathEventArgs&);
  engine::ScopedConnection deathConnection_;
  BossFightMusic music_;
};
