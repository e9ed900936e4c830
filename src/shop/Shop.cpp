/*
 * Runs the equipment shop: a tab fills a scrolling grid with entries, choosing an entry shows its
 * details and equips it if it is owned, and a buy button pays for the next level or an ammo
 * refill. A tab press rebuilds the grid and then selects the equipped entry, or else the first.
 * Selecting stores the item's info, from which the details, prices and loadout are updated. After
 * a successful purchase the buy component sends BOUGHT back to the list, which refreshes the same
 * item in place without rebuilding. Levels, ammo and money are read afresh at each refresh.
 */
#include "shop/Shop.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/ZRGameHandler.h"
#include "engine/render/Renderers.h"
#include "engine/ui/ScrollRect.h"
#include "items/Item.h"
#include "items/ItemContainer.h"
#include "items/LoadoutInfos.h"
#include "items/WeaponStats.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(SelectWeaponList);
QUORK_REGISTER_COMPONENT(ButtonSelectWeapon);
QUORK_REGISTER_COMPONENT(BuyItem);

namespace {

// An entry takes 124 units across with its gap, so a row of five spans 620, which is also the
// width given to the headings.
constexpr float ENTRY_W = 116, ENTRY_H = 92, ENTRY_GAP = 8, HEADING_H = 30;
constexpr int PER_ROW = 5;
const char* const kSpecialColor = "#A7FF00FF";

engine::Color black() { return engine::Color::rgba(0, 0, 0, 1); }
engine::Color white() { return engine::Color::rgba(1, 1, 1, 1); }

// Both anchors are put on the same point, so a caller can pass a plain position relative to that
// point and a plain size.
engine::GameObject* rect(const std::string& name, engine::GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                         glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
  engine::GameObject* o = engine::Engine::instance().createObject(name, parent);
  auto* r = o->addComponent<engine::RectTransform>();
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = pivot;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return o;
}

engine::Text* label(engine::GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                    int fontSize, engine::TextAnchor align) {
  engine::GameObject* o = rect(name, parent, anchor, pos, size);
  auto* t = o->addComponent<engine::Text>();
  t->fontSize = fontSize;
  t->alignment = align;
  t->color = white();
  // Labels lie on top of clickable entries; as raycast targets they could take the click meant for
  // the button below.
  t->raycastTarget = false;
  o->addComponent<engine::Outline>()->effectColor = engine::Color::rgba(0, 0, 0, 0.8f);
  return t;
}

// The template's own renderer comes first, then its direct children in order; deeper levels are
// not searched. Null is a valid answer, and makeEntry then shows the name instead.
std::shared_ptr<engine::Sprite> spriteOf(engine::GameObject* itemTemplate) {
  auto* r = itemTemplate ? itemTemplate->getComponent<engine::SpriteRenderer>() : nullptr;
  if (r && r->sprite) return r->sprite;
  if (itemTemplate)
    for (auto& c : itemTemplate->children())
      if (auto* cr = c->getComponent<engine::SpriteRenderer>(); cr && cr->sprite) return cr->sprite;
  return nullptr;
}

bool isAmmo(ItemInfo& info) { return dynamic_cast<ItemInfoAmmo*>(&info) != nullptr; }

// The children go at the end of the frame (a window may be switching on or off around them); until then
// they are hidden and nameless, so neither a path nor a click finds them.
void destroyAllChildren(engine::GameObject* o) {
  if (!o) return;
  for (auto& c : o->children()) {
    if (c->name().empty()) continue;  // already on its way
    // The empty name is also the mark tested above, so clearing the same holder twice within a
    // frame does not request the destruction of a child again.
    c->setName("");
    c->setActive(false);
    engine::Engine::instance().destroy(c.get());
  }
}

void writeSave() {
  if (ZRSaveData* s = ZRSaveData::instance) s->writeDataToDisk();
}

}  // namespace

// --- the list screen ---

