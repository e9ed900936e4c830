/*
 * Places the indicator at the player each frame and rotates it towards the goal. Only child 0, the
 * arrow, is switched on and off, so this object itself stays active and can notice a new goal.
 */
#include "game/LastObjectiveIndicator.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "game/ZRGameHandler.h"

QUORK_REGISTER_COMPONENT(LastObjectiveIndicator);

void LastObjectiveIndicator::setSprite(int i) {
  engine::GameObject* arrow = gameObject()->child(0);
  sprRend = arrow ? arrow->getComponent<engine::SpriteRenderer>() : nullptr;
  // An index outside the list leaves the present sprite unchanged.
  if (engine::SpriteRenderer* r = sprRend.get(); r && i >= 0 && size_t(i) < sprites.size()) r->sprite = sprites[size_t(i)];
}

void LastObjectiveIndicator::update() {
  engine::GameObject* arrow = gameObject()->child(0);
  engine::GameObject* target = goal.get();
  if (arrow && arrow->activeSelf() != (target != nullptr)) arrow->setActive(target != nullptr);
  if (!target) return;
  ZRGameHandler* handler = ZRGameHandler::instance;
  engine::Component* player = handler ? handler->player.get() : nullptr;
  // Without a player the indicator keeps its last position and rotation.
  if (!player) return;
  glm::vec3 at = player->gameObject()->transform().position() + glm::vec3(0, 0.5f, 1);
  transform().setPosition(at);
  // The flat arrow, drawn pointing right, turns about the view axis towards the goal.
  glm::vec3 d = target->transform().position() - at;
  // Measured from the indicator, not the player, and ignoring depth: a goal 3 right and 3 up gives
  // 45 degrees, one straight to the left 180.
  float angle = std::atan2(d.y, d.x);
  transform().setRotation(glm::angleAxis(angle, glm::vec3(0, 0, 1)));
}
