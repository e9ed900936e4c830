/*
 * Checks the shipped item templates directly, without making copies of them: the medipack and six
 * perks each need an info record that links to the item component on the same template. The perks
 * must also differ from one another in type and identifier.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Engine.h"
#include "items/Item.h"
#include "items/ItemInfo.h"

namespace {

// The item templates load, and each record describes the equipment on its own template.
TEST(ItemContent, MedipackAndOnePerkOfEachType) {
  engine::Engine eng;
  eng.loadProject();
  engine::GameObject* medipack = eng.loadTemplate("Items/Medipack").get();
  ASSERT_TRUE(medipack);
  auto* ammo = medipack->getComponent<ItemInfoAmmo>();
  auto* pack = medipack->getComponent<ItemMedipack>();
  ASSERT_TRUE(ammo && pack);
  EXPECT_EQ(ammo->linkedItem.get(), pack);
  EXPECT_EQ(ammo->category, ItemInfo::CATEGORY::ITEM);
  EXPECT_GT(pack->hpToHeal, 0);
  EXPECT_GT(ammo->maxAmmo, 0);

  // Duplicates collapse in a set, so six entries at the end prove that no two perks share a type
  // or an identifier.
  std::set<ItemPerk::PERKTYPE> types;
  std::set<std::string> identifiers;
  for (const char* name : {"PerkDamage", "PerkMovementSpeed", "PerkJumpHeight", "PerkShootSpeed", "PerkFarsight",
                           "PerkNone"}) {
    SCOPED_TRACE(name);
    engine::GameObject* t = eng.loadTemplate(std::string("Items/") + name).get();
    ASSERT_TRUE(t);
    auto* record = t->getComponent<ItemInfoSingle>();
    auto* perk = t->getComponent<ItemPerk>();
    ASSERT_TRUE(record && perk);
    EXPECT_EQ(record->linkedItem.get(), perk);
    EXPECT_EQ(record->category, ItemInfo::CATEGORY::PERK);
    // A record with no prices has a maximum level of 0, so this demands at least one level for
    // sale.
    EXPECT_GT(record->getMaxLevel(), 0);
    types.insert(perk->perktype);
    identifiers.insert(perk->identifier);
  }
  EXPECT_EQ(types.size(), 6u);
  EXPECT_EQ(identifiers.size(), 6u);
}

}  // namespace
