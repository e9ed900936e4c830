/*
 * Turns an item into the identity its save keys need, and answers level, upgrade price and
 * ammunition from the save store through it. A missing item gives an empty identity, which the
 * level and ammunition readers turn into -1 and 0. Unlocking is separate: it asks a requirement
 * component on the record's own object.
 */
#include "items/ItemInfo.h"

#include <algorithm>
#include <cmath>

#include "items/Item.h"
#include "items/UnlockRequirement.h"

std::optional<SaveItemIdentity> ItemInfo::identityOf(const Item* item) {
  if (!item) return std::nullopt;
  SaveItemIdentity id;
  id.identifier = item->identifier;
  const ItemInfo* record = item->iteminfo.get();
  // An item whose reference to its record is unset falls back to a record on its own object, so
  // forceLevel1 is still found.
  if (!record && item->gameObject()) record = item->gameObject()->getComponent<ItemInfo>();
  id.forceLevel1 = record && record->forceLevel1;
  return id;
}

int ItemInfo::savedLevelOf(const Item* item) {
  auto id = identityOf(item);
  return SaveKeys::getItemLevel(id ? &*id : nullptr);
}

int ItemInfo::getLevel() {
  if (forceLevel1) return 1;
  return savedLevelOf(linkedItem.get());
}

bool ItemInfo::canBuyWithCash() {
  const int l = getLevel();
  // A record without a linked item reads level -1: there is no step to sell.
  return l >= 0 && l < getMaxLevel() && prices[size_t(l)].priceCash > 0;
}

bool ItemInfo::isUnlocked() const {
  const UnlockRequirement* req = gameObject() ? gameObject()->getComponent<UnlockRequirement>() : nullptr;
  return !req || req->isUnlocked();
}

std::string ItemInfo::getUnlockText() const {
  const UnlockRequirement* req = gameObject() ? gameObject()->getComponent<UnlockRequirement>() : nullptr;
  return req ? req->getUnlockMessage() : std::string();
}

int ItemInfoSingle::getCurrentLevel() {
  currentLevel = savedLevelOf(linkedItem.get());
  return currentLevel;
}

int ItemInfoSingle::getItemPrice(bool quorkCoins) {
  const int l = getCurrentLevel();
  // With three prices, level 2 is the last step on sale; level 3 is the maximum and costs 0.
  if (l < 0 || l >= getMaxLevel()) return 0;
  const Prices& p = prices[size_t(l)];
  return quorkCoins ? p.priceQuorkCoins : p.priceCash;
}

int ItemInfoAmmo::getItemPrice(bool quorkCoins) {
  // The batch is priced first and then cut to a whole coin: 10 rounds at 0.25 cost 2, not 2.5.
  if (quorkCoins) return int(std::trunc(float(amountOfBulletsPerBuy) * priceQuorkCoinsPerBullet));
  return amountOfBulletsPerBuy * priceCashPerBullet;
}

int ItemInfoAmmo::getCurrentAmmo() const {
  auto id = identityOf(linkedItem.get());
  return id ? SaveKeys::getItemAmmo(*id) : 0;
}

void ItemInfoAmmo::setCurrentAmmo(int value) {
  auto id = identityOf(linkedItem.get());
  if (!id) return;
  // A negative maxAmmo counts as 0, because std::clamp is undefined when its upper bound lies
  // below the lower.
  SaveKeys::saveItemAmmo(*id, std::clamp(value, 0, std::max(maxAmmo, 0)));
}
