#pragma once
// A body of water's trigger. A player falling in counts for the level's statistics (the avoid-water
// objective); anything falling in fast splashes. The surface trigger (`isTop`), a thin strip along the
// top of the water, lifts a player leaving it upward out of the water with a hop, so that a bank a
// little above the surface can be reached from swimming.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider2D.h"

class Water : public engine::Component {
  QUORK_COMPONENT(Water)
 public:
  std::shared_ptr<engine::AudioClip> splashSound;
  engine::TemplateRef waterParticles;
  bool isTop = false;
  float lastSound = -1e9f;  // game time of the last splash

  // Vertical speed at or beyond which a body entering the water splashes (falling).
  static constexpr float SPLASH_SPEED = -3;
  // Shortest time between two splash sounds of one water.
  static constexpr float SPLASH_SOUND_GAP = 0.2f;
  // Seconds a splash's particles live.
  static constexpr float PARTICLE_LIFETIME = 2;
  // Upward speed of the hop out at the surface.
  static constexpr float HOP_OUT_SPEED = 7.5f;

  template <class D>
  static void describe(D& d) {
    d.field("splashSound", &Water::splashSound);
    d.field("waterParticles", &Water::waterParticles);
    d.field("isTop", &Water::isTop);
    d.field("lastSound", &Water::lastSound);
  }

  void onTriggerEnter2D(engine::Collider2D* other) override;
  void onTriggerExit2D(engine::Collider2D* other) override;
};
