/*
 * Looks up item templates and rolls, stores and applies weapon modifications. A chest key is a
 * seed for the shared engine generator: the base entry, the weapon and the factor positions are
 * drawn from it in that order, so an extra or reordered draw changes what a seed yields. A
 * modification is saved under its weapon's identifier, read back by loadCurrentModification and
 * put on the player's weapon by the hook installed at the bottom.
 */
#include "items/ItemContainer.h"

#include <algorithm>
#include <climits>

#include "combat/Weapon.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Renderers.h"
#include "items/Item.h"
#include "menus/MainUIHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(ItemContainer);
QUORK_REGISTER_COMPONENT(ItemModifications);

namespace {

// The generator's seed from a key's seed: every int is a seed of its own.
void seedGenerator(int64_t seed) { engine::Random::initState(uint64_t(uint32_t(int32_t(seed)))); }

// The inverse of the interpolation in Modification::factor: 0.95 in the range 0.9 to 1 is position
// 0.5. A single-value range gives 0 instead of dividing by zero.
float position(float v, float lo, float hi) { return hi == lo ? 0.0f : (v - lo) / (hi - lo); }

ItemInfo* recordOf(const WeaponBullet& w) { return w.gameObject()->getComponent<ItemInfo>(); }

// Hands out a copy of the list; a change lasts only once the whole list goes back through
// saveKeys.
std::vector<int32_t> savedKeys() {
  ZRSaveData* save = ZRSaveData::instance;
  return save ? save->getValue<std::vector<int32_t>>(SaveKeys::KEY_CHEST_KEY_SEEDS) : std::vector<int32_t>{};
}

void saveKeys(std::vector<int32_t> keys) {
  ZRSaveData* save = ZRSaveData::instance;
  if (!save) return;
  save->saveValue(SaveKeys::KEY_CHEST_KEY_SEEDS, std::move(keys));
  save->writeDataToDisk();
}

}  // namespace

ItemContainer* ItemContainer::current() {
  MainUIHandler* menu = MainUIHandler::instance;
  return menu ? menu->itemContainer.get() : nullptr;
}

// The result points into `items`, so it must not be kept across a change to that vector.
const engine::TemplateRef* ItemContainer::findTemplateRef(const std::string& identifier) const {
  for (const engine::TemplateRef& t : items)
    if (engine::GameObject* o = t.get())
      if (Item* i = o->getComponent<Item>(); i && i->identifier == identifier) return &t;
  return nullptr;
}

std::vector<engine::GameObject*> ItemContainer::filterItemsByCategory(ItemInfo::CATEGORY category, bool onlyBought) const {
  std::vector<engine::GameObject*> out;
  for (const engine::TemplateRef& t : items) {
    engine::GameObject* o = t.get();
    ItemInfo* info = o ? o->getComponent<ItemInfo>() : nullptr;
    if (!info || info->category != category) continue;
    if (onlyBought) {
      Item* linked = info->linkedItem.get();
      auto id = ItemInfo::identityOf(linked);
      // Ownership is a saved level above 0. The empty choice passes at any level, so a bought-only
      // list can still offer it.
      bool owned = id && (SaveKeys::getItemLevel(&*id) > 0 || id->identifier == Item::NONE_IDENTIFIER);
      if (!owned) continue;
    }
    out.push_back(o);
  }
  return out;
}

