#pragma once
// The level-complete screen: the first time it is shown it pays the objective rewards, rolls for a
// chest and shows the summary (stars, side objectives, time, enemies killed, cash earned), and ends
// the level record a second later.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "ui/UIBase.h"

class LevelCompleteHandler : public UIBase {
  QUORK_COMPONENT(LevelCompleteHandler)
 public:
  static constexpr float PLAYER_SAFE_HITPOINTS = 10000;
  engine::Ref<engine::Text> txtSideObjective1;
  engine::Ref<engine::Text> txtSideObjective2;
  engine::Ref<engine::Text> txtTime;
  engine::Ref<engine::Text> txtEnemiesKilled;
  engine::Ref<engine::Text> txtCashEarned;
  engine::Ref<engine::Text> txtLevelName;
  engine::Ref<engine::Image> imgCompleteSide1;
  engine::Ref<engine::Image> imgCompleteSide2;
  engine::Ref<engine::Image> imgDifficulty;
  engine::Ref<engine::Image> imgChest;
  std::vector<std::shared_ptr<engine::Sprite>> spritesDifficulty;  // index = difficulty - 1
  std::shared_ptr<engine::Sprite> spriteDone;
  std::shared_ptr<engine::Sprite> spriteFailed;
  // The cash this screen paid and whether it gave a chest, for whoever shows them.
  int cashReward = 0;
  bool chestGiven = false;

  template <class D>
  static void describe(D& d) {
    UIBase::describe(d);
    d.field("txtSideObjective1", &LevelCompleteHandler::txtSideObjective1);
    d.field("txtSideObjective2", &LevelCompleteHandler::txtSideObjective2);
    d.field("txtTime", &LevelCompleteHandler::txtTime);
    d.field("txtEnemiesKilled", &LevelCompleteHandler::txtEnemiesKilled);
    d.field("txtCashEarned", &LevelCompleteHandler::txtCashEarned);
    d.field("txtLevelName", &LevelCompleteHandler::txtLevelName);
    d.field("imgCompleteSide1", &LevelCompleteHandler::imgCompleteSide1);
    d.field("imgCompleteSide2", &LevelCompleteHandler::imgCompleteSide2);
    d.field("imgDifficulty", &LevelCompleteHandler::imgDifficulty);
    d.field("imgChest", &LevelCompleteHandler::imgChest);
    d.field("spritesDifficulty", &LevelCompleteHandler::spritesDifficulty);
    d.field("spriteDone", &LevelCompleteHandler::spriteDone);
    d.field("spriteFailed", &LevelCompleteHandler::spriteFailed);
    d.field("cashReward", &LevelCompleteHandler::cashReward);
    d.field("chestGiven", &LevelCompleteHandler::chestGiven);
  }

  // The first enable is the screen being shown.
  void onEnable() override;
  void showCompletion();
  // One chest with chance min(enemiesKilled / 75, 0.85); true when it was given.
  bool calculateChests(int enemiesKilled);
  // The complete objectives of the current level.
  int getStars() const;
  // All off; legacy: only the middle star, lit; otherwise the first `stars` lit.
  void setStarImages(int stars, bool legacy);
  // Whole seconds as hh:mm:ss, with a day count and a point in front from one day on.
  static std::string formatTime(float seconds);

 private:
  bool shown_ = false;
};
