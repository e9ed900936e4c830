#pragma once
// Sprites that follow the hitpoints (damaged looks) or the number of physics steps an object has lived.
#include <memory>
#include <vector>

#include "combat/Hitpoints.h"
#include "engine/core/Component.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"

class SpriteAfterHPChange : public engine::Component {
  QUORK_COMPONENT(SpriteAfterHPChange)
 public:
  struct SpriteInfo {
    std::shared_ptr<engine::Sprite> sprite;
    float healthLessThan = 0;
    template <class D>
    static void describe(D& d) {
      d.field("sprite", &SpriteInfo::sprite);
      d.field("healthLessThan", &SpriteInfo::healthLessThan);
    }
  };
  // Listed from the lowest threshold to the highest; the first one above the hitpoints wins.
  std::vector<SpriteInfo> spriteInfos;
  engine::Ref<Hitpoints> hitpoints;
  bool visible = false;

  template <class D>
  static void describe(D& d) {
    d.field("spriteInfos", &SpriteAfterHPChange::spriteInfos);
    d.field("hitpoints", &SpriteAfterHPChange::hitpoints);
    d.field("visible", &SpriteAfterHPChange::visible);
  }

  void start() override;
  void update() override;
  void onBecameVisible() override { visible = true; }
  void onBecameInvisible() override { visible = false; }
};

class SpriteAfterTickChanger : public engine::Component {
  QUORK_COMPONENT(SpriteAfterTickChanger)
 public:
  struct SpriteTickInfo {
    std::shared_ptr<engine::Sprite> spriteToDisplay;
    int tickToDisplayAt = 0;
    template <class D>
    static void describe(D& d) {
      d.field("spriteToDisplay", &SpriteTickInfo::spriteToDisplay);
      d.field("tickToDisplayAt", &SpriteTickInfo::tickToDisplayAt);
    }
  };
  std::vector<SpriteTickInfo> spriteInfo;
  engine::Ref<engine::SpriteRenderer> sprRend;
  int tickTimer = 0;

  template <class D>
  static void describe(D& d) {
    d.field("spriteInfo", &SpriteAfterTickChanger::spriteInfo);
    d.field("sprRend", &SpriteAfterTickChanger::sprRend);
    d.field("tickTimer", &SpriteAfterTickChanger::tickTimer);
  }

  void start() override;
  void fixedUpdate() override;
  // Replaces the sprite of one entry; an index without an entry changes nothing.
  void changeSprite(std::shared_ptr<engine::Sprite> sprite) { changeSprite(std::move(sprite), 0); }
  void changeSprite(std::shared_ptr<engine::Sprite> sprite, int index);
};
