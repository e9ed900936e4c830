#pragma once
// The record of one arena: its scene and name, its world, its three wave milestones, the best wave
// stored in the save file and the numbers of the run in progress. The record on the arena's node of the
// world map is copied onto the game handler's object when the node is selected, so the copy lives
// through the arena's scene load; the arena writes the run's numbers into that copy.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

class ArenaInfo : public engine::Component {
  QUORK_COMPONENT(ArenaInfo)
 public:
  static constexpr const char* PREFIX_ARENA = "arena";

  // One milestone: reaching `waveAt` pays one reward, the first kind set of cash, quorkCoins or a flag.
  struct Unlock {
    int waveAt = 0;
    std::string textDesc;
    std::shared_ptr<engine::Sprite> previewSprite;
    std::string saveDataString;
    int cash = 0;
    int quorkCoins = 0;

    template <class D>
    static void describe(D& d) {
      d.field("waveAt", &Unlock::waveAt);
      d.field("textDesc", &Unlock::textDesc);
      d.field("previewSprite", &Unlock::previewSprite);
      d.field("saveDataString", &Unlock::saveDataString);
      d.field("cash", &Unlock::cash);
      d.field("quorkCoins", &Unlock::quorkCoins);
    }
    // Pays the reward into the save store (in memory).
    void doUnlock() const;
  };

  int cashEarned = 0;
  int ID = 0;
  std::string arenaName;
  int worldID = 0;
  int currenWave = 0;
  int currentKills = 0;
  Unlock unlock1;
  Unlock unlock2;
  Unlock unlock3;
  // The save flag that opens the arena (a milestone's or a level's unlock flag); empty: always open.
  std::string requiredUnlockFlag;
  // What the arena panel says while the arena is locked.
  std::string lockedHint;

  template <class D>
  static void describe(D& d) {
    d.field("cashEarned", &ArenaInfo::cashEarned);
    d.field("ID", &ArenaInfo::ID);
    d.field("arenaName", &ArenaInfo::arenaName);
    d.field("worldID", &ArenaInfo::worldID);
    d.field("currenWave", &ArenaInfo::currenWave);
    d.field("currentKills", &ArenaInfo::currentKills);
    d.field("unlock1", &ArenaInfo::unlock1);
    d.field("unlock2", &ArenaInfo::unlock2);
    d.field("unlock3", &ArenaInfo::unlock3);
    d.field("requiredUnlockFlag", &ArenaInfo::requiredUnlockFlag);
    d.field("lockedHint", &ArenaInfo::lockedHint);
    d.op("saveArenaInfos", &ArenaInfo::saveArenaInfos);
    d.op("loadArenaNode", &ArenaInfo::loadArenaNode);
  }

  void onEnable() override { loadArenaNode(); }

  std::string getArenaIdentifier() const { return PREFIX_ARENA + arenaName; }
  int getMaxReachedWave() const;
  void setMaxReachedWave(int value);
  // Stores the run's wave as the best one.
  void saveArenaInfos() { setMaxReachedWave(currenWave); }
  bool isUnlocked() const;
  // The arena's node on the world map: red while locked, yellow while open and never played, green
  // once a run has gone past the first wave. Nothing on a record without a node (the game handler's copy).
  void loadArenaNode();
  // Copies what the arena panel hands on to the game handler's record.
  void copyRecordFrom(const ArenaInfo& from);
};
