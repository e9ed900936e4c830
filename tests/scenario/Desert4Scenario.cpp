// Desert4, the Megagun fort, played from the world map: the fourth node opens once the third level has
// stars, the level starts with the loadout, the boss sleeps until the player comes near, and a player with
// the loadout's weapons who steps back at every warning kills it, which completes the level and saves
// its stars.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "Scenario.h"
#include "combat/Weapon.h"
#include "enemies/BossHPBar.h"
#include "enemies/BossMegagunMan.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "persistence/ZRSaveData.h"
#include "stats/Statistik.h"

namespace {

constexpr const char* kLevels = "/LevelSelect/Worldmap/Content/Levels";
constexpr const char* kPanel = "/LevelSelect/LevelInfoWindow";
constexpr const char* kHud = "/GUIIngame(Clone)";
constexpr const char* kOverlay = "/IngameAndPauseGUI(Clone)";
constexpr float kBossX = 100;      // where the Megagun Man stands, facing the way in
constexpr float kOutOfReach = 89;  // 11 units off: it wakes within 8, where the view shows all of it
constexpr float kInFront = 93;     // 7 units off, in reach of the rifle

bool isColour(const engine::Color& c, float r, float g, float b) {
  return std::abs(c.r - r) < 0.01f && std::abs(c.g - g) < 0.01f && std::abs(c.b - b) < 0.01f;
}

}  // namespace

class Desert4Scenario : public Scenario {
 protected:
  Statistik& stats() { return *ZRGameHandler::instance->statistikObject; }

  // From the title screen of a save in which the first three desert levels have stars, to Desert4.
  void startFromTheMap() {
    open("Menu");
    ZRSaveData::instance->saveValue("lvlDesert1_stars", 1);
    ZRSaveData::instance->saveValue("lvlDesert2_stars", 1);
    ZRSaveData::instance->saveValue("lvlDesert3_stars", 2);
    run(0.2);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.2);
    EXPECT_EQ(textOf("/LevelSelect/StarCounter"), "4/" + std::to_string(mapStarTotal()));
    auto* dot = get<engine::Image>(find(std::string(kLevels) + "/Level3/Path/Dot1"));
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(isColour(dot->color, 0, 1, 0)) << "the path to the third level is green";
    auto* node = get<engine::Image>(find(std::string(kLevels) + "/Level4/Image"));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(isColour(node->color, 1, 0.922f, 0.016f)) << "the fourth level is open and not yet played";
    ASSERT_TRUE(click(std::string(kLevels) + "/Level4"));
    run(0.2);
    EXPECT_EQ(textOf(std::string(kPanel) + "/MainObjective"), "Kill the boss");
    ASSERT_TRUE(shown(std::string(kPanel) + "/ButtonPlay"));
    ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
    run(0.5);
    ASSERT_EQ(sceneName(), "Desert4");
    run(0.7);
  }
};

