// The arenas as the map offers them: the arena window with its record and milestones, the Quork Arena
// locked until the Desert Arena's third wave, the end of a run on the arena-complete screen with the best
// wave stored under its key and each milestone paid once, one "you unlocked" screen after another; both
// arenas started from the map.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Scenario.h"
#include "arena/Arena.h"
#include "arena/ArenaInfo.h"
#include "combat/Death.h"
#include "combat/Weapon.h"
#include "engine/animation/Animator.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRCharacterController.h"

namespace {

constexpr const char* kArenas = "/LevelSelect/Worldmap/Content/Arenas";
constexpr const char* kPanel = "/LevelSelect/ArenaInfoWindow";
constexpr const char* kOverlay = "/IngameAndPauseGUI(Clone)";
constexpr const char* kComplete = "/IngameAndPauseGUI(Clone)/ArenaCompleteCanvas/ArenaComplete";
constexpr const char* kUnlocked = "/IngameAndPauseGUI(Clone)/ArenaCompleteCanvas/YouUnlocked";
constexpr const char* kDisplay = "/IngameAndPauseGUI(Clone)/ArenaCanvas";
constexpr const char* kBestDesert = "arenaDesert Arena_maxWave";
constexpr const char* kQuorkFlag = "quorkArenaUnlocked";

bool isColour(const engine::Color& c, float r, float g, float b) {
  return std::abs(c.r - r) < 0.01f && std::abs(c.g - g) < 0.01f && std::abs(c.b - b) < 0.01f;
}

}  // namespace

class ArenaMenuScenario : public Scenario {
 protected:
  ZRSaveData& save() { return *ZRSaveData::instance; }

