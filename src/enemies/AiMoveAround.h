#pragma once
// Wandering: while no target is held and no burst runs, the enemy picks a new action every second
// (stand, walk left, walk right), stops at drops deeper than maxJumpDownHeight and jumps at walls.
#include "enemies/Ai.h"
#include "enemies/AiComponents.h"

class AiMoveAround : public AiComponents {
  QUORK_COMPONENT(AiMoveAround)
 public:
  static constexpr int ACTION_IDLE = 0;
  static constexpr int ACTION_MOVE_LEFT = 1;
  static constexpr int ACTION_MOVE_RIGHT = 2;
  // Wandering steps between two refreshes of the ground probe.
  static constexpr int CLIFF_CHECK_STEPS = 5;
  static constexpr float PROBE_LIFT = 0.1f;

  bool allowIdle = true;
  bool cliffLeft = false;
  bool cliffRight = false;
  float maxJumpDownHeight = 0;
  float timeTilNextAction = 1;
  float lastAction = 0;
  int currentAction = -1;
  engine::Ref<Ai> ai;
  int cliffCheckCounter = 0;

  template <class D>
  static void describe(D& d) {
    d.field("allowIdle", &AiMoveAround::allowIdle);
    d.field("cliffLeft", &AiMoveAround::cliffLeft);
    d.field("cliffRight", &AiMoveAround::cliffRight);
    d.field("maxJumpDownHeight", &AiMoveAround::maxJumpDownHeight);
    d.field("timeTilNextAction", &AiMoveAround::timeTilNextAction);
    d.field("lastAction", &AiMoveAround::lastAction);
    d.field("currentAction", &AiMoveAround::currentAction);
    d.field("cliffCheckCounter", &AiMoveAround::cliffCheckCounter);
  }

  void awake() override;
  void UpdateAi() override;

  // The random pick behind every action: r in 0..3, 1 walks left, 2 walks right, 0 and 3 stand.
  static int actionForDraw(int r);

 protected:
  virtual void nextAction();

 private:
  void cliffCheck();
};
