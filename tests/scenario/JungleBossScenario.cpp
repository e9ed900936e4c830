// The jungle's last two levels, played with the default loadout. Jungle3, the mine: a scripted player
// shoots its way to the smugglers' crates and rides the minecart across the gorge. Jungle4, the rocket
// camp, ends with the Megarocket Man, who holds his fire until the player comes within reach and again
// when it leaves; the boss bar of the level's display shows his name, shrinks with every hit and goes
// at his death; the music changes for the fight.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "Scenario.h"
#include "combat/Weapon.h"
#include "enemies/BossHPBar.h"
#include "enemies/BossMegagunMan.h"
#include "enemies/BossMegarocketman.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "paths/PathGenerator.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRCharacterMovement.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "stats/Statistik.h"

namespace {

constexpr float kBossX = 105;  // the Megarocket Man's ground spot, facing the way in
constexpr float kFarOff = 78;  // 27 units off: neither his bar nor his rockets
constexpr float kBarRange = 86;  // 19 units off: his bar and music, but no rockets yet
constexpr float kInReach = 93;  // 12 units off, in reach of his rockets
constexpr float kInFront = 98.5f;  // 6.5 units off, in reach of the assault rifle
constexpr const char* kLevels = "/LevelSelect/Worldmap/Content/Levels";
constexpr const char* kPanel = "/LevelSelect/LevelInfoWindow";
constexpr const char* kOverlay = "/IngameAndPauseGUI(Clone)";

}  // namespace

