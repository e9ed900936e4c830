#pragma once
// The record of one level on the world map: which scene it is, its world and its objectives. The
// chosen record survives the level's scene load and starts the level's objectives.
#include <string>

#include "engine/core/Component.h"
#include "game/Objective.h"

class LevelInfo : public engine::Component {
  QUORK_COMPONENT(LevelInfo)
 public:
  static constexpr const char* PREFIX_LEVEL = "lvl";
  int ID = 0;
  int requiredID = -1;
  std::string levelName;
  std::string ingameLevelName;
  int worldID = 0;
  engine::Ref<Objective> mainObjective;
  engine::Ref<Objective> sideObjective1;
  engine::Ref<Objective> sideObjective2;
  template <class D>
  static void describe(D& d) {
    d.field("ID", &LevelInfo::ID);
    d.field("requiredID", &LevelInfo::requiredID);
    d.field("levelName", &LevelInfo::levelName);
    d.field("ingameLevelName", &LevelInfo::ingameLevelName);
    d.field("worldID", &LevelInfo::worldID);
    d.field("mainObjective", &LevelInfo::mainObjective);
    d.field("sideObjective1", &LevelInfo::sideObjective1);
    d.field("sideObjective2", &LevelInfo::sideObjective2);
    d.op("OnLevelStart", &LevelInfo::OnLevelStart);
  }

  void onEnable() override { collectObjectives(); }
  // The objective components of this object in component order: main, side 1, side 2.
  void collectObjectives();
  std::string getLevelIdentifier() const { return PREFIX_LEVEL + levelName; }
  bool isLegacy() const { return worldID == 6; }
  // Level-start work, after the level's scene has loaded: every objective back to its start state.
  void OnLevelStart();
};
