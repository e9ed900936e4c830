/*
 * Declares a panel component that holds references to its widgets and fills them from one
 * LevelInfo. The references are handed by name to a descriptor in describe(), and
 * updateLevelInfos() then works on whichever of them are assigned.
 */
#pragma once
// The level panel of the world map: the selected level's name, stars, objectives with their rewards,
// what it unlocks, the stars it needs, and the play button when it can be played.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/UIBase.h"

class LevelInfo;

class LevelInfoHandler : public UIBase {
  QUORK_COMPONENT(LevelInfoHandler)
 public:
  std::shared_ptr<engine::Sprite> checkmarkOn;
  std::shared_ptr<engine::Sprite> checkmarkOff;
  engine::Ref<engine::Text> mainObjective;
  // The cash texts show the reward after the difficulty is applied, followed by a dollar sign,
  // such as 100$.
  engine::Ref<engine::Text> cashMainObjective;
  // For a legacy level the two side texts carry the halves of one notice, and their cash texts are
  // hidden.
  engine::Ref<engine::Text> sideObjective1;
  engine::Ref<engine::Text> cashSideObjective1;
  engine::Ref<engine::Text> sideObjective2;
  engine::Ref<engine::Text> cashSideObjective2;
  engine::Ref<engine::Text> levelName;
  engine::Ref<engine::Text> txtExtraObjectives;
  engine::Ref<engine::GameObject> lockedMessage;
  engine::Ref<engine::Button> buttonPlay;
  engine::Ref<engine::Image> thisLevelUnlocksImg;
  engine::Ref<engine::GameObject> thisLevelUnlocksWindow;
  // Visible while the level asks for more stars than the player has; infoStarsNeeded is visible
  // whenever the level asks for stars.
  engine::Ref<engine::GameObject> starsNeededWindow;
  engine::Ref<engine::Text> textStarsNeeded;
  engine::Ref<engine::GameObject> infoStarsNeeded;
  engine::Ref<engine::Text> textAmountStars;

  template <class D>
  static void describe(D& d) {
    // The base fields are described before the panel's own. A new widget needs an entry below as
    // well as its declaration, or the descriptor never receives it.
    UIBase::describe(d);
    d.field("checkmarkOn", &LevelInfoHandler::checkmarkOn);
    d.field("checkmarkOff", &LevelInfoHandler::checkmarkOff);
    d.field("mainObjective", &LevelInfoHandler::mainObjective);
    d.field("cashMainObjective", &LevelInfoHandler::cashMainObjective);
    d.field("sideObjective1", &LevelInfoHandler::sideObjective1);
    d.field("cashSideObjective1", &LevelInfoHandler::cashSideObjective1);
    d.field("sideObjective2", &LevelInfoHandler::sideObjective2);
    d.field("cashSideObjective2", &LevelInfoHandler::cashSideObjective2);
    d.field("levelName", &LevelInfoHandler::levelName);
    d.field("txtExtraObjectives", &LevelInfoHandler::txtExtraObjectives);
    d.field("lockedMessage", &LevelInfoHandler::lockedMessage);
    d.field("buttonPlay", &LevelInfoHandler::buttonPlay);
    d.field("thisLevelUnlocksImg", &LevelInfoHandler::thisLevelUnlocksImg);
    d.field("thisLevelUnlocksWindow", &LevelInfoHandler::thisLevelUnlocksWindow);
    d.field("starsNeededWindow", &LevelInfoHandler::starsNeededWindow);
    d.field("textStarsNeeded", &LevelInfoHandler::textStarsNeeded);
    d.field("infoStarsNeeded", &LevelInfoHandler::infoStarsNeeded);
    d.field("textAmountStars", &LevelInfoHandler::textAmountStars);
  }

  // Fills and shows the panel for `info`, which becomes the game handler's current level.
  void updateLevelInfos(LevelInfo* info);
};
