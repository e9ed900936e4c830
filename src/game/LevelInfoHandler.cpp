/*
 * Shows one level record on the panel and makes it the current selection. updateLevelInfos writes
 * the record and its world into the game handler, then fills the texts and switches widgets
 * through helpers that skip unassigned ones. Without a game handler the panel is still filled, but
 * nothing is selected and the player counts as having 0 stars.
 */
#include "game/LevelInfoHandler.h"

#include <string>

#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "menus/MainUIHandler.h"

QUORK_REGISTER_COMPONENT(LevelInfoHandler);

namespace {

void setText(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}
void show(engine::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}
void show(engine::Component* c, bool on) {
  if (c) show(c->gameObject(), on);
}
std::string cash(const Objective* o) { return std::to_string(o->Reward()) + "$"; }

}  // namespace

void LevelInfoHandler::updateLevelInfos(LevelInfo* info) {
  if (!info) return;
  ZRGameHandler* handler = ZRGameHandler::instance;
  if (handler) handler->currentWorld = info->worldID;
  show(gameObject(), true);
  if (handler) handler->currentLevel = info;

  // unlockedAll opens only the play button. The locked message follows the real unlock state, so
  // both can be visible at once.
  bool unlockedAll = MainUIHandler::instance && MainUIHandler::instance->HACK_GANZ_VIEL_GELD;
  bool playable = info->isUnlocked();
  show(buttonPlay.get(), playable || unlockedAll);
  show(lockedMessage.get(), !playable);

  setText(levelName.get(), info->ingameLevelName);
  setStarImages(info->getStars());

  Objective* main = info->mainObjective.get();
  // A missing objective clears its texts; otherwise they would keep the words of the level shown
  // before.
  setText(mainObjective.get(), main ? main->getDisplayName() : std::string());
  setText(cashMainObjective.get(), main ? cash(main) : std::string());
  Objective* side1 = info->sideObjective1.get();
  Objective* side2 = info->sideObjective2.get();
  setText(sideObjective1.get(), side1 ? side1->getDisplayName() : std::string());
  setText(cashSideObjective1.get(), side1 ? cash(side1) : std::string());
  setText(sideObjective2.get(), side2 ? side2->getDisplayName() : std::string());
  setText(cashSideObjective2.get(), side2 ? cash(side2) : std::string());

  bool legacy = info->isLegacy();
  show(cashSideObjective1.get(), !legacy);
  show(cashSideObjective2.get(), !legacy);
  show(star2.get(), !legacy);
  show(star3.get(), !legacy);
  // Must come after the side texts are filled above, because it overwrites them with the notice.
  if (legacy) {
    setText(sideObjective1.get(), "Legacy levels do not have");
    setText(sideObjective2.get(), "side objectives!");
    setText(txtExtraObjectives.get(), "");
  }

  int current = handler ? handler->currentStars : 0;
  show(starsNeededWindow.get(), info->starsNeeded > 0 && current < info->starsNeeded);
  if (info->starsNeeded > 0) {
    setText(textStarsNeeded.get(),
            "To unlock this level you need to have at least " + std::to_string(info->starsNeeded) + " stars!");
    setText(textAmountStars.get(), std::to_string(info->starsNeeded));
  }
  show(infoStarsNeeded.get(), info->starsNeeded > 0);

  // Hidden first, so a level with an empty saveStringUnlock does not inherit the window of the
  // previous one.
  show(thisLevelUnlocksWindow.get(), false);
  if (!info->saveStringUnlock.empty()) {
    show(thisLevelUnlocksWindow.get(), true);
    if (engine::Image* img = thisLevelUnlocksImg.get()) img->sprite = info->spriteFromUnlock;
  }
}
