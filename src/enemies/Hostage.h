#pragma once
// A caged hostage: shuffles back and forth while on screen; when its cage breaks it runs off for
// escapeTime seconds and is then removed by its Death and counted as freed.
#include "combat/Death.h"
#include "enemies/ZRNpcController.h"
#include "engine/core/Component.h"

class Hostage : public engine::Component {
  QUORK_COMPONENT(Hostage)
 public:
  engine::Ref<Death> deathComponent;
  engine::Ref<ZRNpcController> controller;
  float escapeDirection = 1;
  float escapeTime = 0;
  bool shouldStray = false;
  int strayStartDirection = 1;
  int direction = 1;
  bool visible = false;

  static constexpr float STEP_TIME = 0.2f;

  template <class D>
  static void describe(D& d) {
    d.field("escapeDirection", &Hostage::escapeDirection);
    d.field("escapeTime", &Hostage::escapeTime);
    d.field("shouldStray", &Hostage::shouldStray);
    d.field("strayStartDirection", &Hostage::strayStartDirection);
    d.field("direction", &Hostage::direction);
    d.field("visible", &Hostage::visible);
    d.op("Escape", &Hostage::Escape);
    d.op("WalkArround", &Hostage::startWalking);
  }

  void start() override;
  void onBecameVisible() override;
  void onBecameInvisible() override { visible = false; }
  void Escape();

 private:
  // One shuffle at a time: coming into view again while an earlier pass still waits replaces it.
  void startWalking() {
    if (walk_) stopSequence(walk_);
    walk_ = startSequence(WalkArround());
  }
  engine::Sequence WalkArround();
  engine::SequenceId walk_ = 0;
};
