// The game loop as a player meets it: the title screen, the world map of the desert, the level panel,
// a level started from there with the loadout in hand, and what completing it leaves on the map.
#include "Scenario.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "combat/Weapon.h"
#include "items/Item.h"
#include "paths/PathGenerator.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRPlayerController.h"
#include "stats/Statistik.h"

namespace {

// Plays the game by script, from the menu into three desert levels, and checks what is on screen,
// in the statistics and in the save data. A test opens a scene, then alternates input with run(),
// which gives the game simulated time to react before the next check. The fixture adds colour
// lookups for map nodes, the way from the title into a level, and a loop that plays Desert1 until
// its hostage is free. Progress passes between steps through the ZRGameHandler and ZRSaveData
// singletons, so a scene must be open before they are read. Interface objects are reached by the
// hierarchy paths below.
constexpr const char* kLevels = "/LevelSelect/Worldmap/Content/Levels";
constexpr const char* kPanel = "/LevelSelect/LevelInfoWindow";
// "(Clone)" belongs to the object's name in the hierarchy, so lookups need it in the path.
constexpr const char* kHud = "/GUIIngame(Clone)";
constexpr const char* kOverlay = "/IngameAndPauseGUI(Clone)";

// Compares the three channels with a tolerance of 0.01 and ignores alpha. An expected green of
// 0.922 therefore accepts 0.915 but not 0.94.
bool isColour(const engine::Color& c, float r, float g, float b) {
  return std::abs(c.r - r) < 0.01f && std::abs(c.g - g) < 0.01f && std::abs(c.b - b) < 0.01f;
}

}  // namespace

class FlowScenario : public Scenario {
 protected:
  engine::Color nodeColour(const std::string& level) {
    auto* i = get<engine::Image>(find(std::string(kLevels) + "/" + level + "/Image"));
    // The fallback of -1 lies outside the range of real colours, so a missing node fails
    // isColour() (|-1 - 1| = 2) instead of crashing the test.
    return i ? i->color : engine::Color::rgba(-1, -1, -1, -1);
  }
  engine::Color dotColour(const std::string& level) {
    auto* i = get<engine::Image>(find(std::string(kLevels) + "/" + level + "/Path/Dot1"));
    return i ? i->color : engine::Color::rgba(-1, -1, -1, -1);
  }
  // Dereferences the handler without a check, so call it only once a scene is open. It looks the
  // object up on every call and keeps no pointer across scene changes.
  Statistik& stats() { return *ZRGameHandler::instance->statistikObject; }
  // From the title screen to the map, the panel of `level` and its play button.
  void playFromTitle(const std::string& level) {
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
    // assert the scene name straight afterwards.
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.2);
    ASSERT_TRUE(click(std::string(kLevels) + "/" + level));
    run(0.2);
    ASSERT_TRUE(shown(kPanel));
    ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
    run(0.1);
  }
  // Runs right with the trigger held, hopping every 1.2 s, until the hostage of Desert1 is freed.
  bool runAndGunUntilTheHostageIsFree(double seconds) {
    hold("buttonRight");
    hold("buttonShoot");
    // Sets the rhythm of the hops. Started at 10 s, the first press comes at 11 s and moves
    // nextHop to 12.2; the release branch takes over at 11.4 (12.2 - 0.8). Jump is thus down for
    // about 0.4 s and up for 0.8 s in each cycle.
    double nextHop = now() + 1.0;
    // The predicate does two jobs: it works the jump button at every poll and reports whether the
    // hostage is free. If the time runs out first, the result is false.
    bool freed = runUntil(seconds, [&] {
      if (now() >= nextHop) {
        hold("buttonJump", true);
        nextHop += 1.2;
      } else if (now() >= nextHop - 0.8) {
        hold("buttonJump", false);
      }
      return stats().hostagesFreed >= 1;
    });
    // The buttons are let go on success and on timeout alike, so no held input leaks into the
    // screens that follow.
    release("buttonRight");
    release("buttonShoot");
    release("buttonJump");
    return freed;
  }
};

