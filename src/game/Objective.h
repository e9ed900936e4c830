#pragma once
// Base of the level objectives. A kind tests its own condition in checkCompletion(), sets `complete`
// and then calls the base, which tells the game handler.
#include <string>

#include "engine/core/Component.h"

class Objective : public engine::Component {
  QUORK_COMPONENT(Objective)
 public:
  bool defaultStartState = false;
  bool complete = false;
  int reward = 100;
  template <class D>
  static void describe(D& d) {
    d.field("defaultStartState", &Objective::defaultStartState);
    d.field("complete", &Objective::complete);
    d.field("reward", &Objective::reward);
  }

  virtual std::string getDisplayName() { return "kek"; }
  virtual std::string getShortenedName() { return "lel"; }
  // The base notification: the main objective raises onObjectiveCompleted and, in a level, completes
  // the level; a side objective raises onObjectiveCompleted unless its level is a legacy one.
  virtual void checkCompletion();
};