class JungleBossScenario : public Scenario {
 protected:
  int count(const std::string& name) {
    int n = 0;
    for (engine::GameObject* o : eng().allObjects())
      if (o->name().rfind(name, 0) == 0) ++n;
    return n;
  }
  Statistik& stats() { return *ZRGameHandler::instance->statistikObject; }
  engine::GameObject* boss() { return find("MegarocketRig/Megarocketman"); }
  // Whether `o`'s place lies in the main camera's view with `margin` units to spare.
  bool inView(engine::GameObject* o, float margin) {
    engine::Camera* cam = eng().mainCamera();
    if (!o || !cam) return false;
    glm::vec3 c = cam->transform().position(), p = o->transform().position();
    return std::abs(p.x - c.x) <= cam->orthographicSize * cam->aspect - margin &&
           std::abs(p.y - c.y) <= cam->orthographicSize - margin;
  }
  float viewSize() {
    engine::Camera* cam = eng().mainCamera();
    return cam ? cam->orthographicSize : -1;
  }
  engine::Color nodeColour(int id) {
    auto* i = get<engine::Image>(find(std::string(kLevels) + "/Level" + std::to_string(id) + "/Image"));
    return i ? i->color : engine::Color::rgba(-1, -1, -1, -1);
  }
  static bool isColour(const engine::Color& c, float r, float g, float b) {
    return std::abs(c.r - r) < 0.01f && std::abs(c.g - g) < 0.01f && std::abs(c.b - b) < 0.01f;
  }
  // From the title screen of a save in which the levels before `level` (of the `id`-th node) have stars,
  // through the map and the level panel into the level.
  void startFromTheMap(int id, const std::string& level) {
    open("Menu", uint64_t(id));
    for (const char* done : {"Desert1", "Desert2", "Desert3", "Desert4", "Jungle1", "Jungle2", "Jungle3"}) {
      if (done == level) break;
      ZRSaveData::instance->saveValue(std::string("lvl") + done + "_stars", 1);
    }
    run(0.2);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.2);
    EXPECT_TRUE(isColour(nodeColour(id), 1, 0.922f, 0.016f)) << "the node is open and not yet played";
    ASSERT_TRUE(click(std::string(kLevels) + "/Level" + std::to_string(id)));
    run(0.2);
    ASSERT_TRUE(shown(std::string(kPanel) + "/ButtonPlay"));
    ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
    run(0.5);
    ASSERT_EQ(sceneName(), level);
    run(0.7);
  }
  // The complete screen of a finished level, and back to the map, where the level's node is green and
  // the next one open.
  void continueToTheMap(int id, const std::string& title, const std::string& level, int stars) {
    const std::string screen = std::string(kOverlay) + "/CompleteCanvas/LevelComplete/Box";
    ASSERT_TRUE(runUntil(5, [&] { return shown(screen + "/ButtonContinue"); }));
    run(0.5);
    EXPECT_EQ(textOf(screen + "/LevelName"), "'" + title + "'");
    EXPECT_EQ(ZRSaveData::instance->getValue<int>("lvl" + level + "_stars", -1), stars);
    ASSERT_TRUE(click(screen + "/ButtonContinue"));
    run(0.3);
    ASSERT_EQ(sceneName(), "Menu");
    EXPECT_TRUE(isColour(nodeColour(id), 0, 1, 0)) << "a level with stars is green";
  }
  double nextHeal_ = 0;

  // An emptied gun is swapped for the other one of the loadout, and a medipack of the loadout's item is
  // used when the hearts run low.
  void keepAGunLoaded() {
    if (player() && hitpoints(player()) <= 2.5f && now() >= nextHeal_) {
      nextHeal_ = now() + 2;
      hold("Fire2");
      frames(2);
      release("Fire2");
    }
    auto* c = get<ZRCharacterController>(player());
    if (Weapon* w = c ? c->CurrentWeapon() : nullptr; w && !w->hasAmmo()) {
      tap("SwitchWeapon", 0.05);
      run(1.0);
    }
  }
  // The nearest living target within 7 units ahead: an enemy, a crate, an oil barrel, a generator or a
  // hostage's cage.
  engine::GameObject* targetAhead() {
    engine::GameObject* target = nullptr;
    float best = 7;
    auto consider = [&](engine::GameObject* o) {
      float d = position(o).x - px();
      if (d > -0.5f && d < best && hitpoints(o) > 0) {
        best = d;
        target = o;
      }
    };
    for (const char* tag : {"Enemy", "Crate", "OilBarrel", "Generator"})
      for (engine::GameObject* o : eng().findGameObjectsWithTag(tag)) consider(o);
    for (engine::GameObject* o : eng().allObjects())
      if (o->name().rfind("HostageCage", 0) == 0 && o->activeInHierarchy()) consider(o);
    return target;
  }
  // Walks right to `x`, stopping to shoot whatever target stands within 7 units ahead.
  bool fightThroughTo(float x, double seconds, const std::function<void()>& eachFrame = {},
                      const std::function<bool()>& stop = {}) {
    double until = now() + seconds;
    while (now() < until) {
      if (!player()) return false;
      if (stop && stop()) return true;
      if (px() >= x - 0.3f) return true;
      if (engine::GameObject* target = targetAhead()) {
        axis("Horizontal", 0);
        face(true);
        keepAGunLoaded();
        hold("Fire1");
        engine::Ref<engine::GameObject> t = target;
        runUntil(6, [&] {
          if (eachFrame) eachFrame();
          keepAGunLoaded();
          return !t || hitpoints(t.get()) <= 0 || !player();
        });
        release("Fire1");
        run(0.3);
      } else {
        keepAGunLoaded();
        walkTo(std::min(x, px() + 2.0f), 2, eachFrame);
      }
    }
    return player() && px() >= x - 0.3f;
  }
};

TEST_F(JungleBossScenario, TheBarIsPartOfTheLevelDisplayInBothBossLevelsAndHiddenAtTheStart) {
  for (const char* level : {"Jungle4", "Desert4"}) {
    open(level);
    run(0.5);
    ASSERT_NE(bar(), nullptr) << "the display of " << level << " has the boss bar";
    engine::GameObject* hud = find("/GUIIngame(Clone)");
    ASSERT_NE(hud, nullptr);
    bool inHud = false;
    for (engine::GameObject* o = bar()->gameObject(); o; o = o->parent()) inHud = inHud || o == hud;
    EXPECT_TRUE(inHud) << level << ": the bar sits in the display, not on a canvas of its own";
    EXPECT_FALSE(barShown()) << level;
    EXPECT_EQ(count("BossHPBar"), 0) << level;
  }
}

