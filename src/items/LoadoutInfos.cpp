/*
 * Restores, saves, shows and hands out the four loadout slots. At start the surviving record
 * replaces its default templates with the saved ones it finds in the menu's catalogue, and marks
 * the defaults it keeps as owned. The button images poll that record, while the player's
 * controller pulls from it through a hook installed during static initialization. The overlay
 * handler is independent of the slots and keeps a single instance of its own.
 */
#include "items/LoadoutInfos.h"

#include "engine/core/Engine.h"
#include "items/Item.h"
#include "items/ItemContainer.h"
#include "items/ItemInfo.h"
#include "engine/render/Renderers.h"
#include "menus/ButtonHandler.h"
#include "menus/MainUIHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRCharacterController.h"

QUORK_REGISTER_COMPONENT(LoadoutInfos);
QUORK_REGISTER_COMPONENT(LoadoutButtonImages);
QUORK_REGISTER_COMPONENT(LoadoutHandler);

namespace {

// The player's controller equips the loadout when both weapons are chosen.
[[maybe_unused]] const bool loadoutInstalled = [] {
  // The instance is looked up at each call, so the hook can be installed before any record exists.
  // It answers false until both weapons are set; item and perk are handed over even when empty.
  ZRCharacterController::playerLoadout = [](ZRCharacterController::Loadout& out) {
    LoadoutInfos* l = LoadoutInfos::instance;
    if (!l || !l->primaryWeapon || !l->secondaryWeapon) return false;
    out.primary = l->primaryWeapon;
    out.secondary = l->secondaryWeapon;
    out.item = l->item;
    out.perk = l->perk;
    return true;
  };
  return true;
}();

Item* itemOf(const engine::TemplateRef& t) {
  engine::GameObject* o = t.get();
  return o ? o->getComponent<Item>() : nullptr;
}

// A default item kept because nothing was saved becomes owned at level 1; an ammunition weapon
// owned for the first time this way starts with a full stock, or a newcomer's first weapon is empty.
void ownDefault(const engine::TemplateRef& slot) {
  Item* item = itemOf(slot);
  auto id = ItemInfo::identityOf(item);
  if (!id) return;
  if (SaveKeys::getItemLevel(&*id) >= 1) return;
  // This has to be asked before the level is saved below, since afterwards the key would exist and
  // no weapon would count as new. Without a save store nothing counts as new.
  bool firstTime = ZRSaveData::instance && !ZRSaveData::instance->hasKey(SaveKeys::itemLevelKey(id->identifier));
  SaveKeys::saveItemLevel(&*id, 1);
  if (auto* ammo = item->gameObject()->getComponent<ItemInfoAmmo>(); ammo && firstTime && ammo->getCurrentAmmo() <= 0)
    SaveKeys::saveItemAmmo(*id, ammo->maxAmmo);
}

}  // namespace

LoadoutInfos::~LoadoutInfos() {
  // A duplicate that is being destroyed must not clear the pointer to the surviving record.
  if (instance == this) instance = nullptr;
}

void LoadoutInfos::awake() {
  // A second record removes itself, but not the object it sits on. The flag makes LoadLoadout do
  // nothing on it, so it cannot touch ownership while it waits to be removed.
  if (instance && instance != this) {
    duplicate_ = true;
    engine::Engine::instance().destroy(this);
    return;
  }
  instance = this;
  engine::Engine::instance().dontDestroyOnLoad(gameObject());
}

// The catalogue is reached through the main menu, so without a menu no identifier resolves and the
// result is null.
const engine::TemplateRef* LoadoutInfos::catalogueEntry(const std::string& identifier) {
  MainUIHandler* menu = MainUIHandler::instance;
  ItemContainer* container = menu ? menu->itemContainer.get() : nullptr;
  return container ? container->findTemplateRef(identifier) : nullptr;
}

