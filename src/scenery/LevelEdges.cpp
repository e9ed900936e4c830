/*
 * Derives three box colliders from the level's rectangle and hangs them under one root object, all
 * on the same layer.
 */
#include "scenery/LevelEdges.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"

namespace LevelEdges {

engine::GameObject* fence(glm::vec2 min, glm::vec2 max) {
  // Also refuses a rectangle no higher than HEADROOM, whose roof would lie at or below its bottom.
  // The negated form rejects NaN as well.
  if (!(max.x > min.x) || !(max.y - HEADROOM > min.y)) return nullptr;
  engine::Engine& eng = engine::Engine::instance();
  const int layer = eng.layerFromName(LAYER);
  engine::GameObject* root = eng.createObject(OBJECT_NAME);
  root->setLayer(layer);
  auto wall = [&](const char* name, glm::vec2 centre, glm::vec2 size) {
    engine::GameObject* o = eng.createObject(name, root);
    o->setLayer(layer);
    o->transform().setPosition({centre.x, centre.y, 0});
    o->addComponent<engine::BoxCollider2D>()->setSize(size);
  };
  const float t = THICKNESS;
  const float roof = max.y - HEADROOM;
  // For a level from (0, 0) to (100, 20) the roof's underside is at 17.4, so the side walls run
  // from -50 to 19.4, centred at -15.3.
  const float bottom = min.y - DEPTH_BELOW, top = roof + t;
  wall("Left", {min.x - t / 2, (bottom + top) / 2}, {t, top - bottom});
  wall("Right", {max.x + t / 2, (bottom + top) / 2}, {t, top - bottom});
  // The extra 2 * t carries the roof across both side walls, leaving no gap at the corners.
  wall("Top", {(min.x + max.x) / 2, roof + t / 2}, {max.x - min.x + 2 * t, t});
  return root;
}

}  // namespace LevelEdges