// The bar lies below the ground line, where it covers neither the player nor the boss flying above it,
// and clear of every on-screen control, also at the largest control size.
TEST_F(JungleBossScenario, TheBarShowsBelowTheGroundLineClearOfTheControls) {
  open("Menu");
  ZRSaveData::instance->saveValue("GUIScale", 1.25f);
  open("Jungle4", 8, "", true);
  engine::UiInput::setScreenSize(1280, 720);
  run(0.5);
  ASSERT_TRUE(fightThroughTo(kFarOff, 150));
  ASSERT_TRUE(walkTo(kBarRange));
  ASSERT_TRUE(barShown());
  engine::UiRect r;
  ASSERT_TRUE(engine::screenRectOf(bar()->panel(), 1280, 720, r));
  for (engine::Button* b : find("GUIIngame(Clone)")->getComponentsInChildren<engine::Button>()) {
    engine::UiRect br;
    if (!engine::screenRectOf(b->gameObject(), 1280, 720, br)) continue;
    EXPECT_FALSE(r.x < br.x + br.width && br.x < r.x + r.width && r.y < br.y + br.height && br.y < r.y + r.height)
        << "the bar " << r.x << "," << r.y << " " << r.width << "x" << r.height << " covers " << b->gameObject()->name() << " " << br.x << "," << br.y << " " << br.width << "x" << br.height;
  }
  engine::Camera* cam = eng().mainCamera();
  float top = cam->viewMax().y, bottom = cam->viewMin().y;
  float feet = (top - position(player()).y) / (top - bottom) * 720;
  EXPECT_GT(r.y, feet + 20) << "the bar lies below the ground the player stands on";
  EXPECT_LT(r.y + r.height, 720);
}

// Desert4: the Megagun Man's bar, in the same display, drops with every hit and goes at his death. The
// scripted player fires from 7 units off and steps back out of his reach at every warning.
TEST_F(JungleBossScenario, Desert4TheMegagunMansBarDropsWithEveryHitAndGoesAtHisDeath) {
  open("Desert4", 7);
  run(0.5);
  engine::Ref<engine::GameObject> b = find("MegagunMan");
  auto* boss = get<BossMegagunMan>(b.get());
  auto* sprite = get<engine::SpriteRenderer>(b.get());
  auto* hp = get<Hitpoints>(b.get());
  ASSERT_TRUE(boss && sprite && hp);
  int hits = 0, seen = 0, hitFrames = 0, dropped = 0;
  float lastWidth = 0;
  engine::ScopedConnection watch = hp->HitEvent.connect([&](Hitpoints*, const HitpointsEventArgs&) { ++hits; });
  bool dead = false, warned = false;
  auto watchFight = [&] {
    if (!b) {
      dead = true;
      return;
    }
    if (sprite->color.g < 0.5f) warned = true;
    if (hits > seen) {
      // a frame with hits (several at once with a power-up's extra bullets) shows a shorter bar
      seen = hits;
      ++hitFrames;
      if (barWidth() < lastWidth) ++dropped;
    }
    lastWidth = barWidth();
  };
  ASSERT_TRUE(fightThroughTo(89, 150)) << "the scripted player reaches the fort's yard";
  EXPECT_FALSE(barShown()) << "asleep 11 units off";
  for (int round = 0; round < 40 && !dead; ++round) {
    warned = false;
    keepAGunLoaded();
    ASSERT_TRUE(walkTo(93, 6, watchFight));
    if (dead) break;
    ASSERT_TRUE(barShown());
    EXPECT_EQ(barName(), "Megagun Man");
    face(true);
    hold("Fire1");
    runUntil(8, [&] {
      watchFight();
      keepAGunLoaded();
      return dead || warned || !player();
    });
    release("Fire1");
    ASSERT_TRUE(player()) << "the player died in round " << round;
    if (dead) break;
    walkTo(89, 3, watchFight);
  }
  ASSERT_TRUE(dead) << "the boss has " << (b ? hp->hitpoints : 0) << " left";
  frames(1);
  EXPECT_GT(hitFrames, 10);
  EXPECT_GE(dropped, hitFrames - 1) << "the bar drops with every hit";
  EXPECT_FALSE(barShown()) << "the bar goes with the boss";
}