template <class D>
void SelectWeaponList::describe(D& d) {
  d.field("textWeaponName", &SelectWeaponList::textWeaponName);
  d.field("textWeaponDesc", &SelectWeaponList::textWeaponDesc);
  d.field("imgWeapon", &SelectWeaponList::imgWeapon);
  d.field("starsShop", &SelectWeaponList::starsShop);
  d.field("buttonBuyCash", &SelectWeaponList::buttonBuyCash);
  d.field("buttonBuyCashText", &SelectWeaponList::buttonBuyCashText);
  d.field("buttonBuyQuorkCoins", &SelectWeaponList::buttonBuyQuorkCoins);
  d.field("buttonBuyQuorkCoinsText", &SelectWeaponList::buttonBuyQuorkCoinsText);
  d.field("descriptionWhatToDo", &SelectWeaponList::descriptionWhatToDo);
  d.field("ammoIndicator", &SelectWeaponList::ammoIndicator);
  d.field("weaponStats", &SelectWeaponList::weaponStats);
  d.field("statsText", &SelectWeaponList::statsText);
  d.field("scrollbarWeapons", &SelectWeaponList::scrollbarWeapons);
  d.field("textCash", &SelectWeaponList::textCash);
  d.field("textQuorkCoins", &SelectWeaponList::textQuorkCoins);
  d.field("starOn", &SelectWeaponList::starOn);
  d.field("starOff", &SelectWeaponList::starOff);
  d.field("buttonSprite", &SelectWeaponList::buttonSprite);
  d.op("handleButtonPress", &SelectWeaponList::handleButtonPress);
  d.op("RefreshCashValues", &SelectWeaponList::refreshCashValues);
}

// The list is built a frame after the window opens, not while the window is being switched on.
void SelectWeaponList::onEnable() { startSequence(openLater()); }

engine::Sequence SelectWeaponList::openLater() {
  co_await engine::nextFrame();
  // slot_ keeps the last tab pressed, so the window reopens on it.
  buttonPress(slot_);
}

// Also cancels an openLater still waiting for its frame, so a window closed at once does not build
// its list.
void SelectWeaponList::onDisable() { stopAllSequences(); }

void SelectWeaponList::handleButtonPress(int buttonID) { buttonPress(buttonID); }

void SelectWeaponList::buttonPress(int buttonID) {
  ItemContainer* container = ItemContainer::current();
  if (!container) return;
  // Nothing is rebuilt after a purchase, so the scroll position and the highlighted entry stay.
  // The loadout is applied again because a first purchase lifts the item above level 0 and makes
  // it equipable only now.
  if (buttonID == BOUGHT) {
    if (ItemInfo* info = lastInfo_.get()) {
      applyShopValues(*info);
      applyLoadoutValues(*info);
      showStats(*info);
      if (ButtonSelectWeapon* b = ButtonSelectWeapon::lastSelectedButton.get()) b->applyButtonValues(*this);
    }
    refreshCashValues();
    return;
  }
  std::string heading;
  // The tabs are tested as a range, and the switch below treats whatever is not primary, secondary
  // or item as the perk tab. An id outside the range keeps the current list and headings but still
  // rebuilds the grid.
  if (buttonID >= SLOT_PRIMARY && buttonID <= SLOT_PERK) {
    slot_ = buttonID;
    // Set again on each tab press because the item and perk tabs replace some of these; otherwise
    // their wording would carry over to the weapon tabs.
    headNormal_ = "Default Weapons", headAmmo_ = "Ammo Weapons", headSpecial_ = "Special Weapons";
    switch (buttonID) {
      case SLOT_PRIMARY:
        // If the container gives no result for the group, value_or keeps the list that was there
        // before.
        itemList_ = container->filterItemsByGroup(ItemContainer::GROUP_PRIMARY, false).value_or(itemList_);
        heading = "Choose primary weapon!";
        break;
      case SLOT_SECONDARY:
        itemList_ = container->filterItemsByGroup(ItemContainer::GROUP_SECONDARY, false).value_or(itemList_);
        heading = "Choose secondary weapon!";
        break;
      case SLOT_ITEM:
        itemList_ = container->filterItemsByCategory(ItemInfo::CATEGORY::ITEM, false);
        heading = "Choose item!";
        headNormal_ = "Default Items", headAmmo_ = "One-Use Items", headSpecial_ = "Special Items";
        break;
      default:
        itemList_ = container->filterItemsByCategory(ItemInfo::CATEGORY::PERK, false);
        heading = "Choose perk!";
        headNormal_ = "Default Perks", headSpecial_ = "Special Perks";
        break;
    }
    if (engine::Text* t = descriptionWhatToDo.get()) t->text = heading;
  }
  initButtons();
  refreshCashValues();
  if (buttonID >= SLOT_PRIMARY && buttonID <= SLOT_PERK) scrollToTop();

  // the entry in the slot's loadout is shown first, else the first entry
  engine::GameObject* equipped = nullptr;
  if (LoadoutInfos* l = LoadoutInfos::instance) {
    // Indexed by slot_, so the order must stay primary, secondary, item, perk; the clamp keeps an
    // odd value inside the array.
    const engine::TemplateRef* slots[] = {&l->primaryWeapon, &l->secondaryWeapon, &l->item, &l->perk};
    equipped = slots[std::clamp(slot_, 0, 3)]->get();
  }
  ButtonSelectWeapon* first = nullptr;
  ButtonSelectWeapon* chosen = nullptr;
  if (engine::RectTransform* content = scrollbarWeapons.get())
    for (auto& c : content->gameObject()->children())
      if (auto* b = c->getComponent<ButtonSelectWeapon>(); b && !c->isBeingDestroyed()) {
        // the entries of the tab before are still there until the end of the frame
        if (!first) first = b;
        ItemInfo* info = b->linkedInfo.get();
        // linkedInfo is a component of the item template itself, not of the entry, so its object
        // can be compared directly with the one the loadout refers to.
        if (info && equipped && info->gameObject() == equipped) chosen = b;
      }
  if (!chosen) chosen = first;
  // Does the same as a click on the entry: highlight, details, prices and loadout. With an empty
  // list nothing is selected and the details keep their last contents.
  if (chosen) chosen->applySelectedWeapon();
}