  // The title screen's Play, to the world map; the arena upgrades as bought in the shop, so that the
  // scripted player lives through the waves it fights.
  // With `quorkOpen`, as a save in which the Desert Arena's milestone has opened the Quork Arena.
  void openMap(bool quorkOpen = false) {
    open("Menu", 1);
    run(0.2);
    save().saveValue(std::string(SaveKeys::KEY_ARENA_EXTRA_HP), 30);
    save().saveValue(std::string(SaveKeys::KEY_ARENA_DAMAGE_MULT), 20);
    if (quorkOpen) save().saveValue(std::string(kQuorkFlag), true);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.3);
  }
  void openPanel(const std::string& node) {
    ASSERT_TRUE(click(std::string(kArenas) + "/" + node));
    run(0.3);
    ASSERT_TRUE(shown(kPanel));
  }
  void play(const std::string& arena) {
    ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
    ASSERT_TRUE(runUntil(3, [&] { return sceneName() == arena; })) << arena << " did not open";
    run(0.5);
  }
  engine::Color nodeTint(const std::string& node) {
    auto* img = get<engine::Image>(find(std::string(kArenas) + "/" + node + "/Image"));
    return img ? img->color : engine::Color::rgba(0, 0, 0, 0);
  }
  std::string waveShown() { return textOf(std::string(kDisplay) + "/Wave"); }
  int cash() { return SaveKeys::getCash(); }

  // ---- fighting, as a player does: turn to the nearest enemy on the ground and hold the trigger ----
  // How each enemy of the run came in, seen the first frame it was there: its kind, the wave the display
  // showed, and whether it hung from a parachute or stood in the helicopter's door.
  struct Arrival {
    std::string kind;
    int shownWave = 0;
    bool parachute = false;
    bool fromHelicopter = false;
  };
  std::vector<engine::Ref<engine::GameObject>> seen;
  std::vector<Arrival> arrivals;
  void watchArrivals() {
    for (engine::GameObject* e : eng().findGameObjectsWithTag("Enemy")) {
      engine::Ref<engine::GameObject> ref(e);
      if (std::find(seen.begin(), seen.end(), ref) != seen.end()) continue;
      seen.push_back(ref);
      Arrival a;
      a.kind = e->name().substr(0, e->name().find("(Clone)"));
      std::string w = waveShown();
      a.shownWave = w.rfind("Wave ", 0) == 0 ? std::stoi(w.substr(5)) : -1;
      for (int i = 0; i < e->childCount(); ++i)
        if (e->child(i)->name().find("Parachute") != std::string::npos) a.parachute = true;
      if (engine::GameObject* h = find("/Helicopter"); h && h->activeInHierarchy()) {
        glm::vec2 d = position(e) - position(h);
        a.fromHelicopter = std::fabs(d.x) < 1.5f && std::fabs(d.y) < 1.5f;
      }
      arrivals.push_back(a);
    }
  }
  std::vector<std::string> kindsOfWave(int shown, bool* allParachute, bool* allHelicopter) {
    std::vector<std::string> out;
    *allParachute = *allHelicopter = true;
    for (auto& a : arrivals)
      if (a.shownWave == shown) {
        out.push_back(a.kind);
        *allParachute = *allParachute && a.parachute && !a.fromHelicopter;
        *allHelicopter = *allHelicopter && a.fromHelicopter && !a.parachute;
      }
    return out;
  }

  template <class F>
  bool fightUntil(double seconds, F done) {
    double until = now() + seconds;
    while (now() < until) {
      watchArrivals();
      if (done()) break;
      if (!player()) return false;
      if (engine::GameObject* target = nearestEnemy()) {
        float dx = position(target).x - px();
        if (std::fabs(dx) > 6) {
          release("Fire1");
          walkTo(position(target).x - (dx > 0 ? 4.5f : -4.5f), 1.0);
          continue;
        }
        auto* c = get<ZRCharacterController>(player());
        bool right = dx > 0;
        if (c && c->left == right) face(right);
        keepAGunLoaded(0.8);
        hold("Fire1");
        hold("Jump", position(target).y > 1.5f);
        frames(6);
        release("Jump");
      } else {
        release("Fire1");
        frames(6);
      }
    }
    release("Fire1");
    return done();
  }
  // Fights until the display shows `wave` (from 1).
  void fightToWave(int wave) {
    ASSERT_TRUE(fightUntil(240, [&] { return waveShown() == "Wave " + std::to_string(wave); }))
        << "the run did not get to wave " << wave << ": " << waveShown();
  }
  // The pause menu's Quit: a living player dies first, and the run ends as at any death.
  void quitThroughThePauseMenu() {
    tap("Pause", 0.05);
    run(0.3);
    ASSERT_TRUE(shown(std::string(kOverlay) + "/PauseCanvas/PauseMenu"));
    ASSERT_TRUE(click(std::string(kOverlay) + "/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonQuit"));
  }
  void waitForTheCompleteScreen() {
    ASSERT_TRUE(runUntil(4, [&] { return shown(kComplete); })) << "no arena-complete screen";
    run(0.3);
  }
  // Presses OK on each "you unlocked" screen and returns what they named, in order, with the cash
  // the wallet held while each was shown.
  std::vector<std::pair<std::string, int>> clickThroughUnlocks() {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < 5 && runUntil(0.5, [&] { return shown(kUnlocked); }); ++i) {
      out.emplace_back(textOf(std::string(kUnlocked) + "/Box/ItemName"), cash());
      if (i == 0) shot("arena_you_unlocked");
      EXPECT_TRUE(click(std::string(kUnlocked) + "/Box/ButtonOk"));
      run(0.2);
    }
    return out;
  }
  void continueToTheMap() {
    ASSERT_TRUE(click(std::string(kComplete) + "/Box/ButtonContinue"));
    ASSERT_TRUE(runUntil(3, [&] { return sceneName() == "Menu" && shown("/LevelSelect"); })) << "not back on the map";
    run(0.3);
  }
};

