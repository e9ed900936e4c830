/*
 * This keeps a layer at a point between its starting place and the player. start() records both,
 * and update() works out the position afresh from them each frame, so no error builds up over
 * time. Without a target the layer stays where it is.
 */
#include "player/ParallaxEffect.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

QUORK_REGISTER_COMPONENT(ParallaxEffect);

glm::vec2 ParallaxEffect::layerPosition(glm::vec2 fixed, glm::vec2 player, float strength, bool alsoVertical,
                                        float cameraHalfHeight) {
  // With fixed.x = 10, player.x = 20 and strength 0.4 the layer stands at x = 14.
  float x = fixed.x + (player.x - fixed.x) * strength;
  float y = alsoVertical ? fixed.y + (player.y - fixed.y) * strength - cameraHalfHeight * strength : fixed.y;
  return {x, y};
}

void ParallaxEffect::start() {
  glm::vec3 p = transform().position();
  fixedPosition = {p.x, p.y};
  if (engine::GameObject* player = engine::Engine::instance().findWithTag("Player")) targetToFollow = player;
}

void ParallaxEffect::update() {
  engine::GameObject* t = targetToFollow.get();
  if (!t) return;
  float halfHeight = 0;
  if (parrallaxY) {
    // The camera is looked up again only when the one seen last is gone.
    if (!camera_.get()) camera_ = engine::Ref<engine::Camera>(engine::Engine::instance().mainCamera());
    if (engine::Camera* cam = camera_.get()) halfHeight = cam->orthographicSize;
  }
  glm::vec3 p = t->transform().position();
  glm::vec2 at = layerPosition(fixedPosition, {p.x, p.y}, parallaxStrength, parrallaxY, halfHeight);
  transform().setPosition({at.x, at.y, 0});
}