TEST_F(FlowScenario, TheGameOpensOnTheTitleScreenAndPlayLeadsToTheDesertMap) {
  open("Menu");
  run(0.2);
  EXPECT_TRUE(shown("/TitleScreen/ButtonPlay"));
  EXPECT_TRUE(shown("/TitleScreen/ButtonOptions"));
  EXPECT_TRUE(shown("/TitleScreen/ButtonQuit"));
  EXPECT_FALSE(shown("/LevelSelect"));
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  EXPECT_FALSE(shown("/TitleScreen"));
  EXPECT_TRUE(shown(kLevels));
  // Only the 0 is fixed here; the total comes from mapStarTotal(), so the check does not depend on
  // how many levels the map has.
  EXPECT_EQ(textOf("/LevelSelect/StarCounter"), "0/" + std::to_string(mapStarTotal()));
  EXPECT_TRUE(isColour(nodeColour("Level1"), 1, 0.922f, 0.016f)) << "the first level is open and not yet played";
  EXPECT_TRUE(isColour(nodeColour("Level2"), 1, 0, 0)) << "the second is locked";
  // The dots of a path share the state of the level they are stored under, so Level2's are red
  // along with its node.
  EXPECT_TRUE(isColour(dotColour("Level2"), 1, 0, 0));

  // A locked level shows its panel without a play button.
  ASSERT_TRUE(click(std::string(kLevels) + "/Level2"));
  run(0.2);
  EXPECT_TRUE(shown(kPanel));
  EXPECT_FALSE(shown(std::string(kPanel) + "/ButtonPlay"));
  EXPECT_TRUE(shown(std::string(kPanel) + "/LockedMessage"));
  // The locked level's panel is closed first, so the texts checked next belong to a panel opened
  // for Level1.
  ASSERT_TRUE(click(std::string(kPanel) + "/ButtonClose"));
  run(0.2);

  ASSERT_TRUE(click(std::string(kLevels) + "/Level1"));
  run(0.2);
  EXPECT_EQ(textOf(std::string(kPanel) + "/LevelName"), "Desert Outpost");
  EXPECT_EQ(textOf(std::string(kPanel) + "/MainObjective"), "Free all Hostages.");
  // The completion test uses this same 100 as the fixed part of its reward; the two must change
  // together.
  EXPECT_EQ(textOf(std::string(kPanel) + "/CashMainObjective"), "100$");
  EXPECT_EQ(textOf(std::string(kPanel) + "/SideObjective1"), "Destroy all oil barrels.");
  EXPECT_EQ(textOf(std::string(kPanel) + "/SideObjective2"), "Don't take damage.");
  EXPECT_TRUE(shown(std::string(kPanel) + "/ButtonPlay"));
  EXPECT_FALSE(shown(std::string(kPanel) + "/LockedMessage"));
  // The panel shows the loadout the level starts with.
  auto* primary = get<engine::Image>(find(std::string(kPanel) + "/Loadout/SlotPrimary/Primary"));
  ASSERT_NE(primary, nullptr);
  ASSERT_NE(primary->sprite, nullptr);
  EXPECT_EQ(primary->sprite->path, "Sprites/Weapons/fullauto_rifle");
}

// A player who stands still in front of the first rifleman dies; the hostage's cage then breaks (as a
// grenade or rocket still in the air would break it) and the hostage runs free. The level is lost all the
// same: the death screen comes, no complete screen, and no stars or unlock are stored for it.
TEST_F(FlowScenario, AHostageFreedAfterThePlayersDeathCompletesNothing) {
  open("Menu");
  run(0.2);
  playFromTitle("Level1");
  ASSERT_EQ(sceneName(), "Desert1");
  run(0.5);
  // A Ref instead of a raw pointer, because the player object may be destroyed at death. The wait
  // below accepts either sign: the Ref has gone empty, or the hitpoints are at 0 or less.
  engine::Ref<engine::GameObject> p = player();
  ASSERT_TRUE(p);
  int completed = 0;
  auto c = ZRGameHandler::instance->onLevelCompleted.connect([&] { ++completed; });
  // up to the first rifleman, and standing there
  hold("buttonRight");
  // The stopping place is set by time alone, so a change to running speed or to the level's layout
  // moves it.
  run(1.7);
  release("buttonRight");
  ASSERT_TRUE(runUntil(60, [&] { return !p || hitpoints(p.get()) <= 0; })) << "the rifleman kills the player";
  frames(2);
  // Read after the death and before the cage breaks, so the later comparison shows only what
  // freeing the hostage would add.
  const int cash = SaveKeys::getCash();
  engine::GameObject* cage = find("HostageCage");
  ASSERT_NE(cage, nullptr);
  auto* cageHp = get<Hitpoints>(cage);
  ASSERT_NE(cageHp, nullptr);
  // The hit lands at once, but the hostage is counted as freed only later, hence the wait on the
  // statistics.
  cageHp->ApplyDamage(10000, nullptr);
  EXPECT_TRUE(runUntil(10, [&] { return stats().hostagesFreed >= 1; })) << "the hostage runs free";
  // Leaves time for a late completion to fire, so that the zero count below means something.
  run(2);
  EXPECT_EQ(completed, 0) << "a level is not completed behind the death screen";
  EXPECT_TRUE(shown(std::string(kOverlay) + "/DeathCanvas/DeathScreen"));
  EXPECT_FALSE(shown(std::string(kOverlay) + "/CompleteCanvas/LevelComplete/Box/ButtonContinue"));
  // A missing key reads as the default 0, so the check passes both when nothing was stored and
  // when the stored value is 0 or less.
  EXPECT_LE(ZRSaveData::instance->getValue<int>("lvlDesert1_stars", 0), 0);
  EXPECT_EQ(SaveKeys::getCash(), cash) << "no reward is paid";
  EXPECT_TRUE(logged("the main objective was completed after the player's death: the level is not completed"));
}

