/*
 * Tests the level HUD in two parts. The static helpers that turn hitpoints into heart states and a
 * weapon into ammo text are called directly, with no game running. The overlay is then
 * instantiated from its template in a started game, objectives are reported through the game
 * handler, and the resulting animator state is checked some frames later.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/WeaponKinds.h"
#include "game/LevelHud.h"

// A heart is worth one hitpoint; a remainder of 0.5 or less shows as half a heart.
TEST(HealthBarHandler, HeartStatesFollowTheHitpoints) {
  // One state per heart from the first to the third: 2 is full, 1 half and 0 empty.
  struct Case {
    float hitpoints;
    std::vector<int> states;
  };
  for (const Case& c : {Case{3, {2, 2, 2}}, Case{1.5f, {2, 1, 0}}, Case{2.4f, {2, 2, 1}}, Case{2.6f, {2, 2, 2}},
                        Case{0.5f, {1, 0, 0}}, Case{0, {0, 0, 0}}, Case{-1, {0, 0, 0}}, Case{0.01f, {1, 0, 0}}}) {
    std::vector<int> got;
    // With 2.4 hitpoints the third heart has 0.4 left and shows half; with 2.6 it has 0.6 and
    // shows full. Even 0.01 still gives half a heart.
    for (int i = 0; i < 3; ++i) got.push_back(HealthBarHandler::heartState(i, c.hitpoints));
    EXPECT_EQ(got, c.states) << c.hitpoints << " hitpoints";
  }
}

// The chainsaw is an ordinary WeaponBullet recognised by its identifier, while the blaster counts
// by its type. No weapon gives an empty text.
TEST(UIAmmoHandler, ASecondaryChainsawOrInfiniteWeaponShowsInf) {
  WeaponBullet chainsaw;
  chainsaw.identifier = "chainsaw";
  EXPECT_EQ(UIAmmoHandler::secondaryText(&chainsaw), "inf");
  WeaponInfiniteAmmo blaster;
  EXPECT_EQ(UIAmmoHandler::secondaryText(&blaster), "inf");
  EXPECT_EQ(UIAmmoHandler::secondaryText(nullptr), "");
}

#include "engine/animation/Animator.h"
#include "game/GameFixture.h"
#include "game/IngameUIHandler.h"
#include "game/LevelInfo.h"
#include "game/Objective.h"

namespace {

// The overlay of a level, made from its template, under a level record with a main and a side objective.
class OverlayTest : public GameFixture {
 protected:
  // The level record is filled in and made current before the overlay is instantiated, so the
  // overlay's first frames already find it.
  void SetUp() override {
    GameFixture::SetUp();
    startGame();
    handler()->levelType = ZRGameHandler::LEVELTYPE::LEVEL;
    engine::GameObject* record = eng->createObject("Record");
    main = record->addComponent<Objective>();
    side = record->addComponent<Objective>();
    level = record->addComponent<LevelInfo>();
    level->mainObjective = main;
    level->sideObjective1 = side;
    handler()->currentLevel = level;
    overlay = eng->instantiate(eng->loadTemplate("UI/IngameAndPauseGUI").get());
    frames();
  }
  engine::Animator* animator() { return overlay->getComponent<engine::Animator>(); }
  LevelInfo* level = nullptr;
  Objective *main = nullptr, *side = nullptr;
  engine::GameObject* overlay = nullptr;
};

TEST_F(OverlayTest, ASideObjectiveShowsItsBannerExceptInTheLegacyWorld) {
  handler()->ObjectiveCompleted(side);
  frames(2);
  EXPECT_EQ(animator()->currentStateName(), "SideObjective");
  EXPECT_EQ(overlay->getComponent<IngameUIHandler>()->textSideObjective->text, side->getDisplayName());

  // Leaves the banner state first; otherwise the check below would still see the banner from the
  // first completion.
  animator()->play("Playing");
  level->worldID = 6;
  handler()->ObjectiveCompleted(side);
  frames(2);
  EXPECT_EQ(animator()->currentStateName(), "Playing") << "no banner in the legacy world";
}

TEST_F(OverlayTest, TheMainObjectiveOpensTheCompleteScreenAndLocksThePause) {
  handler()->ObjectiveCompleted(main);
  frames(2);
  EXPECT_EQ(animator()->currentStateName(), "Complete");
  EXPECT_TRUE(animator()->getBool("LockPause"));
  EXPECT_EQ(handler()->levelType, ZRGameHandler::LEVELTYPE::MENU);
  // Asks for the pause menu while LockPause is set; the animator has to stay in Complete.
  animator()->setTrigger("TriggerPause");
  frames(2);
  EXPECT_EQ(animator()->currentStateName(), "Complete") << "no pause menu over the complete screen";
}

}  // namespace
