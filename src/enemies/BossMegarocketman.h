#pragma once
// The second boss. It hangs below a rig object that its chases move; its own place below the rig comes
// from its animations (through RigOffset). On the ground it lobs rockets in a fan of six ranges at a
// player within reach; at `groundStageEnd` hitpoints it turns invincible, takes off and chases the player
// from above, dropping a bomb every second, until it has flown past x 107; it lands, vulnerable again,
// and waits. At `waitingStageEnd` it breaks the reinforced wall and chases the player a second time, more
// tightly, past x 230, then lands for its final stage with `finalStageHitpoints`. The final stage is its
// animation, whose events drop bombs and bomb carpets. The animation trigger "NextPhase" fires at every
// take-off and landing.
#include <memory>

#include "combat/Hitpoints.h"
#include "enemies/BossHPBar.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

class BossMegarocketman : public engine::Component {
  QUORK_COMPONENT(BossMegarocketman)
 public:
  static constexpr const char* BOSS_NAME = "Megarocketman";
  static constexpr float BAR_DISTANCE = 25;
  static constexpr float ROCKET_REACH = 15;
  static constexpr float ROCKET_PAUSE = 0.7f;
  static constexpr int ROCKET_RANGES = 6;
  static constexpr float RISE_SPEED = 4;
  static constexpr float BOMB_PAUSE = 1;
  static constexpr float BOMB_TORQUE = 200;
  static constexpr float CARPET_FORCE = 200;
  static constexpr int CARPET_BOMBS = 9;
  static constexpr float FIRST_CHASE_END_X = 107;
  static constexpr float SECOND_CHASE_END_X = 230;
  static constexpr float SECOND_CHASE_MAX_Y = 40;
  static constexpr float FIRST_RISE = 12, FIRST_LANDING_RISE = 17, SECOND_RISE = 19;

  engine::TemplateRef dropProjectile;
  engine::Ref<engine::GameObject> projectileDropPosition;
  engine::TemplateRef rocketToShoot;
  engine::Ref<engine::GameObject> rocketShootPosition;
  engine::Ref<engine::GameObject> reinforcedWall;
  int phase = 0;
  engine::Ref<engine::GameObject> player;
  engine::Ref<BossHPBar> bossHPBar;
  engine::Ref<Hitpoints> hp;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> parent;
  bool currentlyOn = false;
  // The stage limits, on the scale of the boss's hitpoints.
  float groundStageEnd = 750;
  float waitingStageEnd = 350;
  float finalStageHitpoints = 600;
  // The fight's music.
  std::shared_ptr<engine::AudioClip> bossMusic;
  // Heard with each rocket and at each take-off, from the boss's audio source.
  std::shared_ptr<engine::AudioClip> rocketSound;
  std::shared_ptr<engine::AudioClip> takeoffSound;

  template <class D>
  static void describe(D& d) {
    d.field("dropProjectile", &BossMegarocketman::dropProjectile);
    d.field("projectileDropPosition", &BossMegarocketman::projectileDropPosition);
    d.field("rocketToShoot", &BossMegarocketman::rocketToShoot);
    d.field("rocketShootPosition", &BossMegarocketman::rocketShootPosition);
    d.field("reinforcedWall", &BossMegarocketman::reinforcedWall);
    d.field("phase", &BossMegarocketman::phase);
    d.field("currentlyOn", &BossMegarocketman::currentlyOn);
    d.field("groundStageEnd", &BossMegarocketman::groundStageEnd);
    d.field("waitingStageEnd", &BossMegarocketman::waitingStageEnd);
    d.field("finalStageHitpoints", &BossMegarocketman::finalStageHitpoints);
    d.field("bossMusic", &BossMegarocketman::bossMusic);
    d.field("rocketSound", &BossMegarocketman::rocketSound);
    d.field("takeoffSound", &BossMegarocketman::takeoffSound);
    d.op("increasePhase", &BossMegarocketman::increasePhase);
    d.op("startDropBombSequence", &BossMegarocketman::startDropBombSequence);
    d.op("dropBomb", &BossMegarocketman::dropBomb);
  }

  void start() override;
  void update() override;
  void onDestroy() override;

  void increasePhase();
  void startDropBombSequence();
  void dropBomb();

 private:
  engine::Sequence firstStage();
  engine::Sequence firstChase();
  engine::Sequence waitingAndSecondChase();
  engine::Sequence bombCarpet();
  engine::Sequence rise(float toY);
  // One chase frame toward the player + (0, height); false once there is no rig or player.
  bool chaseStep(float height, float xFactor, float yFactor, float& bombTimer);
  void fireRocket(float strength);
  void setInvincible(bool on);
  void putRigAtBoss();
  void putRigHome();
  void play(const std::shared_ptr<engine::AudioClip>& clip);
  BossFightMusic music_;
};

// A trigger below the boss that throws a player touching it away from the boss and stuns it.
class BossMegarocketmanKnockback : public engine::Component {
  QUORK_COMPONENT(BossMegarocketmanKnockback)
 public:
  static constexpr float PUSH_X = 15, PUSH_Y = 10, STUN = 1, LIFT = 0.01f;
  engine::Ref<engine::ParticleSystem> knockbackParticles;
  std::shared_ptr<engine::AudioClip> knockbackSound;  // heard as a touch begins

  template <class D>
  static void describe(D& d) {
    d.field("knockbackParticles", &BossMegarocketmanKnockback::knockbackParticles);
    d.field("knockbackSound", &BossMegarocketmanKnockback::knockbackSound);
  }
  void onTriggerEnter2D(engine::Collider2D* other) override;
  void onTriggerStay2D(engine::Collider2D* other) override;
};

// Puts its object at (x, y) below its parent every frame after the animations: the fields are what
// an animation clip moves.
class RigOffset : public engine::Component {
  QUORK_COMPONENT(RigOffset)
 public:
  float x = 0, y = 0;
  template <class D>
  static void describe(D& d) {
    d.field("x", &RigOffset::x);
    d.field("y", &RigOffset::y);
  }
  void awake() override;
  void lateUpdate() override;
  void apply();
};
