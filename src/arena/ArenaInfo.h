#pragma once
// The record of one arena in the arena menu. Only what the game flow refers to exists so far.
#include <string>

#include "engine/core/Component.h"

class ArenaInfo : public engine::Component {
  QUORK_COMPONENT(ArenaInfo)
 public:
  std::string arenaName;
  int worldID = 0;
  template <class D>
  static void describe(D& d) {
    d.field("arenaName", &ArenaInfo::arenaName);
    d.field("worldID", &ArenaInfo::worldID);
  }
};
