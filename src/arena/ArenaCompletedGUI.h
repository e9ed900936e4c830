#pragma once
// The arena-complete screen of the level overlay: the wave the run reached against the old record, the
// kills and the cash of the run; a new best wave is stored and reported to the arena's leaderboard, and
// each milestone the run reached for the first time is paid, one "you unlocked" screen after another.
#include <string>
#include <vector>

#include "arena/ArenaInfo.h"
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

class ArenaCompletedGUI : public engine::Component {
  QUORK_COMPONENT(ArenaCompletedGUI)
 public:
  static constexpr const char* TRIGGER_YOU_UNLOCKED = "TriggerYouUnlockedScreen";
  static constexpr const char* DESERT_ARENA = "Desert Arena";
  static constexpr const char* QUORK_ARENA = "Quork Arena";

  engine::Ref<engine::Text> textWaveReached;
  engine::Ref<engine::Text> textOldRecord;
  engine::Ref<engine::Text> textKills;
  engine::Ref<engine::Text> cashEarned;
  engine::Ref<engine::Animator> animReference;
  engine::Ref<engine::GameObject> yusWindowObject;
  engine::Ref<engine::Text> yusItemName;
  engine::Ref<engine::Text> yusDesc;
  engine::Ref<engine::Image> yusImage;
  std::vector<ArenaInfo::Unlock> unlockQueue;

  template <class D>
  static void describe(D& d) {
    d.field("textWaveReached", &ArenaCompletedGUI::textWaveReached);
    d.field("textOldRecord", &ArenaCompletedGUI::textOldRecord);
    d.field("textKills", &ArenaCompletedGUI::textKills);
    d.field("cashEarned", &ArenaCompletedGUI::cashEarned);
    d.field("animReference", &ArenaCompletedGUI::animReference);
    d.field("yusWindowObject", &ArenaCompletedGUI::yusWindowObject);
    d.field("yusItemName", &ArenaCompletedGUI::yusItemName);
    d.field("yusDesc", &ArenaCompletedGUI::yusDesc);
    d.field("yusImage", &ArenaCompletedGUI::yusImage);
    d.op("applyCompleteInfos", &ArenaCompletedGUI::applyCompleteInfos);
    d.op("checkUnlockQueue", &ArenaCompletedGUI::checkUnlockQueue);
  }

  void applyCompleteInfos();
  static bool shouldNowUnlock(const ArenaInfo::Unlock& unlock, int newRecord, int oldRecord) {
    return newRecord >= unlock.waveAt && oldRecord < unlock.waveAt;
  }
  void checkUnlockQueue();
  // The leaderboard an arena of this name reports to; empty for any other name.
  static std::string leaderboardOf(const std::string& arenaName);
};
