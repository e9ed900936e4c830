#pragma once
// A background layer that drifts with the player by a fraction of the player's travel, so it seems
// far away: 0 pins it in the world, 1 carries it along with the player.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

class ParallaxEffect : public engine::Component {
  QUORK_COMPONENT(ParallaxEffect)
 public:
  float parallaxStrength = 0.4f;
  // The object tagged "Player", taken before the first frame.
  engine::Ref<engine::GameObject> targetToFollow;
  // Whether the layer also drifts vertically.
  bool parrallaxY = false;
  // Where the layer stood before its first frame.
  glm::vec2 fixedPosition{0, 0};

  template <class D>
  static void describe(D& d) {
    d.field("parallaxStrength", &ParallaxEffect::parallaxStrength);
    d.field("targetToFollow", &ParallaxEffect::targetToFollow);
    d.field("parrallaxY", &ParallaxEffect::parrallaxY);
    d.field("fixedPosition", &ParallaxEffect::fixedPosition);
  }

  void start() override;
  void update() override;

  // Where a layer that started at `fixed` stands with the player at `player`; `cameraHalfHeight` is
  // the camera's orthographic size, which lowers a vertically drifting layer by the same fraction.
  static glm::vec2 layerPosition(glm::vec2 fixed, glm::vec2 player, float strength, bool alsoVertical,
                                 float cameraHalfHeight);

 private:
  engine::Ref<engine::Camera> camera_;
};
