#pragma once
// A trigger that swaps the sky's picture when the player walks into it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "player/ZRSkybox.h"

class SkyboxChanger : public engine::Component {
  QUORK_COMPONENT(SkyboxChanger)
 public:
  std::shared_ptr<engine::Sprite> goalSprite;
  engine::Ref<ZRSkybox> skybox;

  template <class D>
  static void describe(D& d) {
    d.field("goalSprite", &SkyboxChanger::goalSprite);
    d.field("skybox", &SkyboxChanger::skybox);
  }

  void onTriggerEnter2D(engine::Collider2D* other) override;
};
