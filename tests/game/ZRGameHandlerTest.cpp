/*
 * Runs the real game inside GameFixture: a test loads the menu, enters other scenes through
 * enter(), steps frames and then reads the handler, the save store, the audio voices and the ad
 * and sign-in counters. The handler lives in the persistent scene, so one test can follow it from
 * the menu into a level and back. A test whose start-up has to see a saved option calls openMenu,
 * writes to the store and only then runs frames. Tests with a table of start-up cases call
 * TearDown and SetUp themselves to get a new game for each row. LevelFlowTest adds a level record
 * with objectives and collects the handler's events in order.
 */
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "engine/content/Content.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/window/Application.h"
#include "game/LevelInfo.h"
#include "game/Objective.h"
#include "persistence/SaveKeys.h"
#include "player/ZRPlayerController.h"
#include "stats/Statistik.h"

using LT = ZRGameHandler::LEVELTYPE;

namespace {

// The names come in the order of the scene's root list, so comparing the result with a vector
// checks the order of the roots as well as their presence.
std::vector<std::string> rootNames(const engine::Scene* scene) {
  std::vector<std::string> names;
  for (auto& r : scene->roots) names.push_back(r->name());
  return names;
}

}  // namespace

TEST_F(GameFixture, MenuStartUpSetsUpTheLongLivedObjects) {
  // The window loop paces itself and keeps the screen awake by the engine's application settings.
  engine::Application::setTargetFrameRate(0);
  // Both settings start at values other than the expected ones (0 against 60, false against true),
  // so the checks below pass only if start-up really sets them.
  engine::Application::setNeverSleep(false);
  startGame();
  ZRGameHandler* h = handler();
  ASSERT_NE(h, nullptr);
  ASSERT_NE(store(), nullptr);
  EXPECT_EQ(h->levelType, LT::MENU);
  EXPECT_NE(h->statistikObject, nullptr);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_TRUE(engine::Application::neverSleep());
  // The exact comparison also fails when an extra object becomes persistent, so a new long-lived
  // root has to be added here in its place.
  EXPECT_EQ(rootNames(eng->persistentScene()),
            (std::vector<std::string>{"SaveData", "ImpactHandler", "MainUIHandler", "LoadoutInfos", "GameHandler",
                                      "PluginManager"}));
  auto dump = nlohmann::json::parse(engine::dumpJson(*eng));
  EXPECT_EQ(dump["gameHandler"]["levelType"], "MENU");
  auto music = sounding("Sounds/Music/loadout");
  // An assertion rather than an expectation, because the next check dereferences the result.
  ASSERT_TRUE(music) << "the first scene's music starts with the handler";
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(dump["gameHandler"]["music"]["clip"], "Sounds/Music/loadout");
}

TEST_F(GameFixture, MusicOffAtStartUpPlaysNoTrack) {
  openMenu();
  // The option is stored as "off": true under this key means no music. It is written before the
  // first frames so that it is in place when the track would start.
  store()->saveValue(SaveKeys::KEY_OPTIONS_MUSIC, true);
  frames();
  EXPECT_TRUE(engine::AudioSystem::instance().voices().empty());
  enter("TestLevel", LT::LEVEL);
  EXPECT_TRUE(engine::AudioSystem::instance().voices().empty());
}

// The menu scene holds its own handler and store, so loading it again brings second ones. The
// first pair has to win, because it carries the state of the running game and other objects point
// to it.
TEST_F(GameFixture, ASecondMenuLoadKeepsTheFirstHandlerAndDestroysTheCopies) {
  startGame();
  ZRGameHandler* first = handler();
  ZRSaveData* firstStore = store();
  enter("Menu", LT::MENU);
  frames();
  EXPECT_EQ(handler(), first);
  EXPECT_EQ(store(), firstStore);
  int handlers = 0;
  // Counts over all objects instead of asking handler(), which would not reveal a copy still
  // living beside the first. Each comparison adds 0 or 1.
  for (engine::GameObject* o : eng->allObjects()) handlers += o->getComponent<ZRGameHandler>() != nullptr;
  EXPECT_EQ(handlers, 1);
  EXPECT_EQ(eng->find("GameHandler"), first->gameObject());
}

