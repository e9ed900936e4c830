#include <gtest/gtest.h>

#include <vector>

#include "combat/WeaponKinds.h"
#include "game/LevelHud.h"

// A heart is worth one hitpoint; a remainder of 0.5 or less shows as half a heart.
TEST(HealthBarHandler, HeartStatesFollowTheHitpoints) {
  struct Case {
    float hitpoints;
    std::vector<int> states;
  };
  for (const Case& c : {Case{3, {2, 2, 2}}, Case{1.5f, {2, 1, 0}}, Case{2.4f, {2, 2, 1}}, Case{2.6f, {2, 2, 2}},
                        Case{0.5f, {1, 0, 0}}, Case{0, {0, 0, 0}}, Case{-1, {0, 0, 0}}, Case{0.01f, {1, 0, 0}}}) {
    std::vector<int> got;
    for (int i = 0; i < 3; ++i) got.push_back(HealthBarHandler::heartState(i, c.hitpoints));
    EXPECT_EQ(got, c.states) << c.hitpoints << " hitpoints";
  }
}

TEST(UIAmmoHandler, ASecondaryChainsawOrInfiniteWeaponShowsInf) {
  WeaponBullet chainsaw;
  chainsaw.identifier = "chainsaw";
  EXPECT_EQ(UIAmmoHandler::secondaryText(&chainsaw), "inf");
  WeaponInfiniteAmmo blaster;
  EXPECT_EQ(UIAmmoHandler::secondaryText(&blaster), "inf");
  EXPECT_EQ(UIAmmoHandler::secondaryText(nullptr), "");
}