// The category order fixes the order of the result. getWeaponThatCanBeModified draws an index into
// the primary list, so swapping rifles and heavy would change which weapon a key gives. An unknown
// group yields no list at all, as distinct from an empty one.
std::optional<std::vector<engine::GameObject*>> ItemContainer::filterItemsByGroup(int group, bool onlyBought) const {
  using C = ItemInfo::CATEGORY;
  std::vector<C> categories;
  switch (group) {
    case GROUP_PRIMARY: categories = {C::RIFLES, C::HEAVY}; break;
    case GROUP_SECONDARY: categories = {C::PISTOLS}; break;
    case GROUP_ALL_EXCEPT_CHARACTER: categories = {C::RIFLES, C::HEAVY, C::PISTOLS, C::ITEM, C::PERK}; break;
    default: return std::nullopt;
  }
  std::vector<engine::GameObject*> out;
  for (C c : categories) {
    auto part = filterItemsByCategory(c, onlyBought);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// Null only when the table is empty: in a table of 4 entries, id 9 or -1 gives entry 0.
const ItemContainer::BaseModification* ItemContainer::getParentMod(int id) const {
  if (baseModifications.empty()) return nullptr;
  if (id < 0 || id >= int(baseModifications.size())) id = 0;
  return &baseModifications[size_t(id)];
}

bool ItemContainer::BaseModification::isValidRoll() const { return engine::Random::value() < probability; }

std::array<float, 5> ItemContainer::BaseModification::rollRandomStats() const {
  // The row order is the meaning of the five stored positions and must match the table in
  // Modification::factor, or saved rolls would feed the wrong stat.
  const float ranges[5][2] = {{minAmmoPerc, maxAmmoPerc},
                              {minDMGPerc, maxDMGPerc},
                              {minCooldownPerc, maxCooldownPerc},
                              {minAccPerc, maxAccPerc},
                              {minDistPerc, maxDistPerc}};
  std::array<float, 5> out{};
  for (int i = 0; i < 5; ++i) {
    float v = engine::Random::range(ranges[i][0], ranges[i][1]);
    out[size_t(i)] = position(v, ranges[i][0], ranges[i][1]);
  }
  return out;
}

std::string ItemContainer::Modification::Name() const {
  if (!oldWeapon) return name;
  ItemInfo* info = recordOf(*oldWeapon);
  std::string weaponName = info ? info->displayName : std::string();
  return name.empty() ? weaponName : name + " " + weaponName;
}

// Turns a stored position back into a factor: 0.25 in the range 0.8 to 1.2 gives 0.9. Since only
// positions are kept, a changed range in the table also changes modifications already saved.
// Without a catalogue the factor is 1, which leaves the stat alone. `stat` must be 0 to 4.
float ItemContainer::Modification::factor(int stat) const {
  ItemContainer* c = current();
  const BaseModification* b = c ? c->getParentMod(parentModification) : nullptr;
  if (!b) return 1;
  const float ranges[5][2] = {{b->minAmmoPerc, b->maxAmmoPerc},
                              {b->minDMGPerc, b->maxDMGPerc},
                              {b->minCooldownPerc, b->maxCooldownPerc},
                              {b->minAccPerc, b->maxAccPerc},
                              {b->minDistPerc, b->maxDistPerc}};
  float p = std::clamp(rolledStats[size_t(stat)], 0.0f, 1.0f);
  return ranges[stat][0] + (ranges[stat][1] - ranges[stat][0]) * p;
}

// parentModification must be set before this call, because it selects the sprite. A null weapon
// clears only oldWeapon and leaves identifier and sprite as they were.
void ItemContainer::Modification::setWeapon(WeaponBullet* b) {
  oldWeapon = b;
  if (!b) return;
  identifier = b->identifier;
  if (auto* m = b->getComponent<ItemModifications>()) sprite = m->spriteFor(parentModification);
}

// Both values are keyed by the weapon's identifier, so a new modification replaces the weapon's
// previous one. With no identifier nothing is written.
void ItemContainer::Modification::saveModification() const {
  ZRSaveData* save = ZRSaveData::instance;
  if (!save || identifier.empty()) return;
  save->saveValue(SaveKeys::parentModificationKey(identifier), int32_t(parentModification));
  save->saveValue(SaveKeys::rolledStatsKey(identifier), std::vector<float>(rolledStats.begin(), rolledStats.end()));
  save->writeDataToDisk();
}

// The result depends on the owned weapons as well as the seed, so the same key can give another
// weapon after a purchase.
WeaponBullet* ItemContainer::getWeaponThatCanBeModified(int seed) const {
  auto owned = filterItemsByGroup(GROUP_PRIMARY, true);
  if (!owned) return nullptr;
  auto modifiable = [](engine::GameObject* o) -> WeaponBullet* {
    return o && o->getComponent<ItemModifications>() ? o->getComponent<WeaponBullet>() : nullptr;
  };
  // Without a modifiable weapon in the list the loop below would never end.
  if (std::none_of(owned->begin(), owned->end(), modifiable)) return nullptr;
  // 64 bits wide, so stepping past INT_MAX does not overflow; seedGenerator wraps the value back
  // to 32 bits.
  int64_t s = seed;
  for (;;) {
    // The first pick uses the generator as the caller left it. After a miss a positive seed moves
    // on and reseeds, so seed 7 continues with 8 and 9; a seed of 0 or less just keeps drawing.
    engine::GameObject* pick = (*owned)[size_t(engine::Random::range(0, int(owned->size())))];
    if (WeaponBullet* w = modifiable(pick)) return w;
    if (s <= 0) {
      s = 0;  // draws on from where the generator stands
    } else {
      s += 1;
      seedGenerator(s);
    }
  }
}

// Each step reseeds, draws an entry and then its acceptance value. A rejected entry moves to the
// next seed: if 41 is rejected and 42 accepted, the weapon and the positions are drawn on from
// 42's generator.
std::optional<ItemContainer::Modification> ItemContainer::getRandomModification(bool trueProbability, int seed) {
  if (baseModifications.empty()) return std::nullopt;
  int a = 0;
  for (int step = 0;; ++step) {
    if (step > MAX_ROLL_STEPS) return std::nullopt;
    seedGenerator(seed);
    a = engine::Random::range(0, int(baseModifications.size()));
    // Drawn even when the probability is ignored, so the weapon pick starts from the same
    // generator state in both modes.
    float r = engine::Random::value();
    if (!trueProbability || r < baseModifications[size_t(a)].probability) break;
    // Wraps by hand, as adding 1 to INT_MAX would be signed overflow.
    seed = seed == INT_MAX ? -INT_MAX : seed + 1;
  }
  WeaponBullet* weapon = getWeaponThatCanBeModified(seed);
  if (!weapon) return std::nullopt;
  BaseModification& b = baseModifications[size_t(a)];
  // Records the entry's own index in the table, which is why this method cannot be const.
  b.parentModification = a;
  Modification m;
  m.rarity = b.rarity;
  m.parentModification = a;
  if (trueProbability) {
    m.rolledStats = b.rollRandomStats();
    m.name = b.name;
    ItemInfo* info = recordOf(*weapon);
    // Entry 0 is the plain weapon, so it shows the weapon's own description.
    m.desc = a != 0 ? b.desc : (info ? info->displayDesc : std::string());
  }
  m.piercing = b.piercing;
  m.bouncy = b.bouncy;
  m.setWeapon(weapon);
  return m;
}

std::optional<ItemContainer::Modification> ItemContainer::getRandomModificationWithRarity(Rarity rarity) {
  // A rarity that no entry has could never be matched, and the retry loop below would not end.
  if (std::none_of(baseModifications.begin(), baseModifications.end(),
                   [&](const BaseModification& b) { return b.rarity == rarity; }))
    return std::nullopt;
  for (;;) {
    int s = engine::Random::range(INT_MIN, INT_MAX);
    auto m = getRandomModification(false, s);
    if (!m) return std::nullopt;
    if (m->rarity == rarity) return m;
  }
}

// The batch is written to disk once, after the last key is added.
void ItemContainer::addRandomKeys(int amount) {
  std::vector<int32_t> keys = savedKeys();
  for (int i = 0; i < amount; ++i) keys.push_back(engine::Random::range(INT_MIN, INT_MAX));
  saveKeys(std::move(keys));
}

int ItemContainer::getAmountKeys() { return int(savedKeys().size()); }

// 0 is also a possible seed, so getAmountKeys is the way to tell whether a key exists.
int ItemContainer::getCurrentKey(bool remove) {
  std::vector<int32_t> keys = savedKeys();
  if (keys.empty()) return 0;
  int key = keys.front();
  if (remove) {
    keys.erase(keys.begin());
    saveKeys(std::move(keys));
  }
  return key;
}

// Name, rarity, piercing and bouncing come from the table as it is now; the save holds only the
// entry's index and the positions.
ItemContainer::Modification ItemContainer::loadCurrentModification(const WeaponBullet& weapon) const {
  ZRSaveData* save = ZRSaveData::instance;
  int id = save ? save->getValue<int32_t>(SaveKeys::parentModificationKey(weapon.identifier)) : 0;
  if (id < 0 || id >= int(baseModifications.size())) id = 0;  // a table shorter than the save's
  Modification m;
  const BaseModification* b = getParentMod(id);
  auto* mods = weapon.getComponent<ItemModifications>();
  if (b) {
    m.name = b->name;
    m.desc = b->desc;
    m.rarity = b->rarity;
    m.piercing = b->piercing;
    m.bouncy = b->bouncy;
  }
  m.sprite = mods ? mods->spriteFor(id) : nullptr;
  m.identifier = weapon.identifier;
  m.parentModification = id;
  if (id != 0 && save) {
    std::vector<float> stats = save->getValue<std::vector<float>>(SaveKeys::rolledStatsKey(weapon.identifier));
    // Positions absent from a shorter saved list stay 0, the min end of their range.
    for (size_t i = 0; i < 5 && i < stats.size(); ++i) m.rolledStats[i] = std::clamp(stats[i], 0.0f, 1.0f);
  } else {
    // The plain weapon takes its own description and keeps all positions at 0, so a cooldown range
    // of 0.9 to 1 still gives it the factor 0.9.
    ItemInfo* info = recordOf(weapon);
    m.desc = info ? info->displayDesc : std::string();
  }
  m.oldWeapon = const_cast<WeaponBullet*>(&weapon);
  return m;
}

const char* ItemContainer::rarityColor(Rarity r) {
  switch (r) {
    case Rarity::UNCOMMON: return "cyan";
    case Rarity::RARE: return "yellow";
    case Rarity::EPIC: return "magenta";
    default: return "white";
  }
}

const char* ItemContainer::rarityName(Rarity r) {
  switch (r) {
    case Rarity::UNCOMMON: return "Uncommon";
    case Rarity::RARE: return "Rare";
    case Rarity::EPIC: return "Epic";
    default: return "Common";
  }
}

// An index out of range or an empty slot falls back to the sprite of the object's renderer, and to
// null without a renderer.
std::shared_ptr<engine::Sprite> ItemModifications::spriteFor(int parentModification) const {
  if (parentModification >= 0 && size_t(parentModification) < modificationSprites.size() &&
      modificationSprites[size_t(parentModification)])
    return modificationSprites[size_t(parentModification)];
  auto* r = getComponent<engine::SpriteRenderer>();
  return r ? r->sprite : nullptr;
}

std::optional<ItemContainer::Modification> ItemModifications::loadCurrentModification() const {
  ItemContainer* c = ItemContainer::current();
  auto* w = getComponent<WeaponBullet>();
  if (!c || !w) return std::nullopt;
  return c->loadCurrentModification(*w);
}

// Multiplies the weapon's fields in place, so it must run once per spawned copy: a second call
// would compound the factors, and a call on the template would alter the catalogue.
void ItemModifications::apply(WeaponBullet& w, const ItemContainer::Modification& mod) {
  // The fraction is cut off: a magazine of 30 at 1.25 becomes 37, and the weapon then starts full.
  w.maxAmmo = int(float(w.maxAmmo) * mod.getAmmoPerc());
  w.ammo = w.maxAmmo;
  w.baseDamage *= mod.getDMGPerc();
  w.cooldown *= mod.getCooldownPerc();
  w.sprayValue *= mod.getAccPerc();
  w.maxDistance *= mod.getDistPerc();
  // Overwritten even by 0, so a modification without piercing removes the weapon's own;
  // pierceLayers is changed only when there is piercing to do.
  w.timesToPierce = mod.piercing;
  if (mod.piercing > 0) w.pierceLayers = engine::Engine::instance().maskFromNames({"Enemy"});
  w.timesToBounce = mod.bouncy;
  if (mod.sprite)
    if (auto* r = w.getComponent<engine::SpriteRenderer>()) r->sprite = mod.sprite;
}

namespace {
// The initialiser runs the lambda during static initialisation, which sets the hook without an
// explicit call; the bool exists only to trigger it.
[[maybe_unused]] const bool modificationHookInstalled = [] {
  // The player's primary weapon plays with its stored modification; without the catalogue (a level
  // opened on its own) there is no table to read the factors from, and the weapon stays as it is.
  ZRCharacterController::applyPlayerModification = [](Weapon& weapon) {
    // Weapons that are not a WeaponBullet, or that lack ItemModifications, keep their designer
    // values.
    auto* w = dynamic_cast<WeaponBullet*>(&weapon);
    if (!w || !w->getComponent<ItemModifications>()) return;
    ItemContainer* c = ItemContainer::current();
    if (!c || c->baseModifications.empty()) return;
    ItemModifications::apply(*w, c->loadCurrentModification(*w));
  };
  return true;
}();
}  // namespace