TEST_F(GameFixture, ZoomIsClampedAndSetsTheCameraSize) {
  startGame();
  struct Case {
    float value, stored, cameraSize;
  };
  // The amount is limited to 0..2 and the camera size is 5.5 plus the stored amount: 1.25 gives
  // 6.75, and 3 is stored as 2 and gives 7.5. NaN needs its own row because it compares false with
  // both limits, so a plain range check would let it through to the camera; it has to end as 0.
  const Case cases[] = {{3, 2, 7.5f}, {-1, 0, 5.5f}, {2, 2, 7.5f}, {0, 0, 5.5f}, {1.25f, 1.25f, 6.75f},
                        {std::numeric_limits<float>::quiet_NaN(), 0, 5.5f}};
  for (const Case& c : cases) {
    handler()->ZoomAmount(c.value);
    EXPECT_FLOAT_EQ(handler()->ZoomAmount(), c.stored) << c.value;
    EXPECT_FLOAT_EQ(eng->mainCamera()->orthographicSize, c.cameraSize) << c.value;
  }
}

TEST_F(GameFixture, WorldColoursFollowTheWorldId) {
  startGame();
  ZRGameHandler* h = handler();
  const engine::Color white = engine::Color::rgba(1, 1, 1, 1);
  struct Case {
    int world;
    engine::Color plain, alt;
  };
  // Ids 2 and 3 share the warehouse colours, and an id outside 0..6 gives white for both variants
  // instead of a neighbour's colour.
  const Case cases[] = {{0, h->colorDesert, h->colorDesertButton},       {1, h->colorJungle, h->colorJungleButton},
                        {2, h->colorWarehouse, h->colorWarehouseButton}, {3, h->colorWarehouse, h->colorWarehouseButton},
                        {4, h->colorCity, h->colorCityButton},           {5, h->colorSpecial, h->colorSpecialButton},
                        {6, h->colorLegacy, h->colorLegacyButton},       {7, white, white},
                        {-1, white, white}};
  // If the two desert colours were equal, the first row could not tell whether the flag of
  // getCurrentWorldColor has any effect.
  EXPECT_FALSE(h->colorDesert == h->colorDesertButton) << "the menu content configures distinct colours";
  for (const Case& c : cases) {
    // The world is set directly with no frame in between, so the colour has to be worked out from
    // the current id at the time of the call.
    h->currentWorld = c.world;
    EXPECT_EQ(h->getCurrentWorldColor(false), c.plain) << c.world;
    EXPECT_EQ(h->getCurrentWorldColor(true), c.alt) << c.world;
  }
}

TEST_F(GameFixture, DifficultyIsAtLeastOneAndOneInArenas) {
  struct Case {
    bool present;
    float stored, expected;
  };
  const Case cases[] = {{false, 0, 1}, {true, 0.5f, 1}, {true, 0, 1}, {true, 3, 3}};
  for (const Case& c : cases) {
    // The difficulty is read at start-up, so each row needs a new game. The framework's own SetUp
    // and TearDown still run around the whole test, which keeps the calls paired.
    TearDown();
    SetUp();
    openMenu();
    // The first row leaves the key unwritten and so covers a new player's save; the others cover
    // stored values below 1, which are raised to 1, and one above it, which is kept.
    if (c.present) store()->saveValue(SaveKeys::KEY_GLOBAL_DIFFICULTY, c.stored);
    frames();
    EXPECT_FLOAT_EQ(handler()->globalDifficulty, c.expected) << c.stored;
  }
  // The last case stored 3: an arena runs at 1, the next menu load restores 3.
  enter("TestLevel", LT::ARENA);
  // Only the handler's value drops to 1. The stored 3 has to stay untouched, otherwise the menu
  // load at the end could not bring it back.
  EXPECT_FLOAT_EQ(handler()->globalDifficulty, 1);
  enter("TestLevel", LT::LEVEL);
  EXPECT_FLOAT_EQ(handler()->globalDifficulty, 1) << "a level load does not read the difficulty back";
  enter("Menu", LT::MENU);
  EXPECT_FLOAT_EQ(handler()->globalDifficulty, 3);
}

