/*
 * Fills the level screen from the selected character's PlayerLevels and passes button presses on
 * to it. Each refresh and each purchase looks the character up again through the game handler and
 * reloads its levels from the save store, so no selection is cached here. After a successful
 * purchase the save data is written to disk, the figures are redrawn and the effects of the raised
 * stat start.
 */
#include "items/UILevelCharacter.h"

#include "game/ZRGameHandler.h"
#include "items/PlayerLevels.h"
#include "items/UnlockRequirement.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "ui/UIEffects.h"

QUORK_REGISTER_COMPONENT(UILevelCharacter);

namespace {

void setText(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}

engine::Text* buttonText(engine::Button* b) {
  // A button without children has no label; the null result makes setText do nothing.
  if (!b || b->gameObject()->children().empty()) return nullptr;
  return b->gameObject()->children().front()->getComponent<engine::Text>();
}

engine::GameObject* selectedCharacter() {
  ZRGameHandler* h = ZRGameHandler::instance;
  return h ? h->currentSelectedCharacter.get() : nullptr;
}

}  // namespace

PlayerLevels* UILevelCharacter::selectedLevels() {
  engine::GameObject* c = selectedCharacter();
  return c ? c->getComponent<PlayerLevels>() : nullptr;
}

bool UILevelCharacter::selectedUnlocked() {
  engine::GameObject* c = selectedCharacter();
  UnlockRequirement* req = c ? c->getComponent<UnlockRequirement>() : nullptr;
  // No character, or one without a requirement, counts as unlocked, so callers also check that the
  // levels exist.
  return !req || req->isUnlocked();
}

void UILevelCharacter::updateCharacterLevels() {
  PlayerLevels* levels = selectedLevels();
  // Being unlocked here implies that levels is not null, which the figures below rely on when they
  // dereference it.
  const bool unlocked = levels && selectedUnlocked();
  if (levels) levels->loadPlayerLevels();
  setupButton(buttonBuyHealth.get(), levels ? levels->getPriceHealth() : 0, levels && levels->isMaxHealth(), unlocked);
  setupButton(buttonBuyPhysique.get(), levels ? levels->getPricePhysique() : 0, levels && levels->isMaxPhysique(),
              unlocked);
  setupButton(buttonBuyResistance.get(), levels ? levels->getPriceResistance() : 0,
              levels && levels->isMaxResistance(), unlocked);
  setText(txtHitpoints.get(), unlocked ? std::to_string(levels->levelHealth) : "?");
  // Each resistance level is shown as two percent: level 7 reads "14%".
  setText(txtResistance.get(), unlocked ? std::to_string(levels->resistance * 2) + "%" : "?");
  setText(txtPhysique.get(), unlocked ? std::to_string(levels->levelPhysique) : "?");
  setText(txtQuorkCoins.get(), std::to_string(SaveKeys::getQuorkCoins()) + "#");
}


void UILevelCharacter::setupButton(engine::Button* b, int price, bool max, bool unlocked) {
  if (!b) return;
  std::string text = !unlocked ? "???" : max ? "Max Level" : "Level up: " + std::to_string(price) + "#";
  setText(buttonText(b), text);
  // The maximum needs its own test, since the price is 0 there and any wallet of 0 or more would
  // cover it.
  b->interactable = unlocked && !max && SaveKeys::getQuorkCoins() >= price;
}

void UILevelCharacter::levelUp(int id) {
  PlayerLevels* levels = selectedLevels();
  if (!levels || !selectedUnlocked()) return;
  levels->loadPlayerLevels();
  // PlayerLevels refuses an id outside 0 to 2, so this return also keeps the effects index below
  // in range.
  if (!levels->levelUp(id)) return;
  if (ZRSaveData* s = ZRSaveData::instance) s->writeDataToDisk();
  // This reloads the levels from the store, which works because the purchase has already saved the
  // raised one.
  updateCharacterLevels();
  const std::vector<engine::Ref<UIEffectBase>>* effects[] = {&levelUpHealthEffects, &levelUpResistanceEffects,
                                                            &levelUpPhysiqueEffects};
  for (const auto& e : *effects[id])
    if (UIEffectBase* fx = e.get()) fx->startEffect();
}
