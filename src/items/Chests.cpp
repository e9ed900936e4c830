/*
 * Spends chests and keys on weapon modifications, shows what the player owns, and hands out a key
 * when the date server reports a day the save has not used. A press on the key button runs from
 * openChestWithKey through rollNormalChest to the roll bar, after which the new counts are saved
 * and shown. The free key depends on checkTime, a sequence started on enabling and again after a
 * key is taken; openChest acts only on the permission that sequence leaves in canTake_. The save
 * data links these parts, so updateChestCount has to follow a change of chests or keys to bring
 * the display up to date.
 */
#include "items/Chests.h"

#include <climits>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "items/ItemContainer.h"
#include "items/ModificationWindows.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(ChestWindow);
QUORK_REGISTER_COMPONENT(ChestIndicator);
QUORK_REGISTER_COMPONENT(ButtonOpenFree);

namespace {
void writeSave() {
  if (ZRSaveData* s = ZRSaveData::instance) s->writeDataToDisk();
}
// Gives 0 when no save data exists, which reads the same as a day counter that was never used.
int savedInt(const char* key) { return ZRSaveData::instance ? ZRSaveData::instance->getValue<int32_t>(key) : 0; }
}  // namespace

// --- chest window ---

template <class D>
void ChestWindow::describe(D& d) {
  d.field("textAmountNormalChest", &ChestWindow::textAmountNormalChest);
  d.field("normalChest", &ChestWindow::normalChest);
  d.field("textAmountKeys", &ChestWindow::textAmountKeys);
  d.field("infoGetMore", &ChestWindow::infoGetMore);
  d.field("openFree", &ChestWindow::openFree);
  d.field("openKey", &ChestWindow::openKey);
  d.field("itemCompareWindow", &ChestWindow::itemCompareWindow);
  d.field("chestIndicator", &ChestWindow::chestIndicator);
  d.field("rollbar", &ChestWindow::rollbar);
  d.field("animator", &ChestWindow::animator);
  d.field("buttonClose", &ChestWindow::buttonClose);
  d.op("openChestWithKey", &ChestWindow::openChestWithKey);
  d.op("updateChestCount", &ChestWindow::updateChestCount);
}

int ChestWindow::getAmountKeys() { return ItemContainer::getAmountKeys(); }

// Checked every frame because the roll ends on its own; without a roll bar the close button stays
// usable.
void ChestWindow::update() {
  Rollbar* r = rollbar.get();
  if (engine::Button* b = buttonClose.get()) b->interactable = !(r && r->rolling());
}

// The key button follows the chest count alone, so a press with a chest but no key is turned away
// by the first check in openChestWithKey.
void ChestWindow::updateChestCount() {
  int keys = getAmountKeys();
  int chests = SaveKeys::getAmountChests();
  if (engine::Text* t = textAmountNormalChest.get()) t->text = std::to_string(chests) + "x";
  if (engine::Text* t = textAmountKeys.get()) t->text = std::to_string(keys);
  if (ImageZoomInOut* z = normalChest.get()) z->setEnabled(chests > 0);
  if (ChestIndicator* i = chestIndicator.get()) i->gameObject()->setActive(chests > 0);
  if (engine::Button* b = openKey.get()) b->interactable = chests > 0;
  if (engine::GameObject* o = infoGetMore.get()) o->setActive(chests <= 0);
}

void ChestWindow::openChestWithKey() {
  if (getAmountKeys() <= 0) return;
  if (SaveKeys::getAmountChests() <= 0) return;
  if (Rollbar* r = rollbar.get(); r && r->rolling()) return;
  rollNormalChest();
}

// The modification is settled before the bar starts: the key is first read with false, which
// leaves it in place, and taken with true only once a result exists. Without a roll bar the result
// goes straight to the compare window.
void ChestWindow::rollNormalChest() {
  ItemContainer* c = ItemContainer::current();
  if (!c) return;
  // nothing is spent when the key cannot give anything (no owned weapon can be modified)
  auto mod = c->getRandomModification(true, ItemContainer::getCurrentKey(false));
  if (!mod) {
    engine::logWarning("a chest stays shut: no owned primary weapon can be modified");
    return;
  }
  ItemContainer::getCurrentKey(true);
  if (engine::Animator* a = animator.get()) a->setTrigger("TriggerRoll");
  if (Rollbar* r = rollbar.get()) {
    r->gameObject()->setActive(true);
    r->startRollingModification(*mod, false);
  } else if (WindowItemCompare* w = itemCompareWindow.get()) {
    w->applyWeaponCompare(*mod);
  }
  // The chest comes off before the write, so the file holds the lowered count.
  SaveKeys::addChest(-1);
  writeSave();
  updateChestCount();
}

// --- badge ---

template <class D>
void ChestIndicator::describe(D& d) {
  d.field("neverClickedObj", &ChestIndicator::neverClickedObj);
  d.op("setHasClicked", &ChestIndicator::setHasClicked);
  d.op("Open", &ChestIndicator::Open);
}

// Sets the badge's state once; from then on updateChestCount switches the same object on or off as
// the count changes.
void ChestIndicator::start() {
  bool clicked = ZRSaveData::instance && ZRSaveData::instance->getValue<bool>(SaveKeys::KEY_CHEST_INDICATOR_HAS_CLICKED);
  if (engine::GameObject* o = neverClickedObj.get()) o->setActive(!clicked);
  gameObject()->setActive(SaveKeys::getAmountChests() > 0);
}