TEST_F(GameFixture, FreeChestSeedIsRepairedUpTo9999) {
  struct Case {
    bool present;
    int stored;
    bool replaced;
  };
  // The limit lies between 9999, which is replaced, and 10000, which is kept. A missing key and a
  // negative number count as too small as well.
  const Case cases[] = {{false, 0, true}, {true, 9999, true}, {true, -5, true}, {true, 10000, false},
                        {true, 123456789, false}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    openMenu();
    if (c.present) store()->saveValue(SaveKeys::KEY_OPEN_FREE_PAST_KEY, c.stored);
    frames();
    int seed = store()->getValue<int>(SaveKeys::KEY_OPEN_FREE_PAST_KEY);
    // The last two rows expect the message to be absent after three rows that logged it, so the
    // log must not carry over from one game to the next.
    EXPECT_EQ(logged("no new past key found.. generating new one"), c.replaced) << c.stored;
    if (c.replaced) {
      // A generated seed has nine digits and lies well above the limit, so the next start keeps it
      // instead of generating another.
      EXPECT_GE(seed, 100000000) << c.stored;
      EXPECT_LT(seed, 999999999) << c.stored;
    } else {
      EXPECT_EQ(seed, c.stored);
    }
  }
}

TEST_F(GameFixture, LoadingALevelFromTheMenuSpawnsThePlayerAtTheStartPosition) {
  startGame();
  ZRGameHandler* h = handler();
  // Leftovers of an earlier run: modifier 4, multiplier 2 and input switched off. The level start
  // has to bring them back to 0, 1 and on.
  h->PLAYERDAMAGE_MODIFIER = 4;
  h->PLAYERDAMAGE_MULTIPLIER = 2;
  ZRInput::enabled = false;
  std::vector<ZRPlayerController*> spawned;
  bool refsSetBeforeEvent = false;
  // The listener records whether the handler's player references were already set while the event
  // was running. Looking afterwards could not show the order, and a listener that reaches the
  // player through the handler depends on it.
  auto c = h->onPlayerSpawned.connect([&](ZRPlayerController* p) {
    spawned.push_back(p);
    refsSetBeforeEvent = h->player.get() == p && h->playerHP && h->playerMovementComponent;
  });
  enter("TestLevel", LT::LEVEL);

  ASSERT_EQ(handler(), h) << "the handler survives the scene load";
  ASSERT_EQ(spawned.size(), 1u);
  ASSERT_NE(spawned[0], nullptr);
  EXPECT_TRUE(refsSetBeforeEvent);
  engine::GameObject* player = spawned[0]->gameObject();
  engine::GameObject* start = eng->findWithTag("StartPosition");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(player->transform().position(), start->transform().position());
  // The player belongs to the level's scene and not to the persistent one, which is why it
  // disappears when the menu is loaded further down.
  EXPECT_EQ(player->scene(), eng->activeScene());
  EXPECT_EQ(player->name(), "Player(Clone)");
  EXPECT_FLOAT_EQ(h->PLAYERDAMAGE_MODIFIER, 0);
  EXPECT_FLOAT_EQ(h->PLAYERDAMAGE_MULTIPLIER, 1);
  EXPECT_TRUE(ZRInput::enabled);
  ASSERT_TRUE(h->tmpGuiIngameObject);
  ASSERT_TRUE(h->tmpGuiRest);
  EXPECT_GE(h->tmpGuiRest->childCount(), 6) << "six canvases first; the overlay may hold more after them";
  for (int i = 0; i < 6; ++i) {
    auto* canvas = h->tmpGuiRest->child(i)->getComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr) << i;
    EXPECT_EQ(canvas->worldCamera.get(), eng->mainCamera()) << "overlay canvas " << i << " renders with the level camera";
  }
  // Only a range is checked for the height of the display copy: anything from 0 to 5 is accepted.
  float lift = h->tmpGuiIngameObject->transform().position().y;
  EXPECT_GE(lift, 0);
  EXPECT_LE(lift, 5);
  EXPECT_EQ(admob()->interstitialsLoaded, 1);
  auto music = sounding("Sounds/Music/track1");
  ASSERT_TRUE(music) << "the level track plays from the handler's object";
  EXPECT_TRUE(music->loop);
  EXPECT_GT(music->volume, 0);
  EXPECT_TRUE(h->cameraFollow) << "taken from the level's camera";

  // The statistics timer runs outside the menu, from the level start.
  frames(30);
  // 30 frames at 60 a second make 0.5 s. The tolerance takes up the rounding of 30 added frame
  // times.
  EXPECT_NEAR(h->statistikObject->levelTimer, 30.0f / 60.0f, 1e-3);

  // Leaving for the menu: the level's objects end with the scene, the references test as absent.
  enter("Menu", LT::MENU);
  // The handler outlives the level, so it still holds these references. They have to read as false
  // once their objects are destroyed, because later code tests them before use.
  EXPECT_FALSE(h->player);
  EXPECT_FALSE(h->tmpGuiIngameObject);
  EXPECT_TRUE(sounding("Sounds/Music/loadout"));
  EXPECT_FALSE(sounding("Sounds/Music/track1")) << "one track at a time";
  EXPECT_FLOAT_EQ(eng->mainCamera()->orthographicSize, 5.5f);
  // The value is compared with itself ten frames later and not with 0, since the menu stops the
  // timer but need not reset it.
  float timer = h->statistikObject->levelTimer;
  frames(10);
  EXPECT_FLOAT_EQ(h->statistikObject->levelTimer, timer) << "no timer in the menu";
}