// Anchor and pivot are both the top left corner, so the position given is the entry's own top left
// corner and rows further down have a more negative y.
engine::GameObject* SelectWeaponList::makeEntry(engine::GameObject* parent, engine::GameObject* itemTemplate, glm::vec2 at) {
  ItemInfo* info = itemTemplate->getComponent<ItemInfo>();
  Item* item = itemTemplate->getComponent<Item>();
  std::string name = "Entry_" + (item ? item->identifier : itemTemplate->name());
  engine::GameObject* o = rect(name, parent, {0, 1}, at, {ENTRY_W, ENTRY_H}, {0, 1});
  auto* bg = o->addComponent<engine::Image>();
  bg->sprite = buttonSprite;
  bg->imageType = engine::ImageType::Sliced;
  auto* button = o->addComponent<engine::Button>();
  auto* entry = o->addComponent<ButtonSelectWeapon>();
  entry->linkedInfo = info;

  engine::GameObject* pic = rect("Picture", o, {0.5f, 1}, {0, -36}, {ENTRY_W - 24, 52});
  auto* img = pic->addComponent<engine::Image>();
  img->sprite = spriteOf(itemTemplate);
  // A modification with a picture replaces the template's; one without leaves it alone.
  if (info)
    if (auto mod = currentModification(*info); mod && mod->sprite) img->sprite = mod->sprite;
  img->preserveAspect = true;
  img->raycastTarget = false;
  entry->weaponImage = img;
  if (!img->sprite) {
    // equipment without a picture of its own (the perks) shows its name in the picture's place
    pic->setActive(false);
    engine::Text* name = label(o, "Name", {0.5f, 1}, {0, -36}, {ENTRY_W - 8, 52}, 17, engine::TextAnchor::MiddleCenter);
    name->text = info ? info->displayName : std::string();
  }
  // Stars and ammo text occupy the same place at the bottom of the entry; applyButtonValues
  // decides which of them is visible.
  entry->starsIndicator = rect("Stars", o, {0.5f, 0}, {0, 14}, {ENTRY_W - 8, 18});
  entry->ammoIndicator = label(o, "Ammo", {0.5f, 0}, {0, 14}, {ENTRY_W - 4, 22}, 16, engine::TextAnchor::MiddleCenter);
  button->addClickListener([entry] { entry->applySelectedWeapon(); });
  // Has to follow the assignments above: it reaches the picture, stars and ammo text through the
  // entry's references and skips those not set.
  entry->applyButtonValues(*this);
  return o;
}