void ChestIndicator::setHasClicked() {
  if (ZRSaveData* s = ZRSaveData::instance) {
    s->saveValue(SaveKeys::KEY_CHEST_INDICATOR_HAS_CLICKED, true);
    s->writeDataToDisk();
  }
  if (engine::GameObject* o = neverClickedObj.get()) o->setActive(false);
}

// --- the day's free key ---

template <class D>
void ButtonOpenFree::describe(D& d) {
  d.field("buttonText", &ButtonOpenFree::buttonText);
  d.field("button", &ButtonOpenFree::button);
  d.field("t", &ButtonOpenFree::t);
  d.field("daysPast", &ButtonOpenFree::daysPast);
  d.op("openChest", &ButtonOpenFree::openChest);
}

// Forgetting the highest day limits the check against a backward day to one period of being
// enabled.
void ButtonOpenFree::onEnable() {
  highestDay_ = -1;
  startSequence(checkTime());
}

// Dropping the permission makes openChest refuse until a new reply has confirmed the day.
void ButtonOpenFree::onDisable() {
  request_.cancel();
  canTake_ = false;
}

void ButtonOpenFree::setInteractable(bool on) {
  if (engine::Button* b = button.get()) b->interactable = on;
}

// Hours are not wrapped at a day: 3661 gives "01:01:01" and 90000 gives "25:00:00". Negative input
// counts as 0.
std::string ButtonOpenFree::formatTime(int seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

// Each pass locks the button, asks for the day, then either offers the key and ends, or counts
// down and asks again. A failed or unusable reply also ends the sequence, leaving the button
// locked until the next start.
engine::Sequence ButtonOpenFree::checkTime() {
  for (;;) {
    canTake_ = false;
    setInteractable(false);
    // The old reply must go first, or the wait below would end at once on the previous pass's
    // answer.
    reply_.reset();
    request_ = DateTimeService::request([this](const DateResult& r) { reply_ = r; });
    // the request ends by itself within its timeout; the frames go on meanwhile
    co_await engine::waitUntil([this] { return reply_.has_value() || !request_.pending(); });
    if (!reply_) co_return;
    DateResult r = *reply_;
    if (r.kind == DateResult::Kind::NoConnection) {
      if (engine::Text* t = buttonText.get()) t->text = TEXT_NO_CONNECTION;
      co_return;
    }
    // The day is compared with INT_MAX before it is narrowed to the int in daysPast.
    if (r.kind == DateResult::Kind::Malformed || r.date.day > INT_MAX) {
      engine::logWarning("the date server's reply is not a day and a time: \"" + r.detail + "\"");
      co_return;
    }
    if (r.date.day < highestDay_) {
      engine::logWarning("the date server's day went back from " + std::to_string(highestDay_) + " to " +
                         std::to_string(r.date.day));
      co_return;
    }
    highestDay_ = r.date.day;
    daysPast = int(r.date.day);
    engine::log("Days Past: " + std::to_string(daysPast));
    // With 100 saved and 101 from the server the key is offered; once 101 is saved the test fails
    // and the countdown runs instead.
    if (savedInt(SaveKeys::KEY_OPEN_FREE_DAYS_PAST) < daysPast) {
      canTake_ = true;
      setInteractable(SaveKeys::getAmountChests() > 0);
      if (engine::Text* t = buttonText.get()) t->text = TEXT_OPEN_FREE;
      co_return;
    }
    t = float(r.date.secondsLeft);
    // The second is taken off before the text is set, so 3600 first shows "00:59:59". "00:00:00"
    // stays for one second before the server is asked again.
    while (t > 0) {
      t -= 1;
      if (engine::Text* text = buttonText.get()) text->text = std::string("Open free in:\n") + formatTime(int(t));
      setInteractable(false);
      co_await engine::wait(1);
    }
  }
}

void ButtonOpenFree::openChest() {
  // only on a day the server has confirmed and the save has not used yet
  if (!canTake_ || savedInt(SaveKeys::KEY_OPEN_FREE_DAYS_PAST) >= daysPast) return;
  canTake_ = false;
  ZRSaveData* save = ZRSaveData::instance;
  if (!save) return;
  // The saved number seeds the generator and the first draw replaces it as the next seed. The cast
  // through uint32_t keeps a negative number from being sign-extended: -1 becomes 4294967295.
  engine::Random::initState(uint64_t(uint32_t(save->getValue<int32_t>(SaveKeys::KEY_OPEN_FREE_PAST_KEY))));
  save->saveValue(SaveKeys::KEY_OPEN_FREE_PAST_KEY, int32_t(engine::Random::range(100000000, 999999999)));
  // The day must be stored before addRandomKeys writes the file, or the file could hold the new
  // key with the day still unused.
  save->saveValue(SaveKeys::KEY_OPEN_FREE_DAYS_PAST, int32_t(daysPast));
  ItemContainer::addRandomKeys(1);  // writes the save file
  setInteractable(false);
  if (ChestWindow* w = getComponentInParent<ChestWindow>()) w->updateChestCount();
  // The old sequence is stopped first because two of them would share request_, reply_ and t. The
  // new one finds the day used and shows the countdown.
  stopAllSequences();
  startSequence(checkTime());
}
