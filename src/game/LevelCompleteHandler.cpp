/*
 * Settles a finished level and fills the summary screen from the game handler's current level and
 * statistics. The flow runs from onEnable into showCompletion, which pays the rewards, rolls for
 * the chest, writes the texts and images, saves, and finally schedules the level record for
 * destruction. Without a game handler or level record, no reward is paid and no summary is filled
 * in.
 */
#include "game/LevelCompleteHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "combat/Hitpoints.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "stats/Statistik.h"
#include "ui/UIEffects.h"

QUORK_REGISTER_COMPONENT(LevelCompleteHandler);

namespace {

void show(engine::Component* c, bool on) {
  // Accepts null, so unassigned widgets can be passed straight in, and skips setActive when the
  // state already matches.
  if (c && c->gameObject()->activeSelf() != on) c->gameObject()->setActive(on);
}

}  // namespace

void LevelCompleteHandler::onEnable() {
  // Marked before the work starts: enabling the screen again must not pay the rewards or roll for
  // a chest a second time.
  if (shown_) return;
  shown_ = true;
  showCompletion();
}

void LevelCompleteHandler::showCompletion() {
  ZRGameHandler* handler = ZRGameHandler::instance;
  if (!handler) return;
  // Comes before the level check, so the player gets these hitpoints even when there is no level
  // record.
  if (Hitpoints* hp = handler->playerHP.get()) hp->hitpoints = PLAYER_SAFE_HITPOINTS;
  LevelInfo* level = handler->currentLevel.get();
  Statistik* stats = handler->statistikObject.get();
  if (!level) return;

  Objective* main = level->mainObjective.get();
  // Side rewards count only when complete. With a main reward of 100, a completed side objective
  // worth 50 and a failed one, cashReward is 150.
  cashReward = main ? main->Reward() : 0;
  if (level->isSideObjective1Complete()) cashReward += level->sideObjective1->Reward();
  if (level->isSideObjective2Complete()) cashReward += level->sideObjective2->Reward();
  SaveKeys::addCash(cashReward);

  int difficulty = int(handler->globalDifficulty);
  if (engine::Image* img = imgDifficulty.get()) {
    show(img, difficulty != 1);
    // Difficulty 1 hides the image; difficulty 2 shows sprite 1. A value outside the list shows
    // the image with the sprite it already has.
    if (difficulty != 1 && difficulty >= 1 && size_t(difficulty - 1) < spritesDifficulty.size())
      img->sprite = spritesDifficulty[size_t(difficulty - 1)];
  }

  int killed = stats ? stats->enemiesKilled : 0;
  chestGiven = calculateChests(killed);
  show(imgChest.get(), chestGiven);

  if (engine::Text* t = txtLevelName.get()) t->text = "'" + level->ingameLevelName + "'";
  // A missing objective empties its text but leaves its image alone.
  auto sideRow = [this](Objective* o, engine::Text* text, engine::Image* img) {
    if (text) text->text = o ? o->getDisplayName() : std::string();
    if (img && o) img->sprite = o->complete ? spriteDone : spriteFailed;
  };
  sideRow(level->sideObjective1.get(), txtSideObjective1.get(), imgCompleteSide1.get());
  sideRow(level->sideObjective2.get(), txtSideObjective2.get(), imgCompleteSide2.get());
  if (engine::Text* t = txtEnemiesKilled.get()) t->text = "Enemies killed: " + std::to_string(killed);
  if (engine::Text* t = txtTime.get()) t->text = formatTime(stats ? stats->levelTimer : 0.0f);
  int pickupCash = stats ? stats->cashCollected : 0;
  // Cash from pickups is added to the displayed total only; cashReward and the payment above cover
  // the objectives.
  if (engine::Text* t = txtCashEarned.get()) t->text = "Cash Earned: " + std::to_string(cashReward + pickupCash) + "$";

  bool legacy = level->isLegacy();
  setStarImages(getStars(), legacy);
  if (legacy)
    for (engine::Component* c : std::initializer_list<engine::Component*>{
             txtSideObjective1.get(), txtSideObjective2.get(), imgCompleteSide1.get(), imgCompleteSide2.get()})
      show(c, false);
  // The reward and the chest reach the file now rather than with some later write.
  if (ZRSaveData::instance) ZRSaveData::instance->writeDataToDisk();
  // Kept for last because the rewards, texts and stars above all read this record.
  engine::Engine::instance().destroy(level->gameObject(), 1.0f);
}

bool LevelCompleteHandler::calculateChests(int enemiesKilled) {
  // 30 kills give a chance of 0.4; from 64 kills on the cap of 0.85 applies, so a chest is never
  // certain.
  float chance = std::min(float(enemiesKilled) / 75.0f, 0.85f);
  if (engine::Random::value() < chance) {
    SaveKeys::addChest(1);
    return true;
  }
  return false;
}

int LevelCompleteHandler::getStars() const {
  ZRGameHandler* handler = ZRGameHandler::instance;
  LevelInfo* level = handler ? handler->currentLevel.get() : nullptr;
  if (!level) return 0;
  int stars = level->mainObjective && level->mainObjective->complete ? 1 : 0;
  return stars + int(level->isSideObjective1Complete()) + int(level->isSideObjective2Complete());
}

void LevelCompleteHandler::setStarImages(int stars, bool legacy) {
  // Starts from all stars off, so the legacy branch has to light just the middle one.
  UIBase::setStarImages(0);
  if (legacy) {
    show(star1.get(), false);
    show(star3.get(), false);
    if (engine::Image* s = star2.get()) s->sprite = starOn;
    return;
  }
  UIBase::setStarImages(stars);
  // The stars come in one after another; the chain ends with the last lit one, so no unlit star follows.
  engine::Image* images[] = {star1.get(), star2.get(), star3.get()};
  // With 2 stars this clears the followers of stars 2 and 3, while star 1 still leads on to star
  // 2. With 0 stars the start is held at index 0 and all three are cleared.
  for (int k = std::max(stars - 1, 0); k < 3; ++k)
    if (images[k])
      if (auto* effect = images[k]->getComponent<UIEffectBase>()) effect->effectsToFollow.clear();
}

std::string LevelCompleteHandler::formatTime(float seconds) {
  // Negative times count as 0 and the rest round to the nearest second: 59.6 becomes 00:01:00, and
  // 93784 becomes 1.02:03:04.
  long total = std::lround(std::max(0.0f, seconds));
  long days = total / 86400, h = total / 3600 % 24, m = total / 60 % 60, s = total % 60;
  char buf[48];
  if (days > 0)
    std::snprintf(buf, sizeof buf, "%ld.%02ld:%02ld:%02ld", days, h, m, s);
  else
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", h, m, s);
  return buf;
}