TEST_F(FlowScenario, TheBackKeyLeavesTheMapForTheTitleAndTheOptionsForTheTitle) {
  open("Menu");
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonOptions"));
  run(0.2);
  ASSERT_TRUE(shown("/TitleScreen/Options"));
  EXPECT_EQ(textOf("/TitleScreen/Options/ButtonMusic/Label"), "Music: On");
  ASSERT_TRUE(click("/TitleScreen/Options/ButtonMusic"));
  run(0.1);
  EXPECT_EQ(textOf("/TitleScreen/Options/ButtonMusic/Label"), "Music: Off");
  // The flag is inverted: true goes with the label "Music: Off".
  EXPECT_TRUE(SaveKeys::getOptionsMusic()) << "the saved option is music off";
  auto* music = get<engine::AudioSource>(find("/GameHandler"));
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->isPlaying()) << "and the menu music stops";
  // Press and release each get their own stretch of time, so the game sees separate key strokes.
  // Four strokes follow in this test, and each may undo one layer only: options, level panel, map,
  // and then the game itself.
  key("Escape", true);
  run(0.1);
  key("Escape", false);
  run(0.1);
  EXPECT_FALSE(shown("/TitleScreen/Options")) << "the back key closes the options";
  EXPECT_TRUE(shown("/TitleScreen")) << "and does not quit the game";
  EXPECT_FALSE(eng().quitRequested());
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click(std::string(kLevels) + "/Level1"));
  run(0.2);
  key("Escape", true);
  run(0.1);
  key("Escape", false);
  run(0.1);
  EXPECT_FALSE(shown(kPanel)) << "the back key closes the level panel first";
  EXPECT_TRUE(shown(kLevels));
  key("Escape", true);
  run(0.1);
  key("Escape", false);
  run(0.1);
  EXPECT_TRUE(shown("/TitleScreen")) << "then leaves the map";
  EXPECT_FALSE(eng().quitRequested());
  key("Escape", true);
  run(0.1);
  key("Escape", false);
  run(0.1);
  EXPECT_TRUE(eng().quitRequested()) << "and from the title screen quits";
}

