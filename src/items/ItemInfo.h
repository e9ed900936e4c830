#pragma once
// The catalogue record of a piece of equipment: what the menus and the shop show, and the price of
// every level step. Ownership and level live in the save store under keys built from the linked
// item's identifier, so a purchase is visible to every record at once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "persistence/SaveKeys.h"

class Item;  // items/Item.h; describe() needs it complete where a record type is registered

class ItemInfo : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(ItemInfo)
 public:
  enum class CATEGORY : int32_t { PISTOLS = 0, RIFLES = 1, HEAVY = 2, ITEM = 3, PERK = 4, CHARACTER = 5 };

  // One level step; 0 or less means this step is not sold for that currency.
  struct Prices {
    int priceCash = 0;
    int priceQuorkCoins = 0;
    template <class D>
    static void describe(D& d) {
      d.field("priceCash", &Prices::priceCash);
      d.field("priceQuorkCoins", &Prices::priceQuorkCoins);
    }
  };

  bool isSpecialItem = false;
  bool forceLevel1 = false;
  std::string displayName;
  std::string displayDesc;
  CATEGORY category = CATEGORY::PISTOLS;
  engine::Ref<Item> linkedItem;
  std::vector<Prices> prices;  // entry L is the price of going from level L to L + 1

  template <class D>
  static void describe(D& d) {
    d.field("isSpecialItem", &ItemInfo::isSpecialItem);
    d.field("forceLevel1", &ItemInfo::forceLevel1);
    d.field("displayName", &ItemInfo::displayName);
    d.field("displayDesc", &ItemInfo::displayDesc);
    d.field("category", &ItemInfo::category);
    d.field("linkedItem", &ItemInfo::linkedItem);
    d.field("prices", &ItemInfo::prices);
  }

  virtual int getItemPrice(bool quorkCoins) = 0;
  virtual int getLevel();

  int getMaxLevel() const { return int(prices.size()); }
  bool isMaxLevel() { return getLevel() >= getMaxLevel(); }
  bool canBuyWithCash();
  // Without an unlock requirement on the object the item is unlocked and the text is empty.
  bool isUnlocked() const;
  std::string getUnlockText() const;

  // What the save keys need of an item: its identifier and whether its own record forces level 1.
  // Empty when there is no item.
  static std::optional<SaveItemIdentity> identityOf(const Item* item);
  // The saved level of `item` as the save keys read it: -1 without an item.
  static int savedLevelOf(const Item* item);
};

template <>
struct engine::EnumNames<ItemInfo::CATEGORY> {
  static constexpr EnumEntry entries[] = {{"PISTOLS", 0}, {"RIFLES", 1},    {"HEAVY", 2},
                                          {"ITEM", 3},    {"PERK", 4}, {"CHARACTER", 5}};
};

// Equipment bought once and then upgraded level by level.
class ItemInfoSingle : public ItemInfo {
  QUORK_COMPONENT(ItemInfoSingle)
 public:
  int currentLevel = 0;  // the level last read from the save store

  template <class D>
  static void describe(D& d) {
    ItemInfo::describe(d);
    d.field("currentLevel", &ItemInfoSingle::currentLevel);
  }

  int getItemPrice(bool quorkCoins) override;
  int getCurrentLevel();
};

// Equipment bought by the batch of rounds or charges; always owned.
class ItemInfoAmmo : public ItemInfo {
  QUORK_COMPONENT(ItemInfoAmmo)
 public:
  int maxAmmo = 0;
  int priceCashPerBullet = 0;
  float priceQuorkCoinsPerBullet = 0;
  int amountOfBulletsPerBuy = 10;

  template <class D>
  static void describe(D& d) {
    ItemInfo::describe(d);
    d.field("maxAmmo", &ItemInfoAmmo::maxAmmo);
    d.field("priceCashPerBullet", &ItemInfoAmmo::priceCashPerBullet);
    d.field("priceQuorkCoinsPerBullet", &ItemInfoAmmo::priceQuorkCoinsPerBullet);
    d.field("amountOfBulletsPerBuy", &ItemInfoAmmo::amountOfBulletsPerBuy);
  }

  int getItemPrice(bool quorkCoins) override;
  int getLevel() override { return 1; }
  // The saved rounds of the linked item, as stored (not clamped).
  int getCurrentAmmo() const;
  // Saves `value` clamped to 0..maxAmmo.
  void setCurrentAmmo(int value);
};