void SelectWeaponList::initButtons() {
  engine::RectTransform* content = scrollbarWeapons.get();
  if (!content) return;
  engine::GameObject* root = content->gameObject();
  destroyAllChildren(root);
  // The old entries are on their way out, so the highlight must forget its entry before a new one
  // is selected.
  ButtonSelectWeapon::lastSelectedButton = nullptr;

  std::vector<engine::GameObject*> normal, ammo, special;
  for (engine::GameObject* t : itemList_) {
    ItemInfo* info = t ? t->getComponent<ItemInfo>() : nullptr;
    if (!info) continue;
    // Special is tested first, so a special item that uses ammo is listed under the special
    // heading and not under ammo.
    if (info->isSpecialItem) special.push_back(t);
    else if (isAmmo(*info)) ammo.push_back(t);
    else normal.push_back(t);
  }
  float y = 0;
  // Lays out one section downwards from y and leaves y where the next begins. With 7 entries
  // starting at 0, the heading is at 0, the first row at -30, the second at -130, and y ends at
  // -230. One more section with a single entry ends at -360, which gives a content height of 360.
  auto section = [&](const std::vector<engine::GameObject*>& list, const std::string& title, const char* name) {
    if (list.empty()) return;  // a section and its heading show only with an entry
    engine::Text* h = label(root, name, {0, 1}, {0, y}, {PER_ROW * (ENTRY_W + ENTRY_GAP), HEADING_H}, 22,
                            engine::TextAnchor::MiddleLeft);
    // label centres its pivot; the heading needs the top left corner instead to line up with the
    // entries, which are placed by that corner.
    h->gameObject()->getComponent<engine::RectTransform>()->pivot = {0, 1};
    h->text = title;
    y -= HEADING_H;
    for (size_t i = 0; i < list.size(); ++i) {
      if (i > 0 && i % PER_ROW == 0) y -= ENTRY_H + ENTRY_GAP;
      makeEntry(root, list[i], {float(i % PER_ROW) * (ENTRY_W + ENTRY_GAP), y});
    }
    y -= ENTRY_H + ENTRY_GAP;
  };
  section(normal, headNormal_, "NormalHeading");
  section(ammo, headAmmo_, "AmmoHeading");
  section(special, headSpecial_, "SpecialHeading");
  // the content is as tall as its sections: the scroll view around it moves it when it does not fit
  content->sizeDelta.y = -y;
}

void SelectWeaponList::scrollToTop() {
  engine::RectTransform* content = scrollbarWeapons.get();
  engine::GameObject* view = content && content->gameObject()->parent() ? content->gameObject()->parent() : nullptr;
  if (auto* sr = view ? view->getComponent<engine::ScrollRect>() : nullptr) {
    // Stopped before the jump, so that movement left over from the previous tab does not carry the
    // new list away from its top.
    sr->stopMovement();
    sr->setVerticalNormalizedPosition(1);
  }
}

void SelectWeaponList::setupStars(engine::GameObject* holder, int amount, int lvl, float size) {
  if (!holder) return;
  destroyAllChildren(holder);
  // Centres the row on the holder: 5 stars of size 28 start at -56 and end at 56. With an amount
  // of 0 the loop does not run and the call only clears the holder, which is how a locked item
  // loses its stars.
  float x0 = -(float(amount) - 1) * size / 2;
  for (int i = 0; i < amount; ++i) {
    engine::GameObject* s = rect("Star" + std::to_string(i), holder, {0.5f, 0.5f}, {x0 + float(i) * size, 0}, {size, size});
    auto* img = s->addComponent<engine::Image>();
    img->sprite = i < lvl ? starOn : starOff;
    img->raycastTarget = false;
  }
}

// An empty result covers both an item without the modifications component and a component that has
// none to load; callers then fall back to the item's own name, text and picture.
std::optional<ItemContainer::Modification> SelectWeaponList::currentModification(ItemInfo& info) {
  auto* mods = info.gameObject() ? info.gameObject()->getComponent<ItemModifications>() : nullptr;
  return mods ? mods->loadCurrentModification() : std::nullopt;
}

bool SelectWeaponList::isNoneIdentifierItem(ItemInfo& info) {
  Item* item = info.linkedItem.get();
  return item && item->identifier == Item::NONE_IDENTIFIER;
}

bool SelectWeaponList::isEquipable(ItemInfo& info) {
  // Level 0 means not bought. The "none" item is accepted at that level, so a slot can be set to
  // it without a purchase.
  return info.isUnlocked() && (info.getLevel() > 0 || isNoneIdentifierItem(info));
}