TEST_F(FlowScenario, Desert1StartsFromTheMapWithTheLoadoutAndItsCompletionOpensTheNextLevel) {
  open("Menu");
  run(0.2);
  playFromTitle("Level1");
  ASSERT_EQ(sceneName(), "Desert1");
  run(0.5);
  auto* controller = get<ZRPlayerController>(player());
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->getPrimaryWeapon(), nullptr);
  ASSERT_NE(controller->getSecondaryWeapon(), nullptr);
  ASSERT_NE(controller->getItem(), nullptr);
  EXPECT_EQ(controller->getPrimaryWeapon()->identifier, "fullAutoRifle");
  EXPECT_EQ(controller->getSecondaryWeapon()->identifier, "pistol");
  EXPECT_EQ(controller->getItem()->identifier, "medipack");
  // A raw pointer into the running level's record, to be used only while that level lasts.
  LevelInfo* record = ZRGameHandler::instance->currentLevel.get();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->levelName, "Desert1");
  EXPECT_EQ(record->hostages, 1) << "the record counted the level's hostage";

  // Connected before the run starts, so the count covers the whole level and a second completion
  // would show up as 2.
  int completed = 0;
  auto c = ZRGameHandler::instance->onLevelCompleted.connect([&] { ++completed; });
  ASSERT_TRUE(runAndGunUntilTheHostageIsFree(150)) << "the scripted player reaches and frees the hostage";
  // the run is over: what the enemies beyond the hostage still fire while the complete screen comes up
  // spoils no objective after the count below
  get<Hitpoints>(player())->invincible = true;
  EXPECT_EQ(completed, 1) << "freeing the hostage completes the level";
  EXPECT_TRUE(record->mainObjective->complete);
  // Stars and reward are copied into plain numbers while the record still exists; leaving the
  // level ends it, and the values are needed again on the map and after the restart.
  int stars = record->currentStars();
  // The 100 is unconditional because the main objective was checked just above. With only the
  // first side objective met the sum is 100 + 150 = 250; with both it is 450.
  int reward = 100 + (record->isSideObjective1Complete() ? 150 : 0) + (record->isSideObjective2Complete() ? 200 : 0);
  // Cash picked up in the level is counted apart from the reward. A reward of 250 with 30 picked
  // up must read "Cash Earned: 280$".
  int pickupCash = stats().cashCollected;

  // The complete screen shows the stars and what was earned, and pays the reward.
  const std::string screen = std::string(kOverlay) + "/CompleteCanvas/LevelComplete/Box";
  ASSERT_TRUE(runUntil(5, [&] { return shown(screen + "/ButtonContinue"); }));
  run(0.5);
  EXPECT_EQ(textOf(screen + "/CashEarned"), "Cash Earned: " + std::to_string(reward + pickupCash) + "$");
  EXPECT_EQ(textOf(screen + "/LevelName"), "'Desert Outpost'");
  auto* star1 = get<engine::Image>(find(screen + "/Stars/Star1"));
  ASSERT_NE(star1, nullptr);
  ASSERT_NE(star1->sprite, nullptr);
  EXPECT_EQ(star1->sprite->path, "Sprites/UI/star") << "the main objective's star is lit";
  // Compares the whole balance, not a difference, so it relies on this save having started with no
  // cash.
  EXPECT_EQ(SaveKeys::getCash(), reward + pickupCash);

  // Continue goes back to the map, where the second level has opened.
  ASSERT_TRUE(click(screen + "/ButtonContinue"));
  run(0.3);
  ASSERT_EQ(sceneName(), "Menu");
  EXPECT_FALSE(shown("/TitleScreen")) << "coming back from a level the menu opens on the map";
  EXPECT_TRUE(shown(kLevels));
  EXPECT_EQ(textOf("/LevelSelect/StarCounter"), std::to_string(stars) + "/" + std::to_string(mapStarTotal()));
  EXPECT_TRUE(isColour(nodeColour("Level1"), 0, 1, 0)) << "a level with stars is green";
  EXPECT_TRUE(isColour(dotColour("Level1"), 0, 1, 0)) << "and so is its path";
  EXPECT_TRUE(isColour(nodeColour("Level2"), 1, 0.922f, 0.016f)) << "the second level is open";
  EXPECT_EQ(focused(), find(std::string(kLevels) + "/Level2"))
      << "the keys and the pad carry on from the level just opened, not from the one just played";
  EXPECT_EQ(stats().totalLevelsCompleted(), 1);
  auto* flagStar = get<engine::Image>(find(std::string(kLevels) + "/Level1/Image/Flag/Star1"));
  ASSERT_NE(flagStar, nullptr);
  ASSERT_NE(flagStar->sprite, nullptr);
  EXPECT_EQ(flagStar->sprite->path, "Sprites/UI/star") << "the node's flag shows the star won";
  // and on into the second level
  ASSERT_TRUE(click(std::string(kLevels) + "/Level2"));
  run(0.2);
  ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
  run(0.5);
  EXPECT_EQ(sceneName(), "Desert2");
  ASSERT_TRUE(ZRGameHandler::instance->currentLevel);
  EXPECT_EQ(ZRGameHandler::instance->currentLevel->enemies, 11) << "the second level's record counted its enemies";

  // The save file holds the stars and the cash: the next start of the game reads them.
  open("Menu", 1, "", true);
  // The reopening above passes true for keepData, so the data directory survives and the values
  // below must come from the written file.
  run(0.2);
  EXPECT_EQ(ZRSaveData::instance->getValue<int>("lvlDesert1_stars"), stars);
  EXPECT_EQ(SaveKeys::getCash(), reward + pickupCash);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click(std::string(kLevels) + "/Level2"));
  run(0.2);
  // A locked level shows no play button, so its presence proves that the unlock survived the
  // restart.
  EXPECT_TRUE(shown(std::string(kPanel) + "/ButtonPlay"));
  EXPECT_EQ(textOf(std::string(kPanel) + "/MainObjective"), "Kill all enemies.");
}

