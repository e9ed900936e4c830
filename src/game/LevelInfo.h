#pragma once
// The record of one level on the world map: which scene it is, its world, its objectives, what
// unlocks it and what it unlocks. The chosen record survives the level's scene load, counts the
// level's targets, applies the difficulty and starts the objectives; at completion it stores the
// stars and the unlock flag.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/render/Sprite.h"
#include "game/Objective.h"

class LevelInfo : public engine::Component {
  QUORK_COMPONENT(LevelInfo)
 public:
  static constexpr const char* PREFIX_LEVEL = "lvl";
  // Legacy levels (world 6) have no side objectives.
  static constexpr int LEGACY_WORLD = 6;

  int ID = 0;
  int requiredID = -1;
  std::string levelName;
  std::string ingameLevelName;
  bool unlocked = false;
  int enemies = 0;
  int oilBarrels = 0;
  int hostages = 0;
  int generators = 0;
  int hidden = 0;
  int bosses = 0;
  int crates = 0;
  int towers = 0;
  int policeCars = 0;
  int vehicles = 0;
  bool hasWater = false;
  int worldID = 0;
  engine::Ref<Objective> mainObjective;
  engine::Ref<Objective> sideObjective1;
  engine::Ref<Objective> sideObjective2;
  std::string saveStringUnlock;
  std::shared_ptr<engine::Sprite> spriteFromUnlock;
  int starsNeeded = 0;

  template <class D>
  static void describe(D& d) {
    d.field("ID", &LevelInfo::ID);
    d.field("requiredID", &LevelInfo::requiredID);
    d.field("levelName", &LevelInfo::levelName);
    d.field("ingameLevelName", &LevelInfo::ingameLevelName);
    d.field("unlocked", &LevelInfo::unlocked);
    d.field("enemies", &LevelInfo::enemies);
    d.field("oilBarrels", &LevelInfo::oilBarrels);
    d.field("hostages", &LevelInfo::hostages);
    d.field("generators", &LevelInfo::generators);
    d.field("hidden", &LevelInfo::hidden);
    d.field("bosses", &LevelInfo::bosses);
    d.field("crates", &LevelInfo::crates);
    d.field("towers", &LevelInfo::towers);
    d.field("policeCars", &LevelInfo::policeCars);
    d.field("vehicles", &LevelInfo::vehicles);
    d.field("hasWater", &LevelInfo::hasWater);
    d.field("worldID", &LevelInfo::worldID);
    d.field("mainObjective", &LevelInfo::mainObjective);
    d.field("sideObjective1", &LevelInfo::sideObjective1);
    d.field("sideObjective2", &LevelInfo::sideObjective2);
    d.field("saveStringUnlock", &LevelInfo::saveStringUnlock);
    d.field("spriteFromUnlock", &LevelInfo::spriteFromUnlock);
    d.field("starsNeeded", &LevelInfo::starsNeeded);
    d.op("OnLevelStart", &LevelInfo::OnLevelStart);
    d.op("loadLevelInfos", &LevelInfo::loadLevelInfos);
    d.op("OnLevelComplete", &LevelInfo::OnLevelComplete);
  }

  void onEnable() override;
  void onDisable() override;

  // The objective components of this object in component order: main, side 1, side 2.
  void collectObjectives();
  std::string getLevelIdentifier() const { return PREFIX_LEVEL + levelName; }
  // The best star count stored for this level.
  int getStars() const;
  // Unlocked and, when stars are needed, enough stars collected.
  bool isUnlocked() const;
  bool isLegacy() const { return worldID == LEGACY_WORLD; }
  bool isSideObjective1Complete() const { return sideObjective1 && sideObjective1->complete; }
  bool isSideObjective2Complete() const { return sideObjective2 && sideObjective2->complete; }
  // The node on the world map: star flag, unlock state from the required level, path and tint.
  void loadLevelInfos();
  // Level-start work, after the level's scene has loaded: the targets counted by tag, the enemies'
  // hitpoints raised by the difficulty, every objective back to its start state.
  void OnLevelStart();
  void applyDifficultySettings();
  // At completion: the stars one frame later, the unlock flag, the save file written.
  void OnLevelComplete();
  engine::Sequence saveLevelInfos();
  // The stars the objectives give now: the main one, plus each complete side objective.
  int currentStars() const;

 private:
  engine::ScopedConnection levelCompleteConnection_;
};
