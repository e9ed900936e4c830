#pragma once
// A stationary enemy: at intervals it checks whether it sees the player (in its distance band, with
// nothing on the sight line) and then raises the animation flag "task", may turn to the player,
// shows the warning mark and performs its kind's attack (doTask).
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class AIStanding : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(AIStanding)
 public:
  float maxDistanceToPlayer = 0;
  float minDistanceToPlayer = 0;
  glm::vec3 relativeEyePosition{0};
  engine::LayerMask rayCastLayers;
  float rayCastCheckIntervall = 0;
  engine::TemplateRef exclamationMark;
  bool turnToPlayer = false;
  float animatorTaskLength = 0;
  engine::Ref<engine::GameObject> playerTransform;
  engine::Ref<engine::Animator> animator;
  bool disabled = false;
  bool started = false;

  static constexpr float MAX_START_DELAY = 0.5f;
  static constexpr float INTERVAL_JITTER = 0.3f;  // share of the interval added at random on enable

  template <class D>
  static void describe(D& d) {
    d.field("maxDistanceToPlayer", &AIStanding::maxDistanceToPlayer);
    d.field("minDistanceToPlayer", &AIStanding::minDistanceToPlayer);
    d.field("relativeEyePosition", &AIStanding::relativeEyePosition);
    d.field("rayCastLayers", &AIStanding::rayCastLayers);
    d.field("rayCastCheckIntervall", &AIStanding::rayCastCheckIntervall);
    d.field("exclamationMark", &AIStanding::exclamationMark);
    d.field("turnToPlayer", &AIStanding::turnToPlayer);
    d.field("animatorTaskLength", &AIStanding::animatorTaskLength);
    d.field("playerTransform", &AIStanding::playerTransform);
    d.field("disabled", &AIStanding::disabled);
    d.field("started", &AIStanding::started);
    d.op("resetAnimatorTask", &AIStanding::callResetAnimatorTask);
  }

  void onEnable() override;
  void onDisable() override;

  virtual void doTask() = 0;
  virtual void checkSeesPlayer();

  // The player the game handler holds, or, with no handler running, the object tagged "Player".
  static engine::GameObject* currentPlayer();

 protected:
  virtual void resetAnimatorTask();
  glm::vec3 getEyePosition() const;
  // The sight check; a kind that turns instead of mirroring passes true.
  void seesPlayerCheck(bool turnByRotation);
  // Which way the enemy faces in the world: +1 right, -1 left (mirrored or turned).
  float facingScale() const;
  // A projectile copy at `position`, unrotated, with a starting velocity and spin.
  engine::GameObject* throwProjectile(const engine::TemplateRef& original, glm::vec3 position, glm::vec2 velocity,
                                      float torque);
  void spawnMark(const engine::TemplateRef& mark);

 private:
  void callResetAnimatorTask() { resetAnimatorTask(); }
  engine::Sequence checks();
};