void SelectWeaponList::select(ButtonSelectWeapon& button) {
  ItemInfo* info = button.linkedInfo.get();
  if (!info) return;
  // a weapon that takes modifications shows the one it carries: its name in the rarity's colour, its
  // description and its picture
  std::optional<ItemContainer::Modification> mod = currentModification(*info);
  if (engine::Text* t = textWeaponName.get()) {
    std::string name = info->displayName;
    // The first case that fits wins: a locked item hides its name even if it carries a
    // modification, and a modification's rarity colour goes before the special colour.
    if (!info->isUnlocked()) name = "<color=red>Locked</color>";
    else if (mod) name = std::string("<color=") + ItemContainer::rarityColor(mod->rarity) + ">" + mod->Name() + "</color>";
    else if (info->isSpecialItem) name = std::string("<color=") + kSpecialColor + ">" + name + "</color>";
    t->text = name;
  }
  if (engine::Text* t = textWeaponDesc.get()) t->text = mod ? button.getModDisplayDesc(mod->desc) : button.getDisplayDesc();
  if (engine::Image* img = imgWeapon.get()) {
    engine::Image* pic = button.weaponImage.get();
    // Copied from the entry, so a modification's picture chosen there appears here too. Without a
    // sprite the image is switched off instead of being drawn empty.
    img->sprite = pic ? pic->sprite : nullptr;
    img->gameObject()->setActive(img->sprite != nullptr);
  }
  // The refresh after a purchase works on this reference.
  lastInfo_ = info;
  // Must run before the search for a buy button below, which relies on the interactable and active
  // states set here.
  applyShopValues(*info);
  showStats(*info);
  applyLoadoutValues(*info);
  // Right from the entry shown goes straight to its buy button (the one that can pay), so that a player
  // who chose an entry anywhere in the grid buys it with one press; the other entries keep Right for
  // their row.
  engine::GameObject* buy = nullptr;
  // Cash is looked at first, so it is the target when both currencies can pay. If neither can, buy
  // stays null and the shown entry gets no special target either.
  for (engine::Button* b : {buttonBuyCash.get(), buttonBuyQuorkCoins.get()})
    if (!buy && b && b->interactable && b->gameObject()->activeInHierarchy()) buy = b->gameObject();
  if (engine::RectTransform* content = scrollbarWeapons.get())
    for (auto& c : content->gameObject()->children())
      if (auto* b = c->getComponent<engine::Button>(); b && c->getComponent<ButtonSelectWeapon>())
        b->selectOnRight = engine::Ref<engine::GameObject>(c.get() == button.gameObject() ? buy : nullptr);
}

void SelectWeaponList::showStats(ItemInfo& info) {
  engine::Text* out = statsText.get();
  WeaponStats* stats = weaponStats.get();
  if (!out || !stats) return;
  // An empty damage text is the sign for "not a weapon". It is cleared first, so that a value left
  // from the weapon shown before cannot pass for this item's.
  stats->damageText.clear();
  stats->setWeaponStats(info);
  if (stats->damageText.empty()) {  // not a weapon
    out->text.clear();
    return;
  }
  out->text = "Damage: " + stats->damageText + "\nFire rate: " + stats->speedText + "\nAccuracy: " + stats->sprayText +
              "\nMagazine: " + stats->ammoText + "\nRange: " + stats->distText;
}