TEST_F(FlowScenario, QuitFromThePauseMenuReturnsToTheMapWhereItWasScrolled) {
  open("Menu");
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  auto* content = get<engine::RectTransform>(find("/LevelSelect/Worldmap/Content"));
  ASSERT_NE(content, nullptr);
  // A finger drags the map to the left.
  engine::UiInput::pointer(7, 900, 400, true);
  // Twelve steps of 25 pixels take the finger from 900 to 600, with a frame after each so that the
  // map sees a movement and not a jump. The release below happens at the same 600.
  for (int i = 1; i <= 12; ++i) {
    engine::UiInput::pointer(7, 900 - 25.0f * float(i), 400, true);
    frames();
  }
  engine::UiInput::pointer(7, 600, 400, false);
  // until the map comes to rest
  float last = content->anchoredPosition.x + 1;
  // Counts polls in a row in which the map moved less than 0.01. A larger move sets it back to 0,
  // so a brief slow moment does not pass for rest; ten in a row are needed.
  int still = 0;
  ASSERT_TRUE(runUntil(5.0, [&] {
    still = std::fabs(content->anchoredPosition.x - last) < 0.01f ? still + 1 : 0;
    last = content->anchoredPosition.x;
    return still >= 10;
  })) << "the map stops";
  float scrolled = content->anchoredPosition.x;
  // Without a real shift the comparison at the end would also pass on a map that had simply been
  // reset.
  ASSERT_LT(scrolled, -50) << "the map moved";
  ASSERT_TRUE(click(std::string(kLevels) + "/Level1"));
  run(0.2);
  ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
  run(1.0);
  ASSERT_EQ(sceneName(), "Desert1");
  ASSERT_TRUE(click(std::string(kHud) + "/buttonPause"));
  run(0.5);
  ASSERT_TRUE(click(std::string(kOverlay) + "/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonQuit"));
  run(0.3);
  ASSERT_EQ(sceneName(), "Menu");
  EXPECT_TRUE(shown(kLevels)) << "back on the map";
  // Looked up again because the menu was loaded anew; the earlier pointer belongs to the scene
  // that was left.
  content = get<engine::RectTransform>(find("/LevelSelect/Worldmap/Content"));
  ASSERT_NE(content, nullptr);
  EXPECT_NEAR(content->anchoredPosition.x, scrolled, 1.0f) << "where the player left it";
  EXPECT_FALSE(ZRGameHandler::instance->currentLevel) << "the started record ended with the level";
}

