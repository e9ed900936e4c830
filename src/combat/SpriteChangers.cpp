/*
 * Swaps the sprite of a renderer, either by the hitpoints while the object is visible or by the
 * number of physics steps counted so far.
 */
#include "combat/SpriteChangers.h"

#include "engine/core/GameObject.h"

void SpriteAfterHPChange::start() {
  if (!hitpoints) hitpoints = getComponent<Hitpoints>();
}

void SpriteAfterHPChange::update() {
  Hitpoints* hp = hitpoints.get();
  if (!hp || !visible) return;
  auto* renderer = getComponent<engine::SpriteRenderer>();
  if (!renderer) return;
  for (const SpriteInfo& info : spriteInfos) {
    // With thresholds 10, 30 and 60, a value of 20 picks the entry for 30. A matching entry
    // without a sprite still ends the search.
    if (info.healthLessThan > hp->hitpoints) {
      if (info.sprite) renderer->sprite = info.sprite;
      return;
    }
  }
}

void SpriteAfterTickChanger::start() {
  if (!sprRend) sprRend = getComponent<engine::SpriteRenderer>();
}

void SpriteAfterTickChanger::fixedUpdate() {
  if (engine::SpriteRenderer* r = sprRend.get())
    for (const SpriteTickInfo& info : spriteInfo)
      if (info.tickToDisplayAt == tickTimer && info.spriteToDisplay) r->sprite = info.spriteToDisplay;
  // Counted after the comparison, so an entry for tick 0 applies on the first step.
  ++tickTimer;
}

void SpriteAfterTickChanger::changeSprite(std::shared_ptr<engine::Sprite> sprite, int index) {
  if (index < 0 || size_t(index) >= spriteInfo.size()) return;
  spriteInfo[size_t(index)].spriteToDisplay = std::move(sprite);
}
