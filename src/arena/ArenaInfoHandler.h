#pragma once
// The arena panel of the world map: the chosen arena's name, its best wave, its three milestones and the
// play button (shown while the arena is open); and the milestone button, which says whether its wave was
// reached and fills the milestone's detail window.
#include <memory>

#include "arena/ArenaInfo.h"
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class ArenaUnlockButton : public engine::Component {
  QUORK_COMPONENT(ArenaUnlockButton)
 public:
  engine::Ref<engine::Text> textWave;
  engine::Ref<engine::Text> textUnlockDesc;
  engine::Ref<engine::Text> textUnlockedOrNot;
  engine::Ref<engine::Image> imgUnlocked;
  engine::Ref<engine::Image> imgItemToUnlock;
  engine::Ref<engine::Text> arenaUnlockItemInfoTitle;
  engine::Ref<engine::Text> arenaUnlockItemInfoDesc;
  engine::Ref<engine::Image> arenaUnlockItemInfoImage;
  std::shared_ptr<engine::Sprite> lockedSprite;
  std::shared_ptr<engine::Sprite> unlockedSprite;
  engine::Ref<ArenaInfo> linkedInfo;
  ArenaInfo::Unlock linkedUnlock;

  template <class D>
  static void describe(D& d) {
    d.field("textWave", &ArenaUnlockButton::textWave);
    d.field("textUnlockDesc", &ArenaUnlockButton::textUnlockDesc);
    d.field("textUnlockedOrNot", &ArenaUnlockButton::textUnlockedOrNot);
    d.field("imgUnlocked", &ArenaUnlockButton::imgUnlocked);
    d.field("imgItemToUnlock", &ArenaUnlockButton::imgItemToUnlock);
    d.field("arenaUnlockItemInfoTitle", &ArenaUnlockButton::arenaUnlockItemInfoTitle);
    d.field("arenaUnlockItemInfoDesc", &ArenaUnlockButton::arenaUnlockItemInfoDesc);
    d.field("arenaUnlockItemInfoImage", &ArenaUnlockButton::arenaUnlockItemInfoImage);
    d.field("lockedSprite", &ArenaUnlockButton::lockedSprite);
    d.field("unlockedSprite", &ArenaUnlockButton::unlockedSprite);
    d.op("checkUnlocked", &ArenaUnlockButton::checkUnlocked);
    d.op("setArenaUnlockItemInfo", &ArenaUnlockButton::setArenaUnlockItemInfo);
  }

  void setButtonInfos(ArenaInfo* info, const ArenaInfo::Unlock& unlock);
  void checkUnlocked();
  void setArenaUnlockItemInfo();
};

class ArenaInfoHandler : public engine::Component {
  QUORK_COMPONENT(ArenaInfoHandler)
 public:
  static constexpr const char* TRIGGER_ARENA_LOADOUT = "TriggerArenaLoadout";

  engine::Ref<engine::Text> arenaName;
  engine::Ref<engine::Text> maxWave;
  engine::Ref<ArenaUnlockButton> unlockButton1;
  engine::Ref<ArenaUnlockButton> unlockButton2;
  engine::Ref<ArenaUnlockButton> unlockButton3;
  engine::Ref<engine::Button> playArenaButton;
  engine::Ref<engine::Animator> referencePlayButton;
  // Shown instead of the play button while the arena is locked; says what opens it.
  engine::Ref<engine::Text> lockedMessage;

  template <class D>
  static void describe(D& d) {
    d.field("arenaName", &ArenaInfoHandler::arenaName);
    d.field("maxWave", &ArenaInfoHandler::maxWave);
    d.field("unlockButton1", &ArenaInfoHandler::unlockButton1);
    d.field("unlockButton2", &ArenaInfoHandler::unlockButton2);
    d.field("unlockButton3", &ArenaInfoHandler::unlockButton3);
    d.field("playArenaButton", &ArenaInfoHandler::playArenaButton);
    d.field("referencePlayButton", &ArenaInfoHandler::referencePlayButton);
    d.field("lockedMessage", &ArenaInfoHandler::lockedMessage);
    d.op("clickPlayButton", &ArenaInfoHandler::clickPlayButton);
  }

  // Fills and shows the panel for `info`; a copy of the record becomes the game handler's current arena.
  void updateArenaInfos(ArenaInfo* info);
  void clickPlayButton();
};
