#pragma once
// The level's sky: while enabled, the main camera copies `skyboxTexture` over its whole view before it
// draws any sprite, so everything in the level lies in front of it. One full-view copy a frame.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

class ZRSkybox : public engine::Component {
  QUORK_COMPONENT(ZRSkybox)
 public:
  std::shared_ptr<engine::Sprite> skyboxTexture;
  // The drawing step registered with the camera while enabled; -1 when none is.
  int buffer = -1;
  // The camera the step was registered with.
  engine::Ref<engine::Camera> target;

  template <class D>
  static void describe(D& d) {
    d.field("skyboxTexture", &ZRSkybox::skyboxTexture);
  }

  void onEnable() override;
  void onDisable() override;
};
