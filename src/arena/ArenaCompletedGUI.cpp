/*
 * Turns the finished run's numbers into the result screen and pays its milestones.
 * applyCompleteInfos() reads the run from the game handler's current arena, stores a new best wave
 * and queues the milestones that were crossed. checkUnlockQueue() then shows and pays one of them
 * per call, so it has to be called again for each one left in unlockQueue.
 */
#include "arena/ArenaCompletedGUI.h"

#include "game/ZRGameHandler.h"
#include "persistence/ZRSaveData.h"
#include "services/PluginSocial.h"

QUORK_REGISTER_COMPONENT(ArenaCompletedGUI);

namespace {
void setText(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}
}  // namespace

std::string ArenaCompletedGUI::leaderboardOf(const std::string& arenaName) {
  if (arenaName == DESERT_ARENA) return PluginSocial::leaderBoardDesertArena;
  if (arenaName == QUORK_ARENA) return PluginSocial::leaderBoardQuorkArena;
  return {};
}

void ArenaCompletedGUI::applyCompleteInfos() {
  ZRGameHandler* handler = ZRGameHandler::instance;
  ArenaInfo* arena = handler ? handler->currentArena.get() : nullptr;
  if (!arena) return;
  // Read before saveArenaInfos() overwrites it: the old record text and the milestone test below
  // both need the earlier value.
  int old = arena->getMaxReachedWave();
  int reached = arena->currenWave;
  if (old < reached) {
    arena->saveArenaInfos();
    // A record is progress: it reaches the file at once, like a level's stars.
    if (ZRSaveData::instance) ZRSaveData::instance->writeDataToDisk();
  }

  setText(textWaveReached.get(), "Wave reached: " + std::to_string(reached));
  setText(textOldRecord.get(), "Old record: " + std::to_string(old));
  setText(cashEarned.get(), "Cash Earned: " + std::to_string(arena->cashEarned) + "$");
  setText(textKills.get(), "Kills: " + std::to_string(arena->currentKills));

  // The wave is sent whether or not it beats the record; an arena whose name has no board is
  // skipped.
  if (std::string board = leaderboardOf(arena->arenaName); !board.empty()) PluginSocial::UpdateLeaderboard(board, reached);

  // With a milestone at wave 10, an old record of 7 and a run to 12 queue it; a later run starts
  // from a record of 12 and does not.
  for (const ArenaInfo::Unlock* u : {&arena->unlock1, &arena->unlock2, &arena->unlock3})
    if (shouldNowUnlock(*u, reached, old)) unlockQueue.push_back(*u);
  checkUnlockQueue();
}

void ArenaCompletedGUI::checkUnlockQueue() {
  if (unlockQueue.empty()) return;
  ArenaInfo::Unlock next = unlockQueue.front();
  unlockQueue.erase(unlockQueue.begin());
  if (engine::Animator* a = animReference.get()) a->setTrigger(TRIGGER_YOU_UNLOCKED);
  setText(yusItemName.get(), next.textDesc);
  if (engine::Image* img = yusImage.get()) img->sprite = next.previewSprite;
  next.doUnlock();
  // The payment reaches the file at once: a milestone is paid in the first run that reaches it only.
  if (ZRSaveData::instance) ZRSaveData::instance->writeDataToDisk();
}