TEST_F(JungleBossScenario, MegarocketManHoldsHisFireUntilThePlayerComesInReachAndHurtsOneWhoStandsThere) {
  open("Jungle4", 3);
  run(0.5);
  engine::Ref<engine::GameObject> b = boss();
  ASSERT_TRUE(b);
  const std::string levelMusic = music();
  // all the way through the camp's guards: no bar, no rockets while far off
  auto asleep = [&] {
    if (px() < kBossX - BossMegarocketman::BAR_DISTANCE - 0.5f) {
      EXPECT_FALSE(barShown()) << "at " << px();
      EXPECT_EQ(count("MegarocketRocket"), 0) << "at " << px();
    }
  };
  ASSERT_TRUE(fightThroughTo(kFarOff, 150, asleep)) << "the scripted player fights its way to the camp";
  EXPECT_GE(stats().enemiesKilled, 5);
  runUntil(5, [&] { return asleep(), false; });
  EXPECT_EQ(music(), levelMusic);
  // within 25 units: the bar with his name and the fight music, but still no rockets
  ASSERT_TRUE(walkTo(kBarRange));
  EXPECT_TRUE(barShown());
  EXPECT_EQ(barName(), "Megarocketman");
  EXPECT_TRUE(fightMusic()) << music();
  EXPECT_NEAR(barWidth(), bar()->width, 1e-3f) << "a full bar";
  runUntil(5, [&] {
    EXPECT_EQ(count("MegarocketRocket"), 0);
    return false;
  });
  // within 15 units: rockets rain on a player who stands still
  ASSERT_TRUE(walkTo(kInReach));
  const float before = hitpoints(player());
  EXPECT_TRUE(runUntil(3, [&] { return count("MegarocketRocket") > 0; }));
  EXPECT_TRUE(runUntil(15, [&] { return !player() || hitpoints(player()) < before; })) << "a standing player is hurt";
}

TEST_F(JungleBossScenario, MegarocketManFallsIdleWhenThePlayerLeavesAndFiresAgainOnItsReturn) {
  open("Jungle4", 4);
  run(0.5);
  ASSERT_TRUE(fightThroughTo(kFarOff, 150));
  const float levelView = viewSize();
  ASSERT_TRUE(walkTo(kInReach));
  ASSERT_TRUE(runUntil(3, [&] { return count("MegarocketRocket") > 0; }));
  // the view has taken him in by the time he fires, with the player still in it
  EXPECT_TRUE(inView(boss(), 1)) << "the boss fires from off screen";
  EXPECT_TRUE(inView(player(), 1));
  // back out of his reach: the rockets in the air burst and no more come; the bar stays within 25
  ASSERT_TRUE(walkTo(kBarRange));
  run(3);
  runUntil(6, [&] {
    EXPECT_EQ(count("MegarocketRocket"), 0);
    return false;
  });
  EXPECT_TRUE(barShown());
  // farther back, the bar and the fight music go
  ASSERT_TRUE(walkTo(kFarOff - 2));
  EXPECT_FALSE(barShown());
  EXPECT_FALSE(fightMusic());
  run(1);
  EXPECT_FLOAT_EQ(viewSize(), levelView) << "far from him the view is the level's own again";
  // and come again on the way back, with the rockets
  ASSERT_TRUE(walkTo(kInReach));
  EXPECT_TRUE(barShown());
  EXPECT_EQ(barName(), "Megarocketman");
  EXPECT_TRUE(fightMusic());
  EXPECT_TRUE(runUntil(3, [&] { return count("MegarocketRocket") > 0; }));
}