// On a new save the Quork Arena's node is red with a lock and its window has no Play; the Desert Arena
// opens. A run there that gets to the fourth wave (index 3) pays the milestone that opens the Quork
// Arena; back on the map its node is open and its Play starts it, in its own scene.
TEST_F(ArenaMenuScenario, TheQuorkArenaOpensWithTheDesertArenasThirdWaveAndBothStartFromTheMap) {
  openMap();
  EXPECT_TRUE(isColour(nodeTint("QuorkArena"), 1, 0, 0)) << "locked: red";
  EXPECT_TRUE(shown(std::string(kArenas) + "/QuorkArena/Lock"));
  EXPECT_TRUE(isColour(nodeTint("DesertArena"), 1, 0.922f, 0.016f)) << "open, never played: yellow";
  shot("arena_map_locked");
  openPanel("QuorkArena");
  EXPECT_EQ(textOf(std::string(kPanel) + "/ArenaName"), "Quork Arena");
  EXPECT_FALSE(shown(std::string(kPanel) + "/ButtonPlay")) << "a locked arena cannot be started";
  EXPECT_FALSE(click(std::string(kPanel) + "/ButtonPlay"));
  EXPECT_TRUE(shown(std::string(kPanel) + "/LockedMessage"));
  EXPECT_EQ(textOf(std::string(kPanel) + "/LockedMessage"), "Reach wave 3 in the Desert Arena to unlock this arena.");
  shot("arena_panel_locked");
  ASSERT_TRUE(click(std::string(kPanel) + "/ButtonClose"));
  run(0.2);
  EXPECT_FALSE(shown(kPanel));
  EXPECT_FALSE(ZRGameHandler::instance->currentArena) << "closing the window drops the chosen record";

  openPanel("DesertArena");
  EXPECT_EQ(textOf(std::string(kPanel) + "/MaxWave"), "Wave Record: 0");
  EXPECT_EQ(textOf(std::string(kPanel) + "/Milestone2/Wave"), "Wave 3");
  EXPECT_EQ(textOf(std::string(kPanel) + "/Milestone2/Desc"), "The Quork Arena");
  EXPECT_EQ(textOf(std::string(kPanel) + "/Milestone2/State"), "Not unlocked");
  shot("arena_panel_desert");
  play("Desert Arena");
  EXPECT_EQ(ZRGameHandler::instance->levelType, ZRGameHandler::LEVELTYPE::ARENA);
  fightToWave(4);
  quitThroughThePauseMenu();
  waitForTheCompleteScreen();
  auto unlocks = clickThroughUnlocks();
  ASSERT_EQ(unlocks.size(), 2u);
  EXPECT_EQ(unlocks[1].first, "The Quork Arena");
  EXPECT_TRUE(save().getValue<bool>(kQuorkFlag));
  continueToTheMap();

  EXPECT_TRUE(isColour(nodeTint("QuorkArena"), 1, 0.922f, 0.016f)) << "open now: yellow";
  EXPECT_FALSE(shown(std::string(kArenas) + "/QuorkArena/Lock"));
  EXPECT_TRUE(isColour(nodeTint("DesertArena"), 0, 1, 0)) << "played: green";
  shot("arena_map_open");
  openPanel("QuorkArena");
  EXPECT_FALSE(shown(std::string(kPanel) + "/LockedMessage"));
  play("Quork Arena");
  EXPECT_EQ(ZRGameHandler::instance->currentArena->arenaName, "Quork Arena");
  EXPECT_EQ(ZRGameHandler::instance->levelType, ZRGameHandler::LEVELTYPE::ARENA);
  ASSERT_TRUE(runUntil(3, [&] { return waveShown() == "Wave 1"; }));
  ASSERT_TRUE(runUntil(8, [&] { return !eng().findGameObjectsWithTag("Enemy").empty(); })) << "no enemy came";
  shot("quork_arena_wave1");
}