Item* LoadoutInfos::getCorrespondingItemFromString(const std::string& identifier) const {
  const engine::TemplateRef* t = catalogueEntry(identifier);
  engine::GameObject* o = t ? t->get() : nullptr;
  return o ? o->getComponent<Item>() : nullptr;
}

void LoadoutInfos::LoadLoadout() {
  if (duplicate_) return;
  struct Slot {
    engine::TemplateRef* ref;
    const char* key;
  };
  for (Slot s : {Slot{&primaryWeapon, idPrimaryWeapon}, Slot{&secondaryWeapon, idSecondaryWeapon}, Slot{&item, idItem},
                 Slot{&perk, idPerk}}) {
    std::string saved = ZRSaveData::instance ? ZRSaveData::instance->getValue<std::string>(s.key) : std::string();
    // A missing save, an unknown identifier and a missing catalogue all end in null here, and the
    // slot then keeps the template it has.
    const engine::TemplateRef* found = saved.empty() ? nullptr : catalogueEntry(saved);
    if (found) {
      *s.ref = *found;
    } else if (*s.ref) {
      ownDefault(*s.ref);
    }
  }
}

void LoadoutInfos::SaveLoadout() {
  ZRSaveData* save = ZRSaveData::instance;
  if (!save) return;
  // Slots without an item are skipped, which leaves the value already stored under their key as it
  // was.
  for (auto [ref, key] : {std::pair{&primaryWeapon, idPrimaryWeapon}, std::pair{&secondaryWeapon, idSecondaryWeapon},
                          std::pair{&item, idItem}})
    if (Item* i = itemOf(*ref)) save->saveValue(key, i->identifier);
  if (Item* p = itemOf(perk)) save->saveValue(idPerk, p->identifier);
}

void LoadoutButtonImages::UpdateImages() {
  LoadoutInfos* l = LoadoutInfos::instance;
  if (!l) return;
  // The picture comes from the sprite renderer of the template itself, so no copy of the item has
  // to be spawned.
  auto show = [](engine::Image* img, const engine::TemplateRef& slot) {
    engine::GameObject* t = slot.get();
    auto* r = t ? t->getComponent<engine::SpriteRenderer>() : nullptr;
    if (img && r && r->sprite) img->sprite = r->sprite;
  };
  show(imgPrimary.get(), l->primaryWeapon);
  show(imgSecondary.get(), l->secondaryWeapon);
  show(imgItem.get(), l->item);
  show(imgPerk.get(), l->perk);
  if (engine::Text* t = textPerk.get()) {
    engine::GameObject* p = l->perk.get();
    ItemInfo* info = p ? p->getComponent<ItemInfo>() : nullptr;
    t->text = info ? info->displayName : std::string(NO_PERK_TEXT);
  }
}

engine::Sequence LoadoutButtonImages::refresh() {
  // The loop has no end of its own; onDisable stops it. Polling means that code changing a slot
  // need not notify the menu.
  for (;;) {
    UpdateImages();
    co_await engine::wait(REFRESH_SECONDS);
  }
}

LoadoutHandler::~LoadoutHandler() {
  if (instance == this) instance = nullptr;
}

void LoadoutHandler::awake() {
  if (instance && instance != this) {
    // Unlike a duplicate loadout record, a duplicate handler takes its whole object with it.
    engine::Engine::instance().destroy(gameObject());
    return;
  }
  instance = this;
}

void LoadoutHandler::start() {
  if (engine::GameObject* o = infoOverlay.get()) o->setActive(false);
}

void LoadoutHandler::openLoadoutOverlay(engine::GameObject* button) {
  if (button)
    if (auto* back = button->getComponent<BackButtonListener>()) back->setEnabled(false);
  if (engine::GameObject* o = infoOverlay.get()) {
    // Switching it off first makes the activation a real change even if the overlay is already
    // open.
    o->setActive(false);
    o->setActive(true);
  }
}

void LoadoutHandler::openCharacterOverlay() {
  if (engine::GameObject* o = charOverlay.get()) {
    o->setActive(false);
    o->setActive(true);
  }
}