TEST_F(FlowScenario, Desert2MinecartCarriesThePlayerAcrossTheCanyonAndParksAtTheFarEnd) {
  open("Desert2");
  run(0.5);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  auto* mov = get<ZRCharacterMovement>(p);
  auto* track = get<PathTraveler>(find("/MinecartTrack"));
  ASSERT_NE(track, nullptr);
  ASSERT_TRUE(track->leftMinecart && track->leftMinecart->activeSelf()) << "the cart waits at the near end";
  ASSERT_FALSE(track->rightMinecart->activeSelf());
  // Run and gun to the canyon's edge, hopping over what is in the way, until the cart takes the player.
  hold("buttonRight");
  hold("buttonShoot");
  // The same hop rhythm as in runAndGunUntilTheHostageIsFree(), but this loop ends on boarding the
  // cart.
  double nextHop = now() + 1.0;
  bool boarded = runUntil(60, [&] {
    if (now() >= nextHop) {
      hold("buttonJump", true);
      nextHop += 1.2;
    } else if (now() >= nextHop - 0.8) {
      hold("buttonJump", false);
    }
    return mov->isOnPath;
  });
  // Only jump is let go here. Right stays held through the ride and the trigger until the end of
  // the test, so the ride is checked with input still coming in.
  release("buttonJump");
  ASSERT_TRUE(boarded) << "walking into the parked cart boards it";
  // Physics state, no-clip and canMove change together for the ride; the checks after it make sure
  // that control and collision come back.
  EXPECT_EQ(mov->physicsState, ZRCharacterMovement::PHYS_STATE::PHYS_MINECART);
  EXPECT_TRUE(mov->NoClip());
  EXPECT_FALSE(get<ZRPlayerController>(p)->canMove);
  EXPECT_FALSE(track->leftMinecart->activeSelf()) << "the parked cart left with the player";
  // The lowest height has to be gathered during the ride, as the end position no longer shows the
  // dip. It starts from the height at boarding.
  float lowest = position(p).y;
  ASSERT_TRUE(runUntil(30, [&] {
    lowest = std::min(lowest, position(p).y);
    return !mov->isOnPath;
  })) << "the ride ends";
  release("buttonRight");
  EXPECT_LT(lowest, -2.5f) << "the cart dips into the canyon on its way";
  EXPECT_GT(position(p).x, 110) << "the player is across the canyon";
  EXPECT_TRUE(get<ZRPlayerController>(p)->canMove);
  EXPECT_FALSE(mov->NoClip());
  EXPECT_TRUE(track->rightMinecart->activeSelf()) << "the cart is parked at the far end";
  // The flag tells at which end the cart stands, so it must agree with the active right cart.
  EXPECT_FALSE(track->left);
  // Stepping straight back into the parked cart does not start another ride.
  hold("buttonLeft");
  // Together with the wait below this covers 1.3 s, well inside the five seconds in which boarding
  // again is refused.
  run(0.8);
  release("buttonLeft");
  run(0.5);
  EXPECT_FALSE(mov->isOnPath) << "no second ride within five seconds";
  release("buttonShoot");
}

TEST_F(FlowScenario, Desert3OpensAfterDesert2AndItsGeneratorsCountOnTheObjectiveList) {
  open("Menu");
  // A save in which the first two desert levels have their stars.
  ZRSaveData::instance->saveValue("lvlDesert1_stars", 1);
  // Written after the menu has opened and before play is pressed, so the map is first shown with
  // these stars. Their sum, 1 + 2, is the 3 in the counter below.
  ZRSaveData::instance->saveValue("lvlDesert2_stars", 2);
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  EXPECT_EQ(textOf("/LevelSelect/StarCounter"), "3/" + std::to_string(mapStarTotal()));
  EXPECT_TRUE(isColour(dotColour("Level2"), 0, 1, 0));
  EXPECT_TRUE(isColour(nodeColour("Level3"), 1, 0.922f, 0.016f));
  ASSERT_TRUE(click(std::string(kLevels) + "/Level3"));
  run(0.2);
  EXPECT_EQ(textOf(std::string(kPanel) + "/MainObjective"), "Destroy all oil generators.");
  EXPECT_EQ(textOf(std::string(kPanel) + "/SideObjective1"), "Complete the level with: Assault Rifle");
  ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
  run(0.2);
  ASSERT_EQ(sceneName(), "Desert3");
  run(1.2);
  const std::string list = std::string(kHud) + "/Info/Objectives/";
  EXPECT_EQ(textOf(list + "TextMain"), "Generators 0/3");
  // The list in the level uses a short form of the objective that the panel spells out in full.
  EXPECT_EQ(textOf(list + "TextSide1"), "W: Assault Rifle");
  EXPECT_EQ(textOf(list + "TextSide2"), "Oilbarrels 0/5");
  // Up to the first generator, then stand and shoot it.
  hold("buttonRight");
  hold("buttonShoot");
  // Timed, not measured: the spot reached must leave the generator within the rifle's line of
  // fire.
  run(4.5);
  release("buttonRight");
  ASSERT_TRUE(runUntil(10, [&] { return stats().generatorsDestroyed >= 1; })) << "the rifle destroys the generator";
  // The trigger is let go at once because the wait accepts one or more generators, while the text
  // below must read exactly 1/3.
  release("buttonShoot");
  run(1.2);
  EXPECT_EQ(textOf(list + "TextMain"), "Generators 1/3");
}
