#pragma once
// The record of one arena in the arena menu, and the figures of the run being played in it.
#include <string>

#include "engine/core/Component.h"

class ArenaInfo : public engine::Component {
  QUORK_COMPONENT(ArenaInfo)
 public:
  int cashEarned = 0;  // cash paid for kills in the current run
  std::string arenaName;
  int worldID = 0;
  int currenWave = 0;    // index of the last wave started in the current run
  int currentKills = 0;  // kills in the current run
  template <class D>
  static void describe(D& d) {
    d.field("cashEarned", &ArenaInfo::cashEarned);
    d.field("arenaName", &ArenaInfo::arenaName);
    d.field("worldID", &ArenaInfo::worldID);
    d.field("currenWave", &ArenaInfo::currenWave);
    d.field("currentKills", &ArenaInfo::currentKills);
  }
};
