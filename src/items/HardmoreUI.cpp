/*
 * Lets the player step the global difficulty up or down and shows its effect on cash. The value
 * itself lives in ZRGameHandler; both components here only read it back and draw it, HardmoreUI
 * after its own changes and the button updater by comparing every frame. A step changes the
 * handler, then refreshValues copies the value into the save data, and only then is the file
 * written.
 */
#include "items/HardmoreUI.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(HardmoreUI);
QUORK_REGISTER_COMPONENT(HardmodeButtonDifficultyUpdater);

namespace {

float difficulty() { return ZRGameHandler::instance ? ZRGameHandler::instance->globalDifficulty : 1.0f; }

// Uses the shortest form that reads back as the same float, so 2.0 becomes "2" and 1.5 stays
// "1.5".
std::string number(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

bool HardmoreUI::hardmodeUnlocked() {
  return ZRSaveData::instance && ZRSaveData::instance->getValue<bool>(SaveKeys::KEY_HARDMODE_UNLOCKED);
}

// Each whole step adds 35 points: difficulty 1 gives 100%, 3 gives 170%.
std::string HardmoreUI::cashText(float d) {
  return "Cash: " + std::to_string(int(std::trunc((d - 1) * 35 + 100))) + "%";
}

std::string HardmoreUI::difficultyText(float d) { return d == 1 ? "Standard Difficulty" : "Difficulty: " + number(d); }

void HardmoreUI::onEnable() {
  refreshValues();
  if (engine::GameObject* m = unlockMessage.get()) m->setActive(!hardmodeUnlocked());
}

// The sprite list also sets the top difficulty: difficulty 1 shows sprite 0, and with five sprites
// the increase button locks at 5.
void HardmoreUI::refreshValues() {
  const float d = difficulty();
  const int steps = int(spritesDifficulty.size());
  const int index = int(d) - 1;
  if (engine::Image* img = imgDifficulty.get(); img && index >= 0 && index < steps)
    img->sprite = spritesDifficulty[size_t(index)];
  // Locked, the buttons stay still: the message covers them for a pointer, and keys or a pad must not
  // reach them underneath.
  const bool open = hardmodeUnlocked();
  if (engine::Button* b = btnDecreaseDifficulty.get()) b->interactable = open && d > 1;
  if (engine::Button* b = btnIncreaseDifficulty.get()) b->interactable = open && d < float(steps);
  if (engine::Text* t = txtCashPercent.get()) t->text = cashText(d);
  if (engine::Text* t = txtDifficulty.get()) t->text = difficultyText(d);
  if (engine::Text* t = textButtonDifficulty.get()) t->text = number(d);
  // This changes only the value held in the save data; the two step methods write the file
  // afterwards.
  if (ZRSaveData* s = ZRSaveData::instance) s->saveValue(SaveKeys::KEY_GLOBAL_DIFFICULTY, d);
}

void HardmoreUI::increaseDifficulty() {
  ZRGameHandler* h = ZRGameHandler::instance;
  if (!h || !hardmodeUnlocked() || h->globalDifficulty >= float(spritesDifficulty.size())) return;
  h->globalDifficulty += 1;
  refreshValues();
  if (ZRSaveData* s = ZRSaveData::instance) s->writeDataToDisk();
}

void HardmoreUI::decreaseDifficulty() {
  ZRGameHandler* h = ZRGameHandler::instance;
  if (!h || h->globalDifficulty <= 1) return;
  h->globalDifficulty -= 1;
  refreshValues();
  if (ZRSaveData* s = ZRSaveData::instance) s->writeDataToDisk();
}

void HardmodeButtonDifficultyUpdater::update() {
  if (difficulty() != shown_) refresh();
}

// Remembering the value first keeps update from redrawing until the difficulty changes again. A
// value without a matching sprite leaves the old picture.
void HardmodeButtonDifficultyUpdater::refresh() {
  shown_ = difficulty();
  if (engine::Text* t = textDiff.get()) t->text = number(shown_);
  const int index = int(shown_) - 1;
  if (engine::Image* img = imgDiff.get(); img && index >= 0 && index < int(spritesDifficulty.size()))
    img->sprite = spritesDifficulty[size_t(index)];
}