// A scripted player with the default loadout (the assault rifle and the pistol) and the ammunition
// lying in the camp fights the Megarocket Man through every stage, each within a minute: it shoots him on
// the ground until he takes off, walks on under the first chase to where he lands in front of his wall,
// shoots him until he breaks it, runs to the camp's far end under the second chase and shoots him there
// whenever he comes down.
TEST_F(JungleBossScenario, APlayerWithTheDefaultLoadoutKillsMegarocketManThroughEveryStageAndCompletesJungle4) {
  startFromTheMap(8, "Jungle4");
  engine::Ref<LevelInfo> record = ZRGameHandler::instance->currentLevel;
  ASSERT_TRUE(record);
  EXPECT_EQ(record->bosses, 1) << "the record counted the level's boss";
  EXPECT_EQ(textOf("/GUIIngame(Clone)/Info/Objectives/TextMain"), "Boss");
  int completed = 0, stars = -1;
  auto c = ZRGameHandler::instance->onLevelCompleted.connect([&] {
    ++completed;
    if (record) stars = record->currentStars();
  });
  engine::Ref<engine::GameObject> b = boss();
  engine::Ref<engine::GameObject> rig = find("MegarocketRig");
  auto* boss = get<BossMegarocketman>(b.get());
  auto* hp = get<Hitpoints>(b.get());
  ASSERT_TRUE(boss && hp && rig);
  int hits = 0, seen = 0, hitFrames = 0, dropped = 0;
  float lastWidth = 0;
  engine::ScopedConnection watch = hp->HitEvent.connect([&](Hitpoints*, const HitpointsEventArgs&) { ++hits; });
  auto watchBar = [&] {
    if (!b) return;
    if (hits > seen) {
      // a frame with hits (several at once with a power-up's extra bullets) shows a shorter bar
      seen = hits;
      ++hitFrames;
      if (barWidth() < lastWidth) ++dropped;
    }
    lastWidth = barWidth();
  };
  auto fireUntil = [&](double seconds, const std::function<bool()>& done) {
    hold("Fire1");
    bool ok = runUntil(seconds, [&] {
      watchBar();
      keepAGunLoaded();
      return done() || !player();
    });
    release("Fire1");
    return ok && player();
  };
  ASSERT_TRUE(fightThroughTo(kFarOff, 150)) << "the scripted player fights its way to the camp";
  const float hpBefore = hitpoints(player());
  // the ground stage, from in front of him
  ASSERT_TRUE(walkTo(kInFront));
  ASSERT_TRUE(barShown());
  lastWidth = barWidth();
  face(true);
  double stage = now();
  ASSERT_TRUE(fireUntil(60, [&] { return boss->phase >= 2; }))
      << "he takes off at " << boss->groundStageEnd << "; he has " << hp->hitpoints << ", the player "
      << (player() ? hitpoints(player()) : -1);
  EXPECT_LT(now() - stage, 60);
  EXPECT_TRUE(hp->invincible) << "invincible in the air";
  // the first chase: the player walks on under him to his landing place
  stage = now();
  bool bombs = false;
  ASSERT_TRUE(runUntil(5, [&] { return rig->transform().position().y > 11; }));
  ASSERT_TRUE(walkTo(112, 10, [&] { bombs = bombs || count("MegarocketBomb") > 0; }));
  ASSERT_TRUE(runUntil(20, [&] {
    bombs = bombs || count("MegarocketBomb") > 0;
    return boss->phase >= 3;
  })) << "the chase ends past x 107";
  EXPECT_TRUE(bombs) << "he bombs the player on the way";
  EXPECT_LT(now() - stage, 60);
  // he lands in front of his wall, vulnerable again, and waits to be shot down to where he breaks it
  ASSERT_TRUE(runUntil(8, [&] { return !hp->invincible && std::fabs(position(b.get()).y - 3) < 0.1f; }));
  EXPECT_NEAR(position(b.get()).x, 116, 0.5f);
  ASSERT_TRUE(find("ReinforcedWall"));
  stage = now();
  face(true);
  ASSERT_TRUE(fireUntil(60, [&] { return !find("ReinforcedWall"); }))
      << "he breaks his wall at " << boss->waitingStageEnd << "; he has " << hp->hitpoints;
  EXPECT_LT(now() - stage, 60);
  // the second chase: the player runs the length of the camp, picking up its ammunition
  stage = now();
  ASSERT_TRUE(walkTo(247, 40));
  ASSERT_TRUE(runUntil(20, [&] { return boss->phase >= 4; })) << "the chase ends past x 230";
  EXPECT_LT(now() - stage, 60);
  // the final stage: he comes down with his last hitpoints and bombs the far end between landings
  ASSERT_TRUE(runUntil(8, [&] { return std::fabs(position(b.get()).y - 3) < 0.1f; }));
  EXPECT_FLOAT_EQ(hp->hitpoints, boss->finalStageHitpoints);
  face(false);
  stage = now();
  bool dead = fireUntil(60, [&] { return !b; });
  ASSERT_TRUE(dead) << "the boss has " << (b ? hp->hitpoints : 0) << " left, the player "
                    << (player() ? hitpoints(player()) : 0);
  EXPECT_LT(now() - stage, 60);
  frames(1);
  EXPECT_GT(hitFrames, 50);
  EXPECT_GE(dropped, hitFrames - 1) << "the bar drops with every hit";
  EXPECT_FALSE(barShown()) << "the bar goes with the boss";
  EXPECT_EQ(stats().bossesKilled, 1);
  EXPECT_FALSE(fightMusic());
  EXPECT_TRUE(player() && hitpoints(player()) > 0) << "started the fight with " << hpBefore;
  ASSERT_TRUE(runUntil(0.5, [&] { return completed > 0; })) << "his death completes the level";
  EXPECT_GE(stars, 1);
  continueToTheMap(8, "Rocket Camp", "Jungle4", stars);
  EXPECT_EQ(completed, 1);
}