void SelectWeaponList::applyShopValues(ItemInfo& info) {
  const bool ammo = isAmmo(info);
  auto* ammoInfo = dynamic_cast<ItemInfoAmmo*>(&info);
  const bool unlocked = info.isUnlocked();
  if (engine::Text* t = ammoIndicator.get()) t->gameObject()->setActive(ammo && unlocked);
  if (engine::GameObject* s = starsShop.get()) s->setActive(!ammo);

  const int L = info.getLevel();
  const int C = info.getItemPrice(false);
  const int Q = info.getItemPrice(true);
  const int M = info.getMaxLevel();
  const int A = ammoInfo ? ammoInfo->getCurrentAmmo() : 0;
  // Ammo items are limited by their stock, the others by their level: 90 of 100 rounds leaves room
  // for a refill, level 3 of 3 leaves none for an upgrade.
  const bool room = ammoInfo ? A < ammoInfo->maxAmmo : L < M;
  const bool cashOk = room && SaveKeys::getCash() >= C && C > 0;
  const bool coinsOk = room && SaveKeys::getQuorkCoins() >= Q && Q > 0;

  bool showCash, showCoins;
  if (ammoInfo) {
    // a batch whose price truncates to nothing is not offered: a refill is never free
    showCash = ammoInfo->priceCashPerBullet > 0 && C > 0;
    showCoins = ammoInfo->priceQuorkCoinsPerBullet > 0 && Q > 0;
  } else {
    // L < M is tested first, so prices is not indexed at the top level. The index is the level
    // already reached: at level 2 of 3, prices[2] belongs to the step to level 3. A negative level
    // reads the first entry.
    showCash = L < M && info.prices[size_t(std::max(L, 0))].priceCash > 0;
    showCoins = L < M && info.prices[size_t(std::max(L, 0))].priceQuorkCoins > 0;
  }
  // Overrides both branches above: a locked item offers no button, whatever its prices are.
  if (!unlocked) showCash = showCoins = false;

  // Ammo items read "Refill" with the batch size, at any level; the others read "Buy" up to level
  // 0 and "Upgrade" from level 1.
  std::string text = ammoInfo ? "Refill " + std::to_string(ammoInfo->amountOfBulletsPerBuy) : L <= 0 ? "Buy" : "Upgrade";
  if (!unlocked) text = "Locked";
  if (engine::Button* b = buttonBuyCash.get()) {
    b->interactable = cashOk;
    b->gameObject()->setActive(showCash);
  }
  if (engine::Button* b = buttonBuyQuorkCoins.get()) {
    b->interactable = coinsOk;
    b->gameObject()->setActive(showCoins);
  }
  if (engine::Text* t = buttonBuyCashText.get()) {
    // An affordable price is written in its own colour with the currency sign; otherwise the whole
    // text is darkened and the sign left out.
    t->text = cashOk ? text + ":<color=#00ff00ff> " + std::to_string(C) + "$</color>" : text + ": " + std::to_string(C);
    t->color = cashOk ? white() : engine::Color::rgba(0, 0.2f, 0, 1);
  }
  if (engine::Text* t = buttonBuyQuorkCoinsText.get()) {
    t->text = coinsOk ? text + ":<color=#ffff00ff> " + std::to_string(Q) + "#</color>" : text + ": " + std::to_string(Q);
    t->color = coinsOk ? white() : engine::Color::rgba(126 / 255.f, 121 / 255.f, 12 / 255.f, 1);
  }
  if (!unlocked) {
    setupStars(starsShop.get(), 0, 0, 28);
  } else if (ammoInfo) {
    if (engine::Text* t = ammoIndicator.get()) t->text = "Ammo " + std::to_string(A) + "/" + std::to_string(ammoInfo->maxAmmo);
  } else {
    setupStars(starsShop.get(), M, L, 28);
  }
}

void SelectWeaponList::applyLoadoutValues(ItemInfo& info) {
  const bool equipable = isEquipable(info);
  // Drawn black until the item is unlocked and has a level, so only its outline shows. This comes
  // before the return below because it also applies to items that cannot be equipped.
  if (engine::Image* img = imgWeapon.get()) img->color = info.getLevel() > 0 && info.isUnlocked() ? white() : black();
  if (!equipable) return;  // an entry not owned can be looked at; the slot keeps what it had
  LoadoutInfos* l = LoadoutInfos::instance;
  ItemContainer* container = ItemContainer::current();
  Item* item = info.linkedItem.get();
  if (!l || !container || !item) return;
  // The loadout stores the container's own reference, looked up by identifier; an identifier the
  // container does not know leaves the slot as it was.
  const engine::TemplateRef* t = container->findTemplateRef(item->identifier);
  if (!t) return;
  // The item's category picks the slot, not the open tab. Rifles and heavy weapons share the
  // primary slot, and a category not listed changes nothing.
  switch (info.category) {
    case ItemInfo::CATEGORY::RIFLES:
    case ItemInfo::CATEGORY::HEAVY: l->primaryWeapon = *t; break;
    case ItemInfo::CATEGORY::PISTOLS: l->secondaryWeapon = *t; break;
    case ItemInfo::CATEGORY::ITEM: l->item = *t; break;
    case ItemInfo::CATEGORY::PERK: l->perk = *t; break;
    default: break;
  }
}