TEST_F(GameFixture, WarehouseWorldPlaysItsTrackOnceAndMutedMusicStaysOff) {
  startGame();
  // The world id picks the track at the level load, so it has to be set before enter(). World 2
  // gets a track that does not loop, unlike the menu and the default level track.
  handler()->currentWorld = 2;
  enter("TestLevel", LT::LEVEL);
  auto music = sounding("Sounds/Music/warehouse");
  ASSERT_TRUE(music);
  EXPECT_FALSE(music->loop);
  EXPECT_FALSE(sounding("Sounds/Music/loadout"));

  // Stored while the level's track may still be playing; the check comes after the next scene
  // load, which has to start no new track and leave no old one running.
  store()->saveValue(SaveKeys::KEY_OPTIONS_MUSIC, true);
  enter("Menu", LT::MENU);
  EXPECT_TRUE(engine::AudioSystem::instance().voices().empty()) << "no music with the music option off";
}

TEST_F(GameFixture, SoundOffSilencesEverySoundFromStartUp) {
  openMenu();
  // The sound option is stored as "off", like the music option, while true for power saving means
  // that it is on.
  store()->saveValue(SaveKeys::KEY_OPTIONS_SOUND, true);
  store()->saveValue(SaveKeys::KEY_OPTIONS_POWERSAVE, true);
  frames();
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
  EXPECT_TRUE(handler()->powersaveMode);
  // No frame runs between this call and the check, so the setter itself has to pass the new value
  // on to the handler.
  SaveKeys::setOptionsPowersave(false);
  EXPECT_FALSE(handler()->powersaveMode);
  // the music and the lose sound still play, unheard
  enter("TestLevel", LT::LEVEL);
  handler()->PlayLooseSound();
  EXPECT_TRUE(sounding("Sounds/Player/lose"));
  // Here sounding() finds a voice whatever its loudness, while heard() leaves out what the zero
  // listener volume silences. The streamed text is evaluated only when the check fails, so front()
  // is not called on an empty list.
  EXPECT_TRUE(heard().empty()) << heard().front().clip;
}

TEST_F(GameFixture, TheLoseSoundStopsTheMusicAndPlaysOnItsSource) {
  startGame();
  enter("TestLevel", LT::LEVEL);
  ASSERT_TRUE(sounding("Sounds/Music/track1"));
  // No frame runs before the checks: the track has to be gone and the lose sound playing as soon
  // as the call returns. It plays once, although the track before it was looping on the same
  // source.
  handler()->PlayLooseSound();
  EXPECT_FALSE(sounding("Sounds/Music/track1"));
  auto lose = sounding("Sounds/Player/lose");
  ASSERT_TRUE(lose) << "the menu scene names a lose sound that exists";
  EXPECT_FALSE(lose->loop);
  EXPECT_GT(lose->volume, 0);
}

TEST_F(GameFixture, ALevelWithoutStartPositionLogsInsteadOfSpawning) {
  startGame();
  int raised = 0;
  // Counts every raise whatever its argument, so an event sent with a null player would fail the
  // test too.
  auto c = handler()->onPlayerSpawned.connect([&](ZRPlayerController*) { ++raised; });
  enter("Sandbox", LT::LEVEL);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(handler()->player);
  EXPECT_TRUE(logged("no object tagged \"StartPosition\" in scene 'Sandbox': the player is not spawned"));
}

