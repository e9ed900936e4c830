#include "menus/WorldmapFocus.h"

#include <cmath>
#include <vector>

#include "arena/ArenaInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "paths/PathToLevels.h"

QUORK_REGISTER_COMPONENT(WorldmapFocus);

namespace {
bool takesFocus(const engine::GameObject* o) {
  if (!o || !o->activeInHierarchy()) return false;
  for (auto* s : o->getComponents<engine::Selectable>())
    if (s->navigable && s->isActiveAndEnabled() && s->isInteractable()) return true;
  return false;
}
bool rectOf(const engine::GameObject* o, engine::UiRect& r) {
  const glm::ivec2 s = engine::UiInput::screenSize();
  return o && engine::screenRectOf(o, s.x, s.y, r);
}
}  // namespace

// Whatever had the focus when the map was left last (the Back button, the Hard mode button) gives it up
// to the chosen node, unless the keys have moved it on meanwhile. The nodes load their state as they are
// enabled and the map takes its saved scroll position before its first frame: the choice waits a frame.
void WorldmapFocus::onEnable() {
  stopAllSequences();
  linkAlongThePaths();
  engine::EventSystem* es = engine::EventSystem::current();
  startSequence(focusWhenShown(es ? es->focusMoves() : 0));
}

engine::Sequence WorldmapFocus::focusWhenShown(int movesBefore) {
  co_await engine::nextFrame();
  engine::EventSystem* es = engine::EventSystem::current();
  if (!es || es->focusMoves() != movesBefore) co_return;
  engine::GameObject* node = chooseNode();
  if (node && !inView(node))
    if (engine::GameObject* near = nearestInView(node)) node = near;
  if (node) es->setSelectedGameObject(node);
}

// Left and Right on a level node follow the dotted paths: Left to the level it follows, Right to the
// (first) level that follows it, however near an arena node or a button lies that way. A link the
// designer set stays.
void WorldmapFocus::linkAlongThePaths() {
  const engine::GameObject* root = map ? map->gameObject() : gameObject();
  const std::vector<LevelInfo*> levels = root->getComponentsInChildren<LevelInfo>(true);
  for (LevelInfo* info : levels) {
    if (info->requiredID == -1) continue;
    LevelInfo* before = nullptr;
    for (LevelInfo* other : levels)
      if (other != info && other->ID == info->requiredID) before = other;
    if (!before) continue;
    auto* from = before->getComponent<engine::Selectable>();
    auto* to = info->getComponent<engine::Selectable>();
    if (!from || !to) continue;
    if (!to->selectOnLeft) to->selectOnLeft = engine::Ref<engine::GameObject>(before->gameObject());
    if (!from->selectOnRight) from->selectOnRight = engine::Ref<engine::GameObject>(info->gameObject());
  }
}

engine::GameObject* WorldmapFocus::chooseNode() const {
  const engine::GameObject* root = map ? map->gameObject() : gameObject();
  if (ZRGameHandler* h = ZRGameHandler::instance; h && !h->mapNodeChosen.empty()) {
    for (LevelInfo* info : root->getComponentsInChildren<LevelInfo>())
      if (info->gameObject()->name() == h->mapNodeChosen && takesFocus(info->gameObject())) return info->gameObject();
    for (ArenaInfo* info : root->getComponentsInChildren<ArenaInfo>())
      if (info->gameObject()->name() == h->mapNodeChosen && takesFocus(info->gameObject())) return info->gameObject();
  }
  engine::GameObject* newest = nullptr;
  engine::GameObject* furthest = nullptr;
  for (LevelInfo* info : root->getComponentsInChildren<LevelInfo>()) {
    if (!info->isUnlocked() || !takesFocus(info->gameObject())) continue;
    furthest = info->gameObject();
    if (info->getStars() <= 0) newest = info->gameObject();
  }
  return newest ? newest : furthest;
}

bool WorldmapFocus::inView(const engine::GameObject* node) const {
  const engine::GameObject* content = map ? map->gameObject() : nullptr;
  const engine::GameObject* viewport = content && content->parent() ? content->parent() : gameObject();
  engine::UiRect v, r;
  if (!rectOf(viewport, v) || !rectOf(node, r)) return false;
  return r.x >= v.x && r.y >= v.y && r.x + r.width <= v.x + v.width && r.y + r.height <= v.y + v.height;
}

engine::GameObject* WorldmapFocus::nearestInView(const engine::GameObject* node) const {
  const engine::GameObject* root = map ? map->gameObject() : gameObject();
  engine::UiRect target;
  if (!rectOf(node, target)) return nullptr;
  engine::GameObject* best = nullptr;
  bool bestOpen = false;
  float bestDistance = 0;
  for (LevelInfo* info : root->getComponentsInChildren<LevelInfo>()) {
    engine::GameObject* o = info->gameObject();
    engine::UiRect r;
    if (!takesFocus(o) || !inView(o) || !rectOf(o, r)) continue;
    const bool open = info->isUnlocked();
    const float distance = std::abs(r.center().x - target.center().x);
    if (!best || (open && !bestOpen) || (open == bestOpen && distance < bestDistance)) {
      best = o;
      bestOpen = open;
      bestDistance = distance;
    }
  }
  return best;
}