void SelectWeaponList::refreshCashValues() {
  if (engine::Text* t = textCash.get()) t->text = std::to_string(SaveKeys::getCash()) + "$";
  if (engine::Text* t = textQuorkCoins.get()) t->text = std::to_string(SaveKeys::getQuorkCoins()) + "#";
}

// --- one entry ---

template <class D>
void ButtonSelectWeapon::describe(D& d) {
  d.field("weaponImage", &ButtonSelectWeapon::weaponImage);
  d.field("starsIndicator", &ButtonSelectWeapon::starsIndicator);
  d.field("ammoIndicator", &ButtonSelectWeapon::ammoIndicator);
  d.field("linkedInfo", &ButtonSelectWeapon::linkedInfo);
  d.op("applySelectedWeapon", &ButtonSelectWeapon::applySelectedWeapon);
}

// Runs when the entry is made and again after a purchase, so it first restores visibility and
// colours and then applies the special cases. Without that, an entry darkened at level 0 would
// stay dark after being bought.
void ButtonSelectWeapon::applyButtonValues(SelectWeaponList& list) {
  ItemInfo* info = linkedInfo.get();
  if (!info) return;
  auto* ammo = dynamic_cast<ItemInfoAmmo*>(info);
  engine::Text* text = ammoIndicator.get();
  if (text) text->gameObject()->setActive(ammo != nullptr);
  if (engine::GameObject* s = starsIndicator.get()) {
    s->setActive(ammo == nullptr);
    list.setupStars(s, info->getMaxLevel(), info->getLevel(), 16);
  }
  if (ammo && text) text->text = std::to_string(ammo->getCurrentAmmo()) + "/" + std::to_string(ammo->maxAmmo);
  auto* bg = gameObject()->getComponent<engine::Image>();
  engine::Image* pic = weaponImage.get();
  // Borrows the ammo label for a status word and hides the stars, which lie in the same place.
  auto showText = [&](const std::string& s) {
    if (!text) return;
    text->gameObject()->setActive(true);
    text->text = s;
    if (engine::GameObject* st = starsIndicator.get()) st->setActive(false);
  };
  const auto lockedBg = engine::Color::rgba(SelectWeaponList::LOCKED_BG[0], SelectWeaponList::LOCKED_BG[1],
                                            SelectWeaponList::LOCKED_BG[2], 1);
  if (bg) bg->color = engine::Color::rgba(1, 1, 1, 1);
  if (pic) pic->color = engine::Color::rgba(1, 1, 1, 1);
  if (!info->isUnlocked()) {
    showText("<color=red>Locked</color>");
    if (bg) bg->color = lockedBg;
    if (pic) pic->color = engine::Color::rgba(0, 0, 0, 1);
    return;
  }
  // There is no return here: the "none" item still replaces this text with its own, and a level of
  // 0 still darkens the entry below.
  if (info->isSpecialItem && info->getMaxLevel() <= 0) showText(std::string("<color=") + kSpecialColor + ">Special</color>");
  if (SelectWeaponList::isNoneIdentifierItem(*info)) {
    showText("None");
    return;
  }
  // An unlocked item not yet bought looks as dark as a locked one, but it keeps its stars or ammo
  // count instead of the word "Locked".
  if (info->getLevel() <= 0) {
    if (bg) bg->color = lockedBg;
    if (pic) pic->color = engine::Color::rgba(0, 0, 0, 1);
  }
}

void ButtonSelectWeapon::hightlightButton() {
  // The highlight is shared by all entries, so the previous one is shrunk back before this one
  // grows. Choosing the same entry again skips the reset.
  if (lastSelectedButton && lastSelectedButton != this)
    lastSelectedButton->gameObject()->transform().setLocalScale({1, 1, 1});
  gameObject()->transform().setLocalScale({1.07f, 1.07f, 1});
  lastSelectedButton = this;
}

void ButtonSelectWeapon::applySelectedWeapon() {
  hightlightButton();
  // An entry without a list above it is only highlighted.
  if (SelectWeaponList* list = getComponentInParent<SelectWeaponList>()) list->select(*this);
}

std::string ButtonSelectWeapon::getModDisplayDesc(const std::string& text) const {
  ItemInfo* info = linkedInfo.get();
  // The unlock condition takes the place of the modification's description as long as the item is
  // locked.
  if (info && !info->isUnlocked())
    return "<color=red>To unlock this Item you have to:\n" + info->getUnlockText() + "</color>";
  return text;
}

