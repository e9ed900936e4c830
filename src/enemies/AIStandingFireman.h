/*
 * Declares an enemy whose attack outlasts the sighting: the inherited check calls doTask, which
 * starts the fireballs() coroutine and returns at once.
 */
#pragma once
// Stationary fire man: three fireballs 0.3 s apart at every sighting.
#include <memory>

#include "enemies/AIStanding.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

class AIStandingFireman : public AIStanding {
  QUORK_COMPONENT(AIStandingFireman)
 public:
  engine::TemplateRef rocketToShoot;
  // Added to the eye position; x counts forwards, so it changes sign when the enemy faces left,
  // and z is ignored.
  glm::vec3 rocketSpawnOffset{0};
  engine::Ref<engine::AudioSource> audioSource;
  std::shared_ptr<engine::AudioClip> firesound;

  static constexpr int FIREBALLS = 3;
  static constexpr float FIREBALL_GAP = 0.3f;

  template <class D>
  static void describe(D& d) {
    AIStanding::describe(d);
    d.field("rocketToShoot", &AIStandingFireman::rocketToShoot);
    d.field("rocketSpawnOffset", &AIStandingFireman::rocketSpawnOffset);
    d.field("firesound", &AIStandingFireman::firesound);
  }

  void start() override;
  void doTask() override;

 private:
  engine::Sequence fireballs();
};