// ---- Jungle3, the smugglers' mine ----

// From the map, a scripted player shoots its way to the mine's generators on both sides of the gorge,
// riding the minecart across; the last generator completes the level and opens Jungle4.
TEST_F(JungleBossScenario, Jungle3APlayerDestroysTheGeneratorsOnBothSidesOfTheGorgeRidingTheMinecartAcross) {
  startFromTheMap(7, "Jungle3");
  engine::Ref<LevelInfo> record = ZRGameHandler::instance->currentLevel;
  ASSERT_TRUE(record);
  EXPECT_EQ(record->generators, 3);
  EXPECT_EQ(textOf("/GUIIngame(Clone)/Info/Objectives/TextMain"), "Generators 0/3");
  int completed = 0, stars = -1;
  auto c = ZRGameHandler::instance->onLevelCompleted.connect([&] {
    ++completed;
    if (record) stars = record->currentStars();
  });
  auto* mov = get<ZRCharacterMovement>(player());
  auto* track = get<PathTraveler>(find("/MinecartTrack"));
  ASSERT_TRUE(mov && track);
  // the near side: its guards, a generator, two crates and a cage
  ASSERT_TRUE(fightThroughTo(57, 120)) << "the scripted player reaches the gorge";
  EXPECT_EQ(stats().generatorsDestroyed, 1);
  EXPECT_EQ(stats().hostagesFreed, 1);
  ASSERT_TRUE(track->leftMinecart && track->leftMinecart->activeSelf()) << "the cart waits at the gorge";
  // walking into the parked cart boards it; it carries the player down into the gorge and up across
  axis("Horizontal", 1);
  ASSERT_TRUE(runUntil(5, [&] { return mov->isOnPath; })) << "walking into the cart boards it";
  axis("Horizontal", 0);
  EXPECT_EQ(mov->physicsState, ZRCharacterMovement::PHYS_STATE::PHYS_MINECART);
  float lowest = position(player()).y;
  ASSERT_TRUE(runUntil(30, [&] {
    lowest = std::min(lowest, position(player()).y);
    return !mov->isOnPath;
  })) << "the ride ends";
  EXPECT_LT(lowest, -2.5f) << "the cart dips into the gorge";
  EXPECT_GT(px(), 110) << "across the gorge";
  EXPECT_TRUE(track->rightMinecart->activeSelf()) << "the cart is parked at the far end";
  // the far side: the other two generators, the second cage and their guards
  ASSERT_TRUE(fightThroughTo(197, 180, {}, [&] { return completed > 0; }))
      << "the scripted player reaches the far end; at " << (player() ? px() : -1);
  ASSERT_TRUE(runUntil(1, [&] { return completed > 0; })) << "the last generator completes the level";
  EXPECT_EQ(stats().generatorsDestroyed, 3);
  EXPECT_EQ(stats().hostagesFreed, 2) << "both cages on the way are open";
  EXPECT_GE(stars, 2);
  release("Fire1");
  continueToTheMap(7, "Smugglers' Mine", "Jungle3", stars);
  EXPECT_TRUE(isColour(nodeColour(8), 1, 0.922f, 0.016f)) << "Jungle4 is open";
}
