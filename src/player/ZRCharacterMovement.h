#pragma once
// Platformer movement of every character, the player and the enemies alike. The character is a
// dynamic rigid body: each physics step this component finds out whether it stands on the ground,
// rides a moving platform, holds a ladder, swims or falls, and turns the controller's wishes into
// velocity changes and jumps. It also keeps the breath clock, stuns, foot sounds, and freezes
// characters far from the player.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/Seams.h"

class ZRCharacterController;

class ZRCharacterMovement : public engine::Component {
  QUORK_COMPONENT(ZRCharacterMovement)
 public:
  enum class PHYS_STATE : int32_t {
    PHYS_Walking = 0,
    PHYS_Platform = 1,
    PHYS_Falling = 2,
    PHYS_Ladder = 3,
    PHYS_Water = 4,
    PHYS_MINECART = 5
  };

  engine::Ref<engine::Rigidbody2D> rb2d;
  engine::Ref<engine::BoxCollider2D> coll;
  engine::Ref<ZRCharacterController> controller;
  float maxSpeed = 6;
  float maxSpeedCap = 15;
  float acceleration = 20;
  float accelerationCap = 150;
  float breakForce = 20;
  float breakForceCap = 150;
  float jumpStrength = 130;
  float jumpStrengthCap = 300;
  float airMovementFactor = 0.3f;
  float airMovementFactorCap = 2;
  float restitutionThres = 0.1f;
  float jumpDelay = 0.1f;
  float jumpTimer = 0;
  PHYS_STATE physicsState = PHYS_STATE::PHYS_Falling;
  bool isOnPath = false;
  float pathCooldown = 0;
  bool noClip = false;
  engine::Ref<engine::Rigidbody2D> currentPlatform;
  std::shared_ptr<engine::AudioClip> walkSound;
  std::shared_ptr<engine::AudioClip> jumpSound;
  engine::Ref<engine::AudioSource> audioSource;
  float ladderUpAcceleration = 15;
  float ladderUpSpeed = 5;
  float ladderDownSpeed = -2;
  float waterUpAcceleration = 15;
  float waterUpSpeed = 5;
  float waterDownSpeed = -2;
  float timeUnderWater = 0;  // seconds the head has been under water; recovers three times as fast
  float stunTimer = 0;
  bool stunTillGround = false;
  int thisConstraints = engine::FreezeNone;
  float walkAudioTimer = 0;
  float walkAudioSpeed = 0.3f;

  // Distance from the player beyond which a character at rest freezes.
  static constexpr float ACTIVE_DISTANCE = 20;
  static constexpr float PROBE_INSET = 0.015f;
  static constexpr float FEET_DEPTH = 0.15f;
  static constexpr float HEAD_DEPTH = 0.3f;
  // Speed at which a character standing on another one's head slides off it, units per second.
  static constexpr float SLIDE_OFF_SPEED = 2;

  // How deep the probe beside the box reaches that looks for a wall in the way of a slide, in units.
  static constexpr float SIDE_DEPTH = 0.05f;

  // The collider of another character whose head this one stands on, if it stands on nothing else:
  // one that walks, or one that stands where it is (a standing gunman, a boss). Such a character
  // counts as walking (it may jump off) and slides off the head.
  engine::Ref<engine::Collider2D> characterBelow;