// A level record carried over from the menu, as the level panel leaves it, with three objectives.
class LevelFlowTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startGame();
    engine::GameObject* node = eng->createObject("Level TestLevel");
    level = node->addComponent<LevelInfo>();
    level->levelName = "TestLevel";
    node->addComponent<Objective>();
    node->addComponent<Objective>();
    node->addComponent<Objective>();
    // Has to follow the three addComponent calls, as it fills mainObjective and the side
    // objectives from the components found on the record.
    level->collectObjectives();
    // Without this the record would end with the menu scene on the first enter(), and the raw
    // level pointer used by the tests would dangle.
    eng->dontDestroyOnLoad(node);
    handler()->currentLevel = level;
    // Objectives are told apart by comparing with the record's main objective, so anything else is
    // logged as a side objective. Both listeners write to one list, which keeps the order between
    // the two events visible.
    objectiveConnection = handler()->onObjectiveCompleted.connect([this](Objective* o) {
      events.push_back(o == level->mainObjective.get() ? "main objective" : "side objective");
    });
    levelConnection = handler()->onLevelCompleted.connect([this] { events.push_back("level"); });
  }
  // The listeners capture this fixture and read level, so they are cut off before the game is
  // taken down; an event raised during the shutdown then finds nobody listening.
  void TearDown() override {
    objectiveConnection.disconnect();
    levelConnection.disconnect();
    GameFixture::TearDown();
  }
  // Setting the flag raises nothing by itself; checkCompletion is what notices it and leads to the
  // handler's events.
  void completeObjective(Objective* o) {
    o->complete = true;
    o->checkCompletion();
  }
  LevelInfo* level = nullptr;
  std::vector<std::string> events;
  engine::ScopedConnection objectiveConnection, levelConnection;
};

TEST_F(LevelFlowTest, MainObjectiveRaisesObjectiveThenLevelAndClosesTheHud) {
  enter("TestLevel", LT::LEVEL);
  // A reference of the test's own, so that the end of the display object can be seen even if the
  // handler clears its field.
  engine::Ref<engine::GameObject> hud = handler()->tmpGuiIngameObject;
  ASSERT_TRUE(hud);
  int before = handler()->statistikObject->totalLevelsCompleted();
  completeObjective(level->mainObjective.get());
  // The order counts: listeners learn of the objective first and of the finished level second.
  EXPECT_EQ(events, (std::vector<std::string>{"main objective", "level"}));
  EXPECT_FALSE(ZRInput::enabled);
  EXPECT_EQ(handler()->statistikObject->totalLevelsCompleted(), before + 1);
  // The display is checked only after a frame has run, as its removal need not be finished when
  // the objective completes.
  frames();
  EXPECT_FALSE(hud) << "the heads-up display copy is gone";
}

TEST_F(LevelFlowTest, InAnArenaTheMainObjectiveDoesNotCompleteALevel) {
  enter("TestLevel", LT::ARENA);
  // The objective event is still raised in an arena, but there is no level event and the input
  // stays on, so the run can go on.
  completeObjective(level->mainObjective.get());
  EXPECT_EQ(events, (std::vector<std::string>{"main objective"}));
  EXPECT_TRUE(ZRInput::enabled);
}

TEST_F(LevelFlowTest, SideObjectivesAreSilentInLegacyLevels) {
  enter("TestLevel", LT::LEVEL);
  completeObjective(level->sideObjective1.get());
  EXPECT_EQ(events, (std::vector<std::string>{"side objective"}));
  events.clear();
  // World 6 is the legacy world. The second side objective is used here because the first was
  // completed above and could stay silent for that reason alone.
  level->worldID = 6;
  completeObjective(level->sideObjective2.get());
  EXPECT_TRUE(events.empty());
}

TEST_F(LevelFlowTest, LevelStartResetsTheObjectivesToTheirStartState) {
  // Both flags are prepared against the expected outcome: the main objective is already complete
  // and has to be reset, and the side objective has a start state of true and has to become
  // complete. The start copies defaultStartState and does not simply clear everything.
  level->mainObjective->complete = true;
  level->sideObjective1->defaultStartState = true;
  enter("TestLevel", LT::LEVEL);
  EXPECT_FALSE(level->mainObjective->complete);
  EXPECT_TRUE(level->sideObjective1->complete);
}

