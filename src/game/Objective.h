#pragma once
// Base of the level objectives. A kind tests its own condition in checkCompletion(), sets `complete`
// and then calls the base, which tells the game handler. The objectives sit on the level record's
// object in the order main, side 1, side 2 and travel with it into the level.
#include <string>

#include "engine/core/Component.h"

class LastObjectiveIndicator;
class LevelInfo;
class Statistik;

class Objective : public engine::Component {
  QUORK_COMPONENT(Objective)
 public:
  static constexpr const char* POINTER_RESOURCE = "ObjectivePointer";

  bool defaultStartState = false;
  bool complete = false;
  int reward = 100;
  engine::Ref<LastObjectiveIndicator> lastObjectiveIndicator;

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

  // The reward grown by the difficulty: reward + trunc((difficulty - 1) * 0.35005 * reward).
  int Reward() const;
  void Reward(int value) { reward = value; }

  // The arrow that guides to the last targets, created at the origin on first use with arrow `i`.
  LastObjectiveIndicator* spawnObjectivePointer(int i);

 protected:
  // What the kinds read: the running level's record and statistics, none outside a level.
  static LevelInfo* currentLevel();
  static Statistik* statistics();
  // The main objective of the running level is complete.
  static bool mainObjectiveComplete();
};