  template <class D>
  static void describe(D& d) {
    d.field("rb2d", &ZRCharacterMovement::rb2d);
    d.field("coll", &ZRCharacterMovement::coll);
    d.field("maxSpeed", &ZRCharacterMovement::maxSpeed);
    d.field("maxSpeedCap", &ZRCharacterMovement::maxSpeedCap);
    d.field("acceleration", &ZRCharacterMovement::acceleration);
    d.field("accelerationCap", &ZRCharacterMovement::accelerationCap);
    d.field("breakForce", &ZRCharacterMovement::breakForce);
    d.field("breakForceCap", &ZRCharacterMovement::breakForceCap);
    d.field("jumpStrength", &ZRCharacterMovement::jumpStrength);
    d.field("jumpStrengthCap", &ZRCharacterMovement::jumpStrengthCap);
    d.field("airMovementFactor", &ZRCharacterMovement::airMovementFactor);
    d.field("airMovementFactorCap", &ZRCharacterMovement::airMovementFactorCap);
    d.field("restitutionThres", &ZRCharacterMovement::restitutionThres);
    d.field("jumpDelay", &ZRCharacterMovement::jumpDelay);
    d.field("jumpTimer", &ZRCharacterMovement::jumpTimer);
    d.field("physicsState", &ZRCharacterMovement::physicsState);
    d.field("isOnPath", &ZRCharacterMovement::isOnPath);
    d.field("pathCooldown", &ZRCharacterMovement::pathCooldown);
    d.field("noClip", &ZRCharacterMovement::noClip);
    d.field("currentPlatform", &ZRCharacterMovement::currentPlatform);
    d.field("walkSound", &ZRCharacterMovement::walkSound);
    d.field("jumpSound", &ZRCharacterMovement::jumpSound);
    d.field("audioSource", &ZRCharacterMovement::audioSource);
    d.field("ladderUpAcceleration", &ZRCharacterMovement::ladderUpAcceleration);
    d.field("ladderUpSpeed", &ZRCharacterMovement::ladderUpSpeed);
    d.field("ladderDownSpeed", &ZRCharacterMovement::ladderDownSpeed);
    d.field("waterUpAcceleration", &ZRCharacterMovement::waterUpAcceleration);
    d.field("waterUpSpeed", &ZRCharacterMovement::waterUpSpeed);
    d.field("waterDownSpeed", &ZRCharacterMovement::waterDownSpeed);
    d.field("timeUnderWater", &ZRCharacterMovement::timeUnderWater);
    d.field("stunTimer", &ZRCharacterMovement::stunTimer);
    d.field("stunTillGround", &ZRCharacterMovement::stunTillGround);
    d.field("thisConstraints", &ZRCharacterMovement::thisConstraints);
    d.field("walkAudioTimer", &ZRCharacterMovement::walkAudioTimer);
    d.field("walkAudioSpeed", &ZRCharacterMovement::walkAudioSpeed);
    d.op("StunTillGround", &ZRCharacterMovement::StunTillGround);
  }

  // Writing stores at most the value's cap.
  float MaxSpeed() const { return maxSpeed; }
  void MaxSpeed(float v) { maxSpeed = std::min(v, maxSpeedCap); }
  float BreakForce() const { return breakForce; }
  void BreakForce(float v) { breakForce = std::min(v, breakForceCap); }
  float Acceleration() const { return acceleration; }
  void Acceleration(float v) { acceleration = std::min(v, accelerationCap); }
  float JumpStrength() const { return jumpStrength; }
  void JumpStrength(float v) { jumpStrength = std::min(v, jumpStrengthCap); }
  float AirMovementFactor() const { return airMovementFactor; }
  void AirMovementFactor(float v) { airMovementFactor = std::min(v, airMovementFactorCap); }
  bool NoClip() const { return noClip; }
  // On: the body turns kinematic and the collider off. Off: dynamic again, collider on, and a
  // path may not take the character for 5 more seconds.
  void NoClip(bool on);

  bool isOnGround() const {
    return physicsState == PHYS_STATE::PHYS_Walking || physicsState == PHYS_STATE::PHYS_Platform;
  }
  // Replaces any stun in progress, a longer one too.
  void Stun(float time) { stunTimer = time; }
  // Stunned from the moment the character leaves the ground until it lands again.
  void StunTillGround();
  // The share of acceleration and braking the character steers with now: about a half, none while
  // stunned for half a second or more.
  float controlFactor() const;
  // The box collider's outline in the world, without the physics skin: what the probes are built from.
  engine::Bounds2D outline() const;

  void start() override;
  void update() override;
  void fixedUpdate() override;

  // Refreshes the health display after the player levels changed the hitpoints; the level display
  // installs it.
  static inline Hook<void()> refreshHealthDisplay{"ZRCharacterMovement::refreshHealthDisplay"};
  // The player went into water: the level display shows the breath bar; the level display installs it.
  static inline Hook<void()> showBreathDisplay{"ZRCharacterMovement::showBreathDisplay"};

 private:
  bool wasInWater_ = false;
  // The way a slide off the head below was turned by a wall (-1, 1), 0 while no wall turned it.
  float slideTurned_ = 0;
  bool activityCheck();
  void groundCheck();
  engine::Collider2D* characterUnder(glm::vec2 feetA, glm::vec2 feetB) const;
  // Whether a wall stands right beside the box on `side` (-1 left, 1 right).
  bool blockedSideways(float side) const;
  void slideOffCharacter(engine::Collider2D& below, float input);
  glm::vec2 inputChange(glm::vec2 velocity, float input, bool jumpWish);
  void footSounds(float input, bool jumpWish);
  void applyPlayerLevels();
  engine::Sequence stunTillGroundWatch();
};

template <>
struct engine::EnumNames<ZRCharacterMovement::PHYS_STATE> {
  static constexpr EnumEntry entries[] = {{"PHYS_Walking", 0}, {"PHYS_Platform", 1}, {"PHYS_Falling", 2},
                                          {"PHYS_Ladder", 3},  {"PHYS_Water", 4},    {"PHYS_MINECART", 5}};
};
