#include "paths/PathToLevels.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(PathToLevels);
QUORK_REGISTER_COMPONENT(WorldmapScrollData);

namespace {

void colourDots(engine::GameObject* path, engine::Color c) {
  for (auto& dot : path->children())
    if (auto* image = dot->getComponent<engine::Image>()) image->color = c;
}

}  // namespace

void PathToLevels::activatePath() { colourDots(gameObject(), engine::Color::rgba(0, 1, 0, 1)); }

void PathToLevels::deactivatePath() { colourDots(gameObject(), engine::Color::rgba(1, 0, 0, 1)); }

void PathToLevels::setCurrentLevelUnfinished() {
  deactivatePath();
  engine::GameObject* node = gameObject()->parent();
  engine::GameObject* image = node ? node->child(1) : nullptr;
  if (auto* i = image ? image->getComponent<engine::Image>() : nullptr) i->color = engine::Color::rgba(1, 0.922f, 0.016f, 1);
}

void WorldmapScrollData::start() {
  float x = ZRSaveData::instance ? ZRSaveData::instance->getValue<float>(saveIdentifier) : 0.0f;
  if (x == 0) x = xPosAtFirstTimeStartup;
  if (auto* rect = getComponent<engine::RectTransform>()) {
    rect->anchoredPosition.x = x;
  } else {
    glm::vec3 p = transform().localPosition();
    transform().setLocalPosition({x, p.y, p.z});
  }
}

float WorldmapScrollData::localX() const {
  if (auto* rect = getComponent<engine::RectTransform>()) return rect->anchoredPosition.x;
  return transform().localPosition().x;
}

void WorldmapScrollData::onDisable() {
  if (ZRSaveData::instance) ZRSaveData::instance->saveValue(saveIdentifier, localX());
}
