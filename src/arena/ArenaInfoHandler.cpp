/*
 * Fills the arena panel and its milestone buttons from the chosen record. updateArenaInfos() first
 * puts a copy of the record on the game handler's object for the coming run, then shows the panel
 * from the original. Each button keeps a reference to that original and its own copy of one
 * milestone, which its later checks and the detail window use.
 */
#include "arena/ArenaInfoHandler.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/ZRGameHandler.h"
#include "menus/MainUIHandler.h"

QUORK_REGISTER_COMPONENT(ArenaInfoHandler);
QUORK_REGISTER_COMPONENT(ArenaUnlockButton);

namespace {
void setText(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}
void show(engine::Component* c, bool on) {
  // setActive() is called only when the state really changes; a null component or one without an
  // object is passed over.
  if (engine::GameObject* o = c ? c->gameObject() : nullptr; o && o->activeSelf() != on) o->setActive(on);
}
}  // namespace

// ---- milestone button ----

void ArenaUnlockButton::setButtonInfos(ArenaInfo* info, const ArenaInfo::Unlock& unlock) {
  linkedInfo = info;
  linkedUnlock = unlock;
  setText(textWave.get(), "Wave " + std::to_string(unlock.waveAt));
  setText(textUnlockDesc.get(), unlock.textDesc);
  if (engine::Image* img = imgItemToUnlock.get()) img->sprite = unlock.previewSprite;
  // Comes last, because it compares against the linkedInfo and linkedUnlock set above.
  checkUnlocked();
}

void ArenaUnlockButton::checkUnlocked() {
  ArenaInfo* info = linkedInfo.get();
  // Judged by the stored best wave, not by a record of payment: a best wave of 10 meets a
  // milestone at 10. Without a record it counts as not reached.
  bool reached = info && info->getMaxReachedWave() >= linkedUnlock.waveAt;
  if (engine::Image* img = imgUnlocked.get()) img->sprite = reached ? unlockedSprite : lockedSprite;
  if (engine::Text* t = textUnlockedOrNot.get()) {
    t->text = reached ? "Claimed!" : "Not unlocked";
    t->color = reached ? engine::Color::rgba(0, 1, 0, 1) : engine::Color::rgba(1, 0, 0, 1);
  }
}

void ArenaUnlockButton::setArenaUnlockItemInfo() {
  setText(arenaUnlockItemInfoTitle.get(), linkedUnlock.textDesc);
  if (engine::Image* img = arenaUnlockItemInfoImage.get()) img->sprite = linkedUnlock.previewSprite;
}

// ---- arena panel ----

void ArenaInfoHandler::updateArenaInfos(ArenaInfo* info) {
  if (!info) return;
  ZRGameHandler* handler = ZRGameHandler::instance;
  if (handler) {
    // The world is handed over here because copyRecordFrom() leaves worldID out.
    handler->currentWorld = info->worldID;
    // One record travels with the game handler: a panel opened again replaces it.
    engine::GameObject* carrier = handler->gameObject();
    while (ArenaInfo* old = carrier->getComponent<ArenaInfo>()) engine::Engine::instance().destroyImmediate(old);
    ArenaInfo* copy = carrier->addComponent<ArenaInfo>();
    copy->copyRecordFrom(*info);
    // The result screen reads the run through this reference, so it must point at the new copy and
    // not at the one just destroyed.
    handler->currentArena = copy;
  }
  if (gameObject() && !gameObject()->activeSelf()) gameObject()->setActive(true);

  setText(arenaName.get(), info->arenaName);
  setText(maxWave.get(), "Wave Record: " + std::to_string(info->getMaxReachedWave()));
  ArenaUnlockButton* buttons[] = {unlockButton1.get(), unlockButton2.get(), unlockButton3.get()};
  const ArenaInfo::Unlock* unlocks[] = {&info->unlock1, &info->unlock2, &info->unlock3};
  // Buttons and milestones are paired by index, so a button that is not set leaves the others with
  // their own milestones.
  for (int i = 0; i < 3; ++i)
    if (buttons[i]) buttons[i]->setButtonInfos(info, *unlocks[i]);

  // This flag brings up the play button for a locked arena too; the locked message still follows
  // isUnlocked() alone.
  bool unlockedAll = MainUIHandler::instance && MainUIHandler::instance->HACK_GANZ_VIEL_GELD;
  bool open = info->isUnlocked();
  show(playArenaButton.get(), open || unlockedAll);
  show(lockedMessage.get(), !open);
  setText(lockedMessage.get(), info->lockedHint);
}

void ArenaInfoHandler::clickPlayButton() {
  // Only sets the trigger; the arena to play was already chosen in updateArenaInfos().
  if (engine::Animator* a = referencePlayButton.get()) a->setTrigger(TRIGGER_ARENA_LOADOUT);
}
