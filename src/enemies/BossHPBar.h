#pragma once
// The boss hitpoint bar: a screen-wide strip with the boss's name. The component sits on the bar's fill
// image; the bar panel is the fill's grandparent, which the game handler shows and the bar hides. Once
// it tracks a boss's hitpoints it keeps tracking them for the rest of the level: the fill is as wide as
// the share of the hitpoints the boss had when the bar first took it, and it flashes white on every hit
// that leaves the boss alive.
#include <memory>
#include <string>

#include "combat/Hitpoints.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

class BossHPBar : public engine::Component {
  QUORK_COMPONENT(BossHPBar)
 public:
  static constexpr float FLASH_TIME = 0.05f;

  engine::Ref<engine::Text> textName;
  engine::Ref<Hitpoints> hitpointsToTrack;
  float width = 0;
  engine::Ref<engine::RectTransform> thisRect;
  engine::Ref<engine::Image> img;
  float maxHP = 0;
  engine::Color fillColor = engine::Color::rgba(0.77f, 0.23f, 0.16f, 1);
  engine::Color flashColor = engine::Color::rgba(1, 1, 1, 1);

  template <class D>
  static void describe(D& d) {
    d.field("textName", &BossHPBar::textName);
    d.field("width", &BossHPBar::width);
    d.field("maxHP", &BossHPBar::maxHP);
    d.field("fillColor", &BossHPBar::fillColor);
    d.field("flashColor", &BossHPBar::flashColor);
    d.op("disableBar", &BossHPBar::disableBar);
  }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onDestroy() override;

  void setBossName(const std::string& name);
  // Takes `hp` as the tracked hitpoints unless some are tracked already; their present value is 100 %.
  void setHitpointsToTrack(Hitpoints* hp);
  void disableBar();
  // The bar panel, the object the game handler shows.
  engine::GameObject* panel() const;
  bool shown() const;

  // The bar of the level's display (the game handler's), if there is one.
  static BossHPBar* ofLevel();

 private:
  void subscribe();
  void onHit(Hitpoints*, const HitpointsEventArgs& e);
  engine::Sequence flash();
  engine::ScopedConnection hitConnection_;
};

// The music of a boss fight: the game handler's music source changes to the fight's track while it runs
// and back to the track it played before when it ends. Each boss keeps one of these.
class BossFightMusic {
 public:
  void begin(const std::shared_ptr<engine::AudioClip>& fight);
  void end();
  bool running() const { return running_; }

 private:
  std::shared_ptr<engine::AudioClip> before_;
  std::shared_ptr<engine::AudioClip> fight_;
  bool running_ = false;
};
