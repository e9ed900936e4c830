#include "items/UnlockRequirement.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "game/ZRGameHandler.h"
#include "items/ItemContainer.h"
#include "items/ItemInfo.h"
#include "menus/MainUIHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "stats/Statistik.h"

QUORK_REGISTER_COMPONENT(UnlockRequirement);
QUORK_REGISTER_COMPONENT(CheckUnlockInfo);

namespace {

// The totals as the statistics hold them; they live in the save store, so a menu shown before the game
// handler's first frame reads the same numbers.
template <class F>
auto withStatistics(F&& f) {
  ZRGameHandler* handler = ZRGameHandler::instance;
  if (Statistik* st = handler ? handler->statistikObject.get() : nullptr) return f(*st);
  Statistik fallback(nullptr);
  return f(fallback);
}

std::string number(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

bool UnlockRequirement::isUnlocked() const {
  if (MainUIHandler* menu = MainUIHandler::instance; menu && menu->HACK_GANZ_VIEL_GELD) return true;
  if (isSaveDataString) return ZRSaveData::instance && ZRSaveData::instance->getValue<bool>(saveDataString);
  return withStatistics([&](Statistik& st) {
    auto below = [](int total, int needed) { return needed > 0 && total < needed; };
    // the float totals count as reached only when total >= needed holds (a total that is not a number
    // never reaches anything)
    auto belowF = [](float total, float needed) { return needed > 0 && !(total >= needed); };
    if (below(st.totalCashCollected(), totalCashCollected)) return false;
    if (below(st.totalEnemiesKilled(), totalEnemiesKilled)) return false;
    if (below(st.totalOilBarrelsDestroyed(), totalOilBarrelsDestroyed)) return false;
    if (below(st.totalLevelsCompleted(), totalLevelsCompleted)) return false;
    if (below(st.totalHostagesFreed(), totalHostagesFreed)) return false;
    if (below(st.totalGeneratorsDestroyed(), totalGeneratorsDestroyed)) return false;
    if (belowF(st.totalDamageTaken(), totalDamageTaken)) return false;
    if (belowF(st.totalTimePlayed(), totalTimePlayed)) return false;
    if (below(st.totalBossesKilled(), totalBossesKilled)) return false;
    return true;
  });
}

std::string UnlockRequirement::getUnlockMessage() const {
  if (isSaveDataString) return customUnlockMessage;
  std::string m;
  auto n = [](int v) { return std::to_string(v); };
  if (totalCashCollected > 0) m = "Collect " + n(totalCashCollected) + "$";
  if (totalEnemiesKilled > 0) m = "Kill at least " + n(totalEnemiesKilled) + " enemies!";
  if (totalOilBarrelsDestroyed > 0) m = "Destroy at least " + n(totalOilBarrelsDestroyed) + " oil barrels!";
  if (totalLevelsCompleted > 0) m = "Complete at least " + n(totalLevelsCompleted) + " levels!";
  if (totalHostagesFreed > 0) m = "Free at least " + n(totalHostagesFreed) + " hostages!";
  if (totalGeneratorsDestroyed > 0) m = "Destroy at least " + n(totalGeneratorsDestroyed) + " generators!";
  if (totalDamageTaken > 0) m = "Take at least " + number(totalDamageTaken) + " hearts of damage!";
  if (totalTimePlayed > 0) m = "Play at least " + getTime(totalTimePlayed) + " of Zanthor!";
  if (totalBossesKilled > 0) m = "Kill at least " + n(totalBossesKilled) + " bosses!";
  return m;
}

std::string UnlockRequirement::getTime(float seconds) {
  if (!(seconds > 0)) return "00:00:00";
  // Whole milliseconds of the span. The minutes are all the minutes of the span: a span of an hour or
  // more keeps its hours in them instead of losing them.
  double ms = std::round(double(std::min(seconds, 1e9f)) * 1000.0);
  long long total = static_cast<long long>(ms);
  long long minutes = total / 60000;
  int secs = int(total / 1000 % 60);
  int hundredths = int(total % 1000 / 10);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lld:%02d:%02d", minutes, secs, hundredths);
  return buf;
}

std::string UnlockRequirement::firstTimeKey() const { return SaveKeys::unlockReqFirstTimeKey(gameObject()->name()); }

void UnlockRequirement::initializeUnlockReqs() {
  if (!showAfterUnlocked || !ZRSaveData::instance) return;
  ZRSaveData::instance->saveValue(firstTimeKey(), isUnlocked());
}

bool UnlockRequirement::isFirstTimeUnlocked() {
  if (!showAfterUnlocked || !ZRSaveData::instance) return false;
  if (ZRSaveData::instance->getValue<bool>(firstTimeKey())) return false;
  if (!isUnlocked()) return false;
  ZRSaveData::instance->saveValue(firstTimeKey(), true);
  return true;
}

// A frame later, so that the menu handler has recorded what was unlocked already when the game started.
void CheckUnlockInfo::start() {
  if (MainUIHandler::instance) startSequence(checkLater());
}

engine::Sequence CheckUnlockInfo::checkLater() {
  co_await engine::nextFrame();
  check();
}

void CheckUnlockInfo::check() {
  MainUIHandler* menu = MainUIHandler::instance;
  ItemContainer* container = ItemContainer::current();
  if (!menu || !container) return;
  for (const engine::TemplateRef& t : container->items) {
    engine::GameObject* o = t.get();
    UnlockRequirement* req = o ? o->getComponent<UnlockRequirement>() : nullptr;
    if (!req || !req->showAfterUnlocked || !req->isFirstTimeUnlocked()) continue;
    ItemInfo* info = o->getComponent<ItemInfo>();
    menu->showPopup(POPUP_SECONDS, "You just unlocked: " + (info ? info->displayName : o->name()));
    return;
  }
}
