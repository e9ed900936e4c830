#pragma once
// The catalogue of every item template of the game, in catalogue order, on the persistent menu
// handler, with the table of base modifications. The loadout finds its items here by identifier; the
// chests roll their weapon modifications from it: a key's seed fixes the base entry, the weapon and the
// positions of the five factors within the entry's ranges.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "items/Item.h"
#include "items/ItemInfo.h"

class Item;
class WeaponBullet;

class ItemContainer : public engine::Component {
  QUORK_COMPONENT(ItemContainer)
 public:
  enum class Rarity : int32_t { COMMON = 0, UNCOMMON = 1, RARE = 2, EPIC = 3 };

  static constexpr int GROUP_PRIMARY = 0;
  static constexpr int GROUP_SECONDARY = 1;
  static constexpr int GROUP_ALL_EXCEPT_CHARACTER = 2;

  // One entry of the modification table. Entry 0 is the plain weapon.
  struct BaseModification {
    std::string name;
    std::string desc;
    float probability = 0;  // acceptance in a true roll
    Rarity rarity = Rarity::COMMON;
    float minAmmoPerc = 1, maxAmmoPerc = 1;
    float minDMGPerc = 1, maxDMGPerc = 1;
    float minCooldownPerc = 0.9f, maxCooldownPerc = 1;
    float minAccPerc = 0.9f, maxAccPerc = 1;
    float minDistPerc = 1, maxDistPerc = 1;
    int piercing = 0;
    int bouncy = 0;
    int parentModification = 0;

    template <class D>
    static void describe(D& d) {
      d.field("name", &BaseModification::name);
      d.field("desc", &BaseModification::desc);
      d.field("probability", &BaseModification::probability);
      d.field("rarity", &BaseModification::rarity);
      d.field("minAmmoPerc", &BaseModification::minAmmoPerc);
      d.field("maxAmmoPerc", &BaseModification::maxAmmoPerc);
      d.field("minDMGPerc", &BaseModification::minDMGPerc);
      d.field("maxDMGPerc", &BaseModification::maxDMGPerc);
      d.field("minCooldownPerc", &BaseModification::minCooldownPerc);
      d.field("maxCooldownPerc", &BaseModification::maxCooldownPerc);
      d.field("minAccPerc", &BaseModification::minAccPerc);
      d.field("maxAccPerc", &BaseModification::maxAccPerc);
      d.field("minDistPerc", &BaseModification::minDistPerc);
      d.field("maxDistPerc", &BaseModification::maxDistPerc);
      d.field("piercing", &BaseModification::piercing);
      d.field("bouncy", &BaseModification::bouncy);
      d.field("parentModification", &BaseModification::parentModification);
    }

    // A uniform draw in [0, 1] below `probability`.
    bool isValidRoll() const;
    // Five draws in the order magazine, damage, cooldown, spread, range, each kept as its position in
    // the entry's range (0 where the range is a single value).
    std::array<float, 5> rollRandomStats() const;
  };

  // One concrete modification of one weapon. Its factors are worked out from the base entry's current
  // ranges at the stored positions.
  struct Modification {
    WeaponBullet* oldWeapon = nullptr;  // on the weapon's template in the catalogue
    std::string name;
    std::string desc;
    std::string identifier;
    int parentModification = 0;
    Rarity rarity = Rarity::COMMON;
    std::shared_ptr<engine::Sprite> sprite;
    std::array<float, 5> rolledStats{};
    int piercing = 0;
    int bouncy = 0;

    // name + " " + the weapon's display name.
    std::string Name() const;
    float getAmmoPerc() const { return factor(0); }
    float getDMGPerc() const { return factor(1); }
    float getCooldownPerc() const { return factor(2); }
    float getAccPerc() const { return factor(3); }
    float getDistPerc() const { return factor(4); }
    void setWeapon(WeaponBullet* b);
    // Makes this the weapon's current modification and writes the save file.
    void saveModification() const;