TEST_F(Desert4Scenario, TheFourthNodeOpensAfterDesert3AndKillingTheMegagunManCompletesTheLevel) {
  startFromTheMap();
  engine::Ref<LevelInfo> record = ZRGameHandler::instance->currentLevel;
  ASSERT_TRUE(record);
  EXPECT_EQ(record->levelName, "Desert4");
  EXPECT_EQ(record->bosses, 1) << "the record counted the level's boss";
  const std::string list = std::string(kHud) + "/Info/Objectives/";
  EXPECT_EQ(textOf(list + "TextMain"), "Boss");
  EXPECT_EQ(textOf(list + "TextSide1"), "Enemies 0/" + std::to_string(record->enemies));
  EXPECT_EQ(textOf(list + "TextSide2"), "Oilbarrels 0/3");
  // what the record says at completion (it leaves a second later)
  int completed = 0, stars = -1;
  bool mainComplete = false;
  auto c = ZRGameHandler::instance->onLevelCompleted.connect([&] {
    ++completed;
    if (!record) return;
    mainComplete = record->mainObjective && record->mainObjective->complete;
    stars = record->currentStars();
  });

  engine::Ref<engine::GameObject> boss = find("MegagunMan");
  ASSERT_TRUE(boss);
  auto* b = get<BossMegagunMan>(boss.get());
  auto* sprite = get<engine::SpriteRenderer>(boss.get());
  ASSERT_TRUE(b && sprite);

  // The way to the fort: the boss sleeps all along it.
  ASSERT_TRUE(fightThroughTo(kOutOfReach, 120)) << "the scripted player reaches the fort's yard";
  EXPECT_GE(stats().enemiesKilled, 1);
  ASSERT_TRUE(walkTo(kOutOfReach));
  run(2);
  EXPECT_FALSE(b->currentlyOn) << "still asleep 11 units off";
  EXPECT_FALSE(barShown());
  EXPECT_FALSE(fightMusic()) << music();

  // The fight: in close with the rifle, back out of reach whenever the warning flashes.
  bool dead = false, warned = false, woke = false;
  auto watch = [&] {
    if (!boss) {
      dead = true;
      return;
    }
    if (b->currentlyOn && !woke) {
      woke = true;
      // it wakes where the player sees all of it, so its warning flash is seen too
      engine::Camera* cam = eng().mainCamera();
      float halfWidth = cam->orthographicSize * cam->aspect;
      EXPECT_LT(kBossX + 1.2f, cam->transform().position().x + halfWidth) << "the boss is in view as it wakes";
    }
    if (sprite->color.g < 0.5f) warned = true;
  };
  int round = 0;
  for (; round < 40 && !dead; ++round) {
    warned = false;
    keepAGunLoaded();
    ASSERT_TRUE(walkTo(kInFront, 6, watch));
    watch();
    if (dead) break;
    ASSERT_TRUE(b->currentlyOn) << "awake with the player 7 units off";
    ASSERT_TRUE(barShown());
    EXPECT_EQ(bar()->textName->text, "Megagun Man");
    EXPECT_TRUE(fightMusic()) << "the music changes for the fight: " << music();
    face(true);
    hold("Fire1");
    runUntil(8, [&] {
      watch();
      keepAGunLoaded();
      if (!player()) return true;
      return dead || warned;
    });
    release("Fire1");
    ASSERT_TRUE(player()) << "the player died in round " << round;
    if (dead) break;
    // out of reach before the spray (the last bullets in the air may still fell it on the way)
    if (!walkTo(kOutOfReach, 3, watch) && !dead) {
      EXPECT_LT(px(), kBossX - 8) << "out of reach in round " << round;
    }
  }
  EXPECT_TRUE(woke);
  ASSERT_TRUE(dead) << "the boss has " << (boss ? hitpoints(boss.get()) : 0) << " left";
  ASSERT_TRUE(runUntil(0.5, [&] { return completed > 0; })) << "the boss's death completes the level";
  EXPECT_TRUE(mainComplete);
  EXPECT_GE(stars, 1);
  run(0.5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(stats().bossesKilled, 1);
  EXPECT_FALSE(barShown()) << "the bar goes with the boss";
  EXPECT_FALSE(fightMusic()) << "and so does the fight music";
  EXPECT_GT(hitpoints(player()), 2) << "stepping back at the warnings kept the spray off the player";

  // The complete screen shows, and the stars are saved.
  const std::string screen = std::string(kOverlay) + "/CompleteCanvas/LevelComplete/Box";
  ASSERT_TRUE(runUntil(5, [&] { return shown(screen + "/ButtonContinue"); }));
  run(0.5);
  EXPECT_EQ(textOf(screen + "/LevelName"), "'Megagun Fort'");
  EXPECT_EQ(ZRSaveData::instance->getValue<int>("lvlDesert4_stars", -1), stars);
  ASSERT_TRUE(click(screen + "/ButtonContinue"));
  run(0.3);
  ASSERT_EQ(sceneName(), "Menu");
  EXPECT_EQ(textOf("/LevelSelect/StarCounter"), std::to_string(4 + stars) + "/" + std::to_string(mapStarTotal()));
  auto* node = get<engine::Image>(find(std::string(kLevels) + "/Level4/Image"));
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(isColour(node->color, 0, 1, 0)) << "a level with stars is green";
  auto* jungle = get<engine::Image>(find(std::string(kLevels) + "/Level5/Image"));
  ASSERT_NE(jungle, nullptr);
  EXPECT_TRUE(isColour(jungle->color, 1, 0.922f, 0.016f)) << "the jungle's first level opens after the desert's last";
}