std::string ButtonSelectWeapon::getDisplayDesc() const {
  ItemInfo* info = linkedInfo.get();
  if (!info) return {};
  if (!info->isUnlocked())
    return "<color=red>To unlock this Item you have to:\n" + info->getUnlockText() + "</color>";
  if (info->isSpecialItem) return std::string("<color=") + kSpecialColor + ">" + info->displayDesc + "</color>";
  return info->displayDesc;
}

// --- buying ---

template <class D>
void BuyItem::describe(D& d) {
  d.field("payInQuorkCoins", &BuyItem::payInQuorkCoins);
  d.field("quorkCoinsBoughtSound", &BuyItem::quorkCoinsBoughtSound);
  d.field("animVomItemImage", &BuyItem::animVomItemImage);
  d.field("pSystem", &BuyItem::pSystem);
  d.op("buyItem", &BuyItem::buyItem);
}

void BuyItem::buyItem() {
  SelectWeaponList* list = getComponentInParent<SelectWeaponList>();
  ItemInfo* info = list ? list->shown() : nullptr;
  // Repeats the lock check instead of relying on the buy button being hidden, because buyItem is
  // also registered as an operation and can be reached without it.
  if (!info || !info->linkedItem || !info->isUnlocked()) return;
  if (!BuyItem_(*info, info->getItemPrice(payInQuorkCoins), payInQuorkCoins)) return;
  playBought(dynamic_cast<ItemInfoAmmo*>(info) != nullptr);
  if (payInQuorkCoins && quorkCoinsBoughtSound)
    if (ZRGameHandler* h = ZRGameHandler::instance)
      if (engine::AudioSource* a = h->mainSource.get()) a->playOneShot(quorkCoinsBoughtSound);
  // Comes after the payment and the save, so the refresh reads the new level or ammo and the
  // reduced wallet.
  list->handleButtonPress(SelectWeaponList::BOUGHT);
}

// Makes its checks before the first change: a false result means that neither money nor item was
// touched. A true result comes after the deduction and the save call.
bool BuyItem::BuyItem_(ItemInfo& info, int price, bool quorkCoins) {
  // a price of 0 is the answer at the maximum level, not a free step; a full stock takes no refill
  if (price <= 0) return false;
  if (auto* ammo = dynamic_cast<ItemInfoAmmo*>(&info)) {
    if (ammo->getCurrentAmmo() >= ammo->maxAmmo) return false;
  } else if (info.isMaxLevel()) {
    return false;
  }
  if (quorkCoins) {
    if (SaveKeys::getQuorkCoins() < price) return false;
    SaveKeys::addQuorkCoins(-price);
  } else {
    if (SaveKeys::getCash() < price) return false;
    SaveKeys::addCash(-price);
  }
  // Applied before the write, so the save receives the payment and what was bought together.
  applyBought(info);
  writeSave();
  return true;
}

void BuyItem::playBought(bool ammo) {
  if (engine::Animator* a = animVomItemImage.get())
    a->setTrigger(ammo ? TRIGGER_LEVELED_UP_AMMO : TRIGGER_LEVELED_UP_STAR);
  // The particle burst belongs to a gained level; a refill gets only its animation trigger.
  if (!ammo)
    if (engine::ParticleSystem* p = pSystem.get()) p->play();
}

void BuyItem::applyBought(ItemInfo& info) {
  auto id = ItemInfo::identityOf(info.linkedItem.get());
  if (!id) return;
  if (auto* ammo = dynamic_cast<ItemInfoAmmo*>(&info)) {
    int current = std::max(ammo->getCurrentAmmo(), 0);
    // The refill is capped at the free space: with 90 of 100 rounds and a batch of 30, min(10, 30)
    // adds 10. A negative stock counts as 0 and then receives a full batch if the maximum allows
    // it.
    ammo->setCurrentAmmo(current + std::min(ammo->maxAmmo - current, ammo->amountOfBulletsPerBuy));
    return;
  }
  // A negative stored level is raised to 0 before the step, so the first purchase gives level 1
  // either way.
  SaveKeys::saveItemLevel(&*id, std::max(SaveKeys::getItemLevel(&*id), 0) + 1);
}