TEST_F(GameFixture, InterstitialOnlyAboveTheThresholdAndNeverRightAfterACloudLoad) {
  startGame();
  admob()->levelsTilAds = 10;
  struct Case {
    int levelsCompleted;
    bool cloudLoad;
    bool shown;
  };
  // The threshold itself is not enough: with 10 set, 10 completed levels show nothing and 11 show
  // one advert. The last row repeats the second after a cloud load, to prove that the load
  // suppresses a single menu visit and not the later ones.
  const Case cases[] = {{10, false, false}, {11, false, true}, {11, true, false}, {11, false, true}};
  for (const Case& c : cases) {
    store()->saveValue(Statistik::statLevelsCompleted, c.levelsCompleted);
    handler()->cloudSaveLoaded = c.cloudLoad;
    // All rows run in one game and the counter keeps growing, so each row looks at the difference.
    int before = admob()->interstitialsShown;
    // The log is shared by the rows too. Without clearing it, the cloud message of the third row
    // would still be found in the fourth.
    engine::Log::clear();
    enter("Menu", LT::MENU);
    EXPECT_EQ(admob()->interstitialsShown - before, c.shown ? 1 : 0) << c.levelsCompleted << " " << c.cloudLoad;
    EXPECT_FALSE(handler()->cloudSaveLoaded);
    EXPECT_EQ(logged("Cloudsave geladen zeige keine Werbung"), c.cloudLoad);
  }
}

TEST_F(GameFixture, AutomaticSignInIsScheduledOncePerRun) {
  struct Case {
    const char* name;
    bool tutorialDoneAtStart;  // the plug-in manager sees it when it starts
    bool autoLoginDisabled;
    int logins;
  };
  const Case cases[] = {{"scheduled by the plug-in manager", true, false, 1},
                        {"scheduled by the first menu reload", false, false, 1},
                        {"switched off", true, true, 0}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    openMenu();
    // Written before the first frames, so that the plug-in manager already finds it when it
    // starts.
    store()->saveValue(SaveKeys::KEY_AUTOLOGINDISABLED, c.autoLoginDisabled);
    if (c.tutorialDoneAtStart) store()->saveValue(SaveKeys::KEY_FIRST_TIME_OPEN, true);
    frames();
    // For the second row this is the first time the key is set. The manager has started without
    // it, so scheduling the sign-in falls to the menu load that follows.
    store()->saveValue(SaveKeys::KEY_FIRST_TIME_OPEN, true);
    enter("Menu", LT::MENU);
    enter("TestLevel", LT::LEVEL);
    enter("Menu", LT::MENU);
    // 240 frames are 4 s, enough for the delay to run out. The menu has been loaded twice by now
    // and is loaded once more below, so a sign-in scheduled per visit would be counted more than
    // once.
    frames(4 * 60);  // the sign-in follows 3 s after it was scheduled
    enter("Menu", LT::MENU);
    frames(4 * 60);
    auto* social = ZRPluginManager::instance->pluginSocial.get();
    EXPECT_EQ(social->loginRequests, c.logins) << c.name;
    // The flag ends true exactly in the rows where a sign-in was scheduled; with automatic sign-in
    // switched off it stays false through all the menu loads.
    EXPECT_EQ(handler()->firstMenu, c.logins > 0) << c.name;
  }
}

TEST_F(GameFixture, ALevelSceneOpenedDirectlyStillGetsItsPlayer) {
  // A handler that is not configured for the menu spawns the player before its first frame.
  eng->loadSceneNow("TestLevel");
  // Store and handler would normally come along from the menu scene. Here they are built by hand,
  // the store first, in the same order as among the persistent roots.
  engine::GameObject* storeObject = eng->createObject("SaveData");
  storeObject->addComponent<ZRSaveData>();
  engine::GameObject* handlerObject = eng->createObject("GameHandler");
  auto* h = handlerObject->addComponent<ZRGameHandler>();
  // Set before any frame runs, since the handler decides by this field whether it has to spawn a
  // player itself. The character template is needed as well, because no menu has configured one.
  h->levelType = LT::LEVEL;
  h->currentSelectedCharacter = eng->loadTemplate("Player/PlaceholderPlayer");
  frames();
  ASSERT_TRUE(h->player);
  EXPECT_FALSE(h->tmpGuiIngameObject) << "none of the other level-start steps run";
}
