#pragma once
// The hard-mode window: the global difficulty raised and lowered in whole steps from 1 to the number of
// difficulty pictures, with the cash it pays and the picture of the step. The choice is stored at once
// and is the game handler's difficulty from then on. Until "hardmodeUnlocked" is set the window shows
// its unlock message and keeps the standard difficulty's buttons still.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class HardmoreUI : public engine::Component {
  QUORK_COMPONENT(HardmoreUI)
 public:
  std::vector<std::shared_ptr<engine::Sprite>> spritesDifficulty;  // one per step; its length is the top step
  engine::Ref<engine::Button> btnIncreaseDifficulty;
  engine::Ref<engine::Button> btnDecreaseDifficulty;
  engine::Ref<engine::Text> txtCashPercent;
  engine::Ref<engine::Text> txtDifficulty;
  engine::Ref<engine::Text> textButtonDifficulty;
  engine::Ref<engine::Image> imgDifficulty;
  engine::Ref<engine::GameObject> unlockMessage;

  template <class D>
  static void describe(D& d) {
    d.field("spritesDifficulty", &HardmoreUI::spritesDifficulty);
    d.field("btnIncreaseDifficulty", &HardmoreUI::btnIncreaseDifficulty);
    d.field("btnDecreaseDifficulty", &HardmoreUI::btnDecreaseDifficulty);
    d.field("txtCashPercent", &HardmoreUI::txtCashPercent);
    d.field("txtDifficulty", &HardmoreUI::txtDifficulty);
    d.field("textButtonDifficulty", &HardmoreUI::textButtonDifficulty);
    d.field("imgDifficulty", &HardmoreUI::imgDifficulty);
    d.field("unlockMessage", &HardmoreUI::unlockMessage);
    d.op("refreshValues", &HardmoreUI::refreshValues);
    d.op("increaseDifficulty", &HardmoreUI::increaseDifficulty);
    d.op("decreaseDifficulty", &HardmoreUI::decreaseDifficulty);
  }

  // Refreshed whenever the window is shown, with the unlock message while hard mode is locked.
  void onEnable() override;
  void refreshValues();
  void increaseDifficulty();
  void decreaseDifficulty();

  // "Cash: " + the percentage of the standard cash that difficulty d pays + "%".
  static std::string cashText(float d);
  // "Standard Difficulty" at 1, else "Difficulty: " + d.
  static std::string difficultyText(float d);
  static bool hardmodeUnlocked();
};

// Shows the difficulty on the button that opens the hard-mode window, and follows it when it changes.
class HardmodeButtonDifficultyUpdater : public engine::Component {
  QUORK_COMPONENT(HardmodeButtonDifficultyUpdater)
 public:
  engine::Ref<engine::Text> textDiff;
  engine::Ref<engine::Image> imgDiff;  // optional: the picture of the step, from spritesDifficulty
  std::vector<std::shared_ptr<engine::Sprite>> spritesDifficulty;

  template <class D>
  static void describe(D& d) {
    d.field("textDiff", &HardmodeButtonDifficultyUpdater::textDiff);
    d.field("imgDiff", &HardmodeButtonDifficultyUpdater::imgDiff);
    d.field("spritesDifficulty", &HardmodeButtonDifficultyUpdater::spritesDifficulty);
    d.op("refresh", &HardmodeButtonDifficultyUpdater::refresh);
  }
  void start() override { refresh(); }
  void update() override;
  void refresh();

 private:
  float shown_ = 0;
};
