#pragma once
// Stationary crate thrower: shows its throwing pose and hurls a spinning crate at the player.
#include <memory>

#include "enemies/AIStanding.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"

class AiCrateman : public AIStanding {
  QUORK_COMPONENT(AiCrateman)
 public:
  std::shared_ptr<engine::Sprite> spriteIdle;
  std::shared_ptr<engine::Sprite> spriteThrowing;
  glm::vec3 crateSpawnOffset{0};
  engine::TemplateRef crateToThrow;
  engine::Ref<engine::SpriteRenderer> sprRend;

  static constexpr float WIND_UP = 0.4f;
  static constexpr float FOLLOW_THROUGH = 0.05f;

  template <class D>
  static void describe(D& d) {
    AIStanding::describe(d);
    d.field("spriteIdle", &AiCrateman::spriteIdle);
    d.field("spriteThrowing", &AiCrateman::spriteThrowing);
    d.field("crateSpawnOffset", &AiCrateman::crateSpawnOffset);
    d.field("crateToThrow", &AiCrateman::crateToThrow);
  }

  void start() override;
  void doTask() override;

 private:
  engine::Sequence throwCrate();
};
