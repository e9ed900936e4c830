// The comparison window's figures and its step-down question, and the decoys of the roll bar, on the
// chest window of the real menu.
#include <gtest/gtest.h>

#include "combat/Weapon.h"
#include "engine/core/Random.h"
#include "game/GameFixture.h"
#include "items/ItemContainer.h"
#include "items/ModificationWindows.h"
#include "persistence/SaveKeys.h"

namespace {

// form cuts a figure to the given number of decimals, so 12.345 with one decimal reads 12.3, and a
// figure as large as 1e7 becomes a word instead of digits.
TEST(WindowItemCompareFormat, FiguresAndDifferences) {
  EXPECT_EQ(WindowItemCompare::form(12.345f, 1), "12.3");
  EXPECT_EQ(WindowItemCompare::form(1e7f, 1), "max");
  struct Case {
    float oldV, newV;
    const char* text;
  };
  // The percentage is the change relative to the old value: from 10 to 12.5 is 2.5 / 10, or
  // +25.0%. A change of 0.01% vanishes at one decimal and must read as no difference, without a
  // sign or a colour. Zero against zero has no ratio and counts as unchanged, while an old value
  // near zero gives a ratio too large to print.
  const Case cases[] = {
      {10, 10, "<color=white>0%</color>"},  {10, 10.001f, "<color=white>0%</color>"},
      {0, 0, "<color=white>0%</color>"},    {10, 12.5f, "<color=lime>+25.0%</color>"},
      {10, 7.5f, "<color=red>-25.0%</color>"}, {1e-9f, 5, "<color=fuchsia>inf%</color>"},
  };
  for (const Case& c : cases) EXPECT_EQ(WindowItemCompare::getPercentWithDiff(c.oldV, c.newV, 1), c.text) << c.oldV << " " << c.newV;
}

// Starts a real game for each test and keeps two entry points into it: the item container and the
// root object of the chest window. A failed ASSERT in SetUp keeps the test body from running, so
// the tests use both pointers unchecked.
class ChestWindowParts : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startGame();
    container = ItemContainer::current();
    ASSERT_NE(container, nullptr);
    for (engine::GameObject* o : eng->allObjects(true))
      if (o->name() == "ChestWindow" && !o->parent()) window = o;
    ASSERT_NE(window, nullptr);
    // The window has to be active and have run some frames before a test takes parts from it.
    window->setActive(true);
    frames();
  }
  // A part of the window's panel, shown (the roll bar and the comparison wait hidden).
  engine::GameObject* part(const std::string& name) {
    engine::GameObject* panel = nullptr;
    for (int i = 0; i < window->childCount(); ++i)
      if (window->child(i)->name() == "Panel") panel = window->child(i);
    // Looks at direct children of the panel only. Without a panel the loop is skipped and the
    // failure below reports the part.
    for (int i = 0; panel && i < panel->childCount(); ++i)
      if (panel->child(i)->name() == name) {
        panel->child(i)->setActive(true);
        return panel->child(i);
      }
    // The failure does not end the test, so the window is returned instead of null and the caller
    // can still chain getComponent on the result.
    ADD_FAILURE() << "no " << name;
    return window;
  }
  ItemContainer* container = nullptr;
  engine::GameObject* window = nullptr;
};

TEST_F(ChestWindowParts, ANormalRollShowsOneOrTwoEpicDecoys) {
  auto* bar = part("Rollbar")->getComponent<Rollbar>();
  ASSERT_NE(bar, nullptr);
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    // A fixed seed per round makes a failing roll repeatable; the seed is printed with the
    // failure.
    engine::Random::initState(seed);
    bar->populateRandomItems(false);
    int epic = 0;
    for (auto& t : bar->imgs) {
      ASSERT_TRUE(t && t->content());
      epic += t->content()->rarity == ItemContainer::Rarity::EPIC;
    }
    EXPECT_GE(epic, 1) << seed;
    EXPECT_LE(epic, 2) << seed;
  }
}

TEST_F(ChestWindowParts, AStepDownIsReplacedOnlyWhenConfirmed) {
  auto* compare = part("Compare")->getComponent<WindowItemCompare>();
  ASSERT_NE(compare, nullptr);
  auto* rifle = container->findTemplate("fullAutoRifle")->getComponent<WeaponBullet>();
  ItemContainer::Modification current;
  current.identifier = "fullAutoRifle";
  current.parentModification = 5;
  // Stores level 5 as the weapon in use, so the level 2 entry below is a step down.
  current.saveModification();
  auto key = SaveKeys::parentModificationKey("fullAutoRifle");

  ItemContainer::Modification lower;
  lower.parentModification = 2;
  lower.setWeapon(rifle);
  compare->applyWeaponCompare(lower);
  EXPECT_TRUE(compare->gameObject()->activeInHierarchy());
  // The first call only opens the question and locks the button; the stored level stays 5 until
  // replaceWeaponAnyway writes 2 and closes the window.
  compare->replaceWeapon();
  EXPECT_TRUE(compare->windowReplaceAnyway->activeInHierarchy()) << "asks first";
  EXPECT_FALSE(compare->buttonReplace->interactable);
  EXPECT_EQ(store()->getValue<int32_t>(key), 5);
  compare->replaceWeaponAnyway();
  EXPECT_EQ(store()->getValue<int32_t>(key), 2);
  EXPECT_FALSE(compare->gameObject()->activeInHierarchy());

  // The store now holds level 2, so this entry is no step down. The rolled stats read back below
  // show that it was written without a confirmation.
  ItemContainer::Modification same;
  same.parentModification = 2;
  same.rolledStats = {1, 1, 1, 1, 1};
  same.setWeapon(rifle);
  compare->applyWeaponCompare(same);
  compare->replaceWeapon();
  EXPECT_FALSE(compare->windowReplaceAnyway->activeInHierarchy()) << "an equal entry replaces at once";
  EXPECT_EQ(store()->getValue<std::vector<float>>(SaveKeys::rolledStatsKey("fullAutoRifle")),
            (std::vector<float>{1, 1, 1, 1, 1}));
}

TEST_F(ChestWindowParts, ThePlainWeaponAgainstItselfShowsNoDifference) {
  auto* compare = part("Compare")->getComponent<WindowItemCompare>();
  auto* rifle = container->findTemplate("fullAutoRifle")->getComponent<WeaponBullet>();
  compare->applyWeaponCompare(container->loadCurrentModification(*rifle));
  // The list holds addresses of the window's text members, hence the double dereference in the
  // loop.
  for (auto* t : {&compare->textDmgNewWeaponIncrease, &compare->textCooldwnNewWeaponIncrease,
                  &compare->textAmmoNewWeaponIncrease, &compare->textAccNewWeaponIncrease,
                  &compare->textDistanceNewWeaponIncrease})
    EXPECT_EQ((*t)->text, "<color=white>0%</color>");
  EXPECT_EQ(compare->textRarityNewWeapon->text, "<color=white>Common Weapon</color>");
  EXPECT_EQ(compare->textAmmoOldWeapon->text, "200");
}

}  // namespace
