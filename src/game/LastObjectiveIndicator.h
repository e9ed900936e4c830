#pragma once
// The world-space arrow that guides the player to the last targets of an objective: it hovers above
// the player and points at its goal, and hides its arrow while it has none.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"

class LastObjectiveIndicator : public engine::Component {
  QUORK_COMPONENT(LastObjectiveIndicator)
 public:
  engine::Ref<engine::SpriteRenderer> sprRend;
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  engine::Ref<engine::GameObject> goal;

  template <class D>
  static void describe(D& d) {
    d.field("sprRend", &LastObjectiveIndicator::sprRend);
    d.field("sprites", &LastObjectiveIndicator::sprites);
    d.field("goal", &LastObjectiveIndicator::goal);
    d.op("setSprite", &LastObjectiveIndicator::setSprite);
  }

  // Child 0 shows arrow i.
  void setSprite(int i);
  void PointObjectiveAt(engine::GameObject* target) { goal = target; }
  void update() override;
};