   private:
    float factor(int stat) const;
  };

  std::vector<engine::TemplateRef> items;
  std::vector<BaseModification> baseModifications;

  // The container of the persistent menu handler, when there is one.
  static ItemContainer* current();

  template <class D>
  static void describe(D& d) {
    d.field("items", &ItemContainer::items);
    d.field("baseModifications", &ItemContainer::baseModifications);
  }
  // The first template whose item has this identifier, or none.
  engine::GameObject* findTemplate(const std::string& identifier) const {
    const engine::TemplateRef* t = findTemplateRef(identifier);
    return t ? t->get() : nullptr;
  }
  const engine::TemplateRef* findTemplateRef(const std::string& identifier) const;
  // The templates of one category, in catalogue order; with onlyBought, only owned ones (and the
  // empty choice).
  std::vector<engine::GameObject*> filterItemsByCategory(ItemInfo::CATEGORY category, bool onlyBought) const;
  // GROUP_PRIMARY: rifles then heavy; GROUP_SECONDARY: pistols; GROUP_ALL_EXCEPT_CHARACTER: the primary
  // group, pistols, items, perks. Nothing for another group.
  std::optional<std::vector<engine::GameObject*>> filterItemsByGroup(int group, bool onlyBought) const;

  // Entry `id`, or entry 0 for an index outside the table (a save written with a longer table).
  const BaseModification* getParentMod(int id) const;

  // The roll of a key's seed. Without trueProbability every entry is equally likely and the name,
  // description and positions stay empty (the decoys of the roll bar). Empty when the table has no
  // entry to accept or no owned primary weapon can be modified.
  std::optional<Modification> getRandomModification(bool trueProbability, int seed);
  std::optional<Modification> getRandomModificationWithRarity(Rarity rarity);
  // An owned primary weapon that carries ItemModifications, drawn with the seed as the roll left it.
  WeaponBullet* getWeaponThatCanBeModified(int seed) const;

  // Keys: seeds in "chestKeySeeds", oldest first. Granting and consuming write the save file.
  static void addRandomKeys(int amount);
  static int getAmountKeys();
  // The oldest key's seed (0 without a key); with `remove` the key is used up.
  static int getCurrentKey(bool remove);

  // The weapon's current modification as stored (entry 0 at positions 0 when none was saved).
  Modification loadCurrentModification(const WeaponBullet& weapon) const;

  // Rich-text colour and display name of a rarity ("white" and "Common" outside the four).
  static const char* rarityColor(Rarity r);
  static const char* rarityName(Rarity r);

 private:
  // Rejection steps of a true roll before it gives up on a table that accepts nothing.
  static constexpr int MAX_ROLL_STEPS = 100000;
};

template <>
struct engine::EnumNames<ItemContainer::Rarity> {
  static constexpr EnumEntry entries[] = {{"COMMON", 0}, {"UNCOMMON", 1}, {"RARE", 2}, {"EPIC", 3}};
};

// On the template of every modifiable weapon: the sprite of each base modification (entry 0 is the
// plain weapon; a missing entry shows the weapon's own sprite).
class ItemModifications : public engine::Component {
  QUORK_COMPONENT(ItemModifications)
 public:
  std::vector<std::shared_ptr<engine::Sprite>> modificationSprites;

  template <class D>
  static void describe(D& d) {
    d.field("modificationSprites", &ItemModifications::modificationSprites);
  }
  std::shared_ptr<engine::Sprite> spriteFor(int parentModification) const;
  // The current modification of the weapon on this object; entry 0 without a catalogue.
  std::optional<ItemContainer::Modification> loadCurrentModification() const;

  // Changes a spawned copy of the weapon by the modification: magazine, damage, cooldown, spread and
  // range by the factors, piercing and bouncing replaced, and the modification's sprite.
  static void apply(WeaponBullet& weapon, const ItemContainer::Modification& mod);
};