// The run's end on the arena-complete screen: the wave reached against the old record, the kills and
// the cash; the new best under "arena" + name + "_maxWave"; the milestones the run passed paid one
// after another, each with its screen. A second run to the same wave pays nothing; a run that dies at
// once keeps the record.
TEST_F(ArenaMenuScenario, TheEndOfARunStoresTheBestWaveAndPaysEachMilestoneOnce) {
  openMap();
  openPanel("DesertArena");
  play("Desert Arena");
  fightToWave(4);
  int kills = ZRGameHandler::instance->currentArena->currentKills;
  int earned = ZRGameHandler::instance->currentArena->cashEarned;
  EXPECT_GT(kills, 0);
  int before = cash();
  quitThroughThePauseMenu();
  waitForTheCompleteScreen();
  shot("arena_complete_first");
  EXPECT_EQ(textOf(std::string(kComplete) + "/Box/WaveReached"), "Wave reached: 3");
  EXPECT_EQ(textOf(std::string(kComplete) + "/Box/OldRecord"), "Old record: 0");
  EXPECT_EQ(textOf(std::string(kComplete) + "/Box/Kills"), "Kills: " + std::to_string(kills));
  EXPECT_EQ(textOf(std::string(kComplete) + "/Box/CashEarned"), "Cash Earned: " + std::to_string(earned) + "$");
  EXPECT_EQ(save().getValue<int>(kBestDesert), 3);
  EXPECT_TRUE(logged("PluginSocial: UpdateLeaderboard leaderboard_highest_desert_arena_wave 3"))
      << "the wave goes to the Desert Arena's leaderboard";
  auto unlocks = clickThroughUnlocks();
  ASSERT_EQ(unlocks.size(), 2u) << "wave 2 and wave 3 were reached for the first time";
  EXPECT_EQ(unlocks[0].first, "250$ cash");
  EXPECT_EQ(unlocks[0].second, before + 250) << "paid as its screen shows";
  EXPECT_EQ(unlocks[1].first, "The Quork Arena");
  EXPECT_EQ(cash(), before + 250) << "the flag milestone pays no money";
  continueToTheMap();
  openPanel("DesertArena");
  EXPECT_EQ(textOf(std::string(kPanel) + "/MaxWave"), "Wave Record: 3");
  EXPECT_EQ(textOf(std::string(kPanel) + "/Milestone1/State"), "Claimed!");
  EXPECT_EQ(textOf(std::string(kPanel) + "/Milestone2/State"), "Claimed!");
  EXPECT_EQ(textOf(std::string(kPanel) + "/Milestone3/State"), "Not unlocked");
  shot("arena_panel_claimed");

  // the same wave again: the record stands, nothing is paid
  play("Desert Arena");
  fightToWave(4);
  before = cash();
  quitThroughThePauseMenu();
  waitForTheCompleteScreen();
  EXPECT_EQ(textOf(std::string(kComplete) + "/Box/WaveReached"), "Wave reached: 3");
  EXPECT_EQ(textOf(std::string(kComplete) + "/Box/OldRecord"), "Old record: 3");
  EXPECT_TRUE(clickThroughUnlocks().empty()) << "a milestone is paid once";
  EXPECT_EQ(cash(), before);
  EXPECT_EQ(save().getValue<int>(kBestDesert), 3);
  continueToTheMap();

  // a player who only stands there dies in the first wave: the complete screen comes all the same
  save().saveValue(std::string(SaveKeys::KEY_ARENA_EXTRA_HP), 0);
  openPanel("DesertArena");
  play("Desert Arena");
  engine::Ref<engine::GameObject> p = player();
  ASSERT_TRUE(runUntil(120, [&] { return !p || hitpoints(p.get()) <= 0; })) << "the enemies never killed the player";
  EXPECT_EQ(get<engine::Animator>(find(kOverlay))->currentStateName(), "DeathArena");
  waitForTheCompleteScreen();
  EXPECT_EQ(textOf(std::string(kComplete) + "/Box/OldRecord"), "Old record: 3");
  EXPECT_TRUE(clickThroughUnlocks().empty());
  EXPECT_EQ(save().getValue<int>(kBestDesert), 3) << "a worse run keeps the record";
  shot("arena_complete_death");
}

// The Quork Arena, opened from the map once its flag is stored, plays its own designer waves in order:
// the first three by parachute, the fourth out of the helicopter; then the fifth starts.
TEST_F(ArenaMenuScenario, TheQuorkArenaPlaysItsDesignersWavesInOrder) {
  const std::vector<std::vector<std::string>> designer = {{"Rifleman", "Knifeman"},
                                                          {"Rifleman", "Shieldman", "Rifleman"},
                                                          {"Knifeman", "Fatman", "Rifleman"},
                                                          {"Grenademan", "Rifleman", "Knifeman", "Rifleman"}};
  openMap(/*quorkOpen=*/true);
  EXPECT_TRUE(isColour(nodeTint("QuorkArena"), 1, 0.922f, 0.016f));
  openPanel("QuorkArena");
  play("Quork Arena");
  ASSERT_NE(Arena::current(), nullptr);
  fightToWave(5);
  for (int w = 0; w < 4; ++w) {
    bool parachute = false, helicopter = false;
    EXPECT_EQ(kindsOfWave(w + 1, &parachute, &helicopter), designer[size_t(w)]) << "wave " << w + 1;
    if (w < 3) EXPECT_TRUE(parachute) << "wave " << w + 1 << " drops by parachute";
    else EXPECT_TRUE(helicopter) << "wave 4 comes out of the helicopter";
  }
  shot("quork_arena_wave5");
  quitThroughThePauseMenu();
  waitForTheCompleteScreen();
  EXPECT_EQ(textOf(std::string(kComplete) + "/Box/WaveReached"), "Wave reached: 4");
  EXPECT_EQ(save().getValue<int>("arenaQuork Arena_maxWave"), 4);
  EXPECT_TRUE(logged("PluginSocial: UpdateLeaderboard leaderboard_highest_quork_arena_wave 4"));
  EXPECT_TRUE(clickThroughUnlocks().empty()) << "its first milestone is at wave 5";
}
