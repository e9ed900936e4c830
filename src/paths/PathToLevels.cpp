/*
 * Tints the dots of a world map path by level state, and restores, adjusts and saves how far the
 * map is scrolled. The scroll component sets its x in start() and writes it back in onDisable(). A
 * static level id tells it which nodes to bring into view, and one start() uses that id up.
 */
#include "paths/PathToLevels.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/LevelInfo.h"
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
  // With no parent node or no Image on that child, only the dots change.
  if (auto* i = image ? image->getComponent<engine::Image>() : nullptr) i->color = engine::Color::rgba(1, 0.922f, 0.016f, 1);
}

int WorldmapScrollData::firstCompletedLevelID = -1;

void WorldmapScrollData::start() {
  float x = ZRSaveData::instance ? ZRSaveData::instance->getValue<float>(saveIdentifier) : 0.0f;
  if (x == 0) x = xPosAtFirstTimeStartup;
  if (auto* rect = getComponent<engine::RectTransform>()) {
    rect->anchoredPosition.x = x;
  } else {
    glm::vec3 p = transform().localPosition();
    transform().setLocalPosition({x, p.y, p.z});
  }
  // Must follow the code that sets x, because it starts from the current anchored x and shifts
  // that as little as possible.
  bringOpenedNodesIntoView();
}

void WorldmapScrollData::bringOpenedNodesIntoView() {
  const int completed = firstCompletedLevelID;
  // Cleared before the early returns, so a completion is handled once even when nothing can be
  // scrolled.
  firstCompletedLevelID = -1;
  auto* content = getComponent<engine::RectTransform>();
  engine::GameObject* viewObject = gameObject()->parent();
  auto* view = viewObject ? viewObject->getComponent<engine::RectTransform>() : nullptr;
  if (completed < 0 || !content || !view) return;
  const float viewWidth = view->width(), contentWidth = content->width();
  if (viewWidth <= 0) return;
  // the nodes on the content run from its left edge; the content's x is how far it is scrolled
  float x = content->anchoredPosition.x;
  for (LevelInfo* info : gameObject()->getComponentsInChildren<LevelInfo>(true)) {
    if (info->requiredID != completed) continue;
    auto* node = info->getComponent<engine::RectTransform>();
    if (!node) continue;
    const float half = node->width() / 2;
    const float left = node->anchoredPosition.x - half - NODE_MARGIN, right = node->anchoredPosition.x + half + NODE_MARGIN;
    // With a view 1000 wide and a node 100 wide at 1200, right is 1370, so x goes from 0 to -370.
    // The left edge is tested last and wins if both cannot fit.
    if (right + x > viewWidth) x = viewWidth - right;
    if (left + x < 0) x = -left;
  }
  // Content narrower than the view gives a lower bound of 0, which pins x to 0.
  x = std::clamp(x, std::min(0.0f, viewWidth - contentWidth), 0.0f);
  content->anchoredPosition.x = x;
}

float WorldmapScrollData::localX() const {
  if (auto* rect = getComponent<engine::RectTransform>()) return rect->anchoredPosition.x;
  return transform().localPosition().x;
}

void WorldmapScrollData::onDisable() {
  if (ZRSaveData::instance) ZRSaveData::instance->saveValue(saveIdentifier, localX());
}
