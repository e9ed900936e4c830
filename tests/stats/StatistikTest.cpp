/*
 * Checks the level statistics: counter setters that notify listeners and test the level's
 * objectives, totals added to the save, requests sent to the social plugin, and the texts of the
 * statistics screen. The fixture starts a game, keeps its Statistik and records the plugin's
 * requests in the order they come. A test then raises counters, through the setters when the check
 * pass matters or by writing the fields when only the sums do. AddLevelValues carries those
 * counters into the saved totals and sends the reports, and OnLevelStart sets them back to zero,
 * so the order of the two calls decides what is counted.
 */
#include <cmath>
#include <map>

#include "game/GameFixture.h"
#include "game/LevelInfo.h"
#include "game/Objective.h"
#include "stats/Statistik.h"
#include "stats/StatsticsUIHandler.h"

using LT = ZRGameHandler::LEVELTYPE;

namespace {

// Completes when the level's enemies reach a target, and notes what it saw when it was tested.
class KillCountObjective : public Objective {
  QUORK_COMPONENT(KillCountObjective)
 public:
  int target = 2;
  int tested = 0;
  int killEventsSeen = 0;
  int* killEvents = nullptr;
  void checkCompletion() override {
    // Counted ahead of the completion guard, so a pass is noted even when the objective is already
    // complete.
    ++tested;
    // Copied during the pass: a listener that ran earlier has already raised the number, one that
    // runs later would leave it a step behind.
    killEventsSeen = killEvents ? *killEvents : 0;
    Statistik* st = ZRGameHandler::instance->statistikObject.get();
    if (!complete && st->enemiesKilled >= target) {
      // Set before the base call, and the guard above then keeps a later pass from completing the
      // objective a second time.
      complete = true;
      Objective::checkCompletion();
    }
  }
};

class TestText : public engine::Component {
  QUORK_COMPONENT(TestText)
 public:
  std::string text;
  template <class D>
  static void describe(D& d) {
    d.field("text", &TestText::text);
  }
};

// One emission of PluginSocial::requests. It is filled by position, so the order op, id, value has
// to match the braces in SetUp.
struct Request {
  std::string op, id;
  int value;
};

}  // namespace

class StatistikTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startGame();
    // Can only be fetched once startGame has run, since it comes from the running game's handler.
    st = handler()->statistikObject.get();
    requestsConnection = PluginSocial::requests.connect([this](const std::string& op, const std::string& id, int value) {
      requests.push_back({op, id, value});
    });
  }
  // A level record with a kill objective, carried over from the menu, and the level loaded.
  KillCountObjective* startLevelWithKillObjective() {
    engine::GameObject* node = eng->createObject("Level TestLevel");
    auto* level = node->addComponent<LevelInfo>();
    auto* objective = node->addComponent<KillCountObjective>();
    // Runs after the objective has been added to the same node, so that there is one to collect.
    level->collectObjectives();
    // The node has to outlive the scene change in enter: the handler's current level and the
    // returned pointer both refer to it.
    eng->dontDestroyOnLoad(node);
    handler()->currentLevel = level;
    enter("TestLevel", LT::LEVEL);
    return objective;
  }
  int requested(const std::string& op, const std::string& id) const {
    int n = 0;
    for (auto& r : requests) n += r.op == op && r.id == id;
    return n;
  }
  int reportedValue(const std::string& board) const {
    // The first matching report wins, and -1 means there was none. A test that reports several
    // times has to clear requests in between to read the newest value.
    for (auto& r : requests)
      if (r.op == "UpdateLeaderboard" && r.id == board) return r.value;
    return -1;
  }
  Statistik* st = nullptr;
  std::vector<Request> requests;
  // Declared after requests and therefore destroyed before it, so the vector is still there while
  // the connection to the lambda that fills it goes away.
  engine::ScopedConnection requestsConnection;
};

TEST_F(StatistikTest, EnemyKillRaisesItsEventBeforeTheObjectivesAreTested) {
  KillCountObjective* objective = startLevelWithKillObjective();
  int kills = 0;
  auto c = st->EnemieKilledEvent.connect([&](Statistik*) { ++kills; });
  objective->killEvents = &kills;
  int levelsBefore = st->totalLevelsCompleted();

  // The setter takes the new count, not an increment, hence the getter plus one. The first kill
  // gives 1, below the target of 2; the second reaches it.
  st->EnemiesKilled(st->EnemiesKilled() + 1);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(objective->tested, 1);
  EXPECT_EQ(objective->killEventsSeen, 1);
  EXPECT_FALSE(objective->complete);

  st->EnemiesKilled(st->EnemiesKilled() + 1);
  EXPECT_TRUE(objective->complete);
  EXPECT_EQ(st->totalLevelsCompleted(), levelsBefore + 1) << "the completed level counts at once";
  // The listener writes to the local kills, so it is taken off before that variable goes out of
  // scope.
  c.disconnect();
}

TEST_F(StatistikTest, EveryCounterSetterRunsTheCheckPassButOnlyWithALevel) {
  // No current level (menu, arenas): a pass does nothing.
  st->CratesDestroyed(3);
  EXPECT_EQ(st->cratesDestroyed, 3);

  KillCountObjective* objective = startLevelWithKillObjective();
  using Setter = void (*)(Statistik&);
  // Lambdas without captures convert to plain function pointers, which lets setters with different
  // argument types share one map. EnemiesKilled is left out, so the objective stays below its
  // target throughout.
  const std::map<std::string, Setter> setters = {
      {"OilBarrelsDestroyed", [](Statistik& s) { s.OilBarrelsDestroyed(1); }},
      {"CratesDestroyed", [](Statistik& s) { s.CratesDestroyed(1); }},
      {"HostagesFreed", [](Statistik& s) { s.HostagesFreed(1); }},
      {"GeneratorsDestroyed", [](Statistik& s) { s.GeneratorsDestroyed(1); }},
      {"VehiclesDestroyed", [](Statistik& s) { s.VehiclesDestroyed(1); }},
      {"PolicecarsDestroyed", [](Statistik& s) { s.PolicecarsDestroyed(1); }},
      {"TowersDestroyed", [](Statistik& s) { s.TowersDestroyed(1); }},
      {"CashCollected", [](Statistik& s) { s.CashCollected(1); }},
      {"BossesKilled", [](Statistik& s) { s.BossesKilled(1); }},
      {"HiddenFound", [](Statistik& s) { s.HiddenFound(1); }},
      {"FellInWater", [](Statistik& s) { s.FellInWater(true); }},
      {"DamageTaken", [](Statistik& s) { s.DamageTaken(1); }},
  };
  for (auto& [name, set] : setters) {
    // Read afresh for each setter, because the passes add up on one objective and entering the
    // level may have its own share.
    int before = objective->tested;
    set(*st);
    EXPECT_EQ(objective->tested, before + 1) << name;
  }
}

TEST_F(StatistikTest, LevelStartClearsTheCountersAndTheTotalsGrowWhenTheLevelIsLeft) {
  startLevelWithKillObjective();
  // The fields are written directly, with a different number in each, so a total fed from the
  // wrong counter shows up.
  st->enemiesKilled = 1;  // the objective would complete the level at two
  st->oilBarrelsDestroyed = 2;
  st->cratesDestroyed = 3;
  st->hostagesFreed = 4;
  st->generatorsDestroyed = 5;
  st->cashCollected = 6;
  st->bossesKilled = 7;
  st->hiddenFound = 8;
  st->towersDestroyed = 9;
  st->vehiclesDestroyed = 10;
  st->policeCarsDestroyed = 11;
  st->damageTaken = 2.5f;
  frames(60);
  float timer = st->levelTimer;
  EXPECT_NEAR(timer, 1.0f, 1e-3);
  // Totals already in the save are built upon: 100 enemies plus 1 for each of the two calls below
  // gives 102, and damage 1.25 + 2.5 + 2.5 gives 6.25.
  store()->saveValue(Statistik::statTotalEnemies, 100);
  store()->saveValue(Statistik::statDamageTaken, 1.25f);

  st->AddLevelValues();
  st->AddLevelValues();  // a restarted level adds its values each time
  EXPECT_EQ(st->totalEnemiesKilled(), 102);
  EXPECT_EQ(st->totalOilBarrelsDestroyed(), 4);
  EXPECT_EQ(st->totalCratesDestroyed(), 6);
  EXPECT_EQ(st->totalHostagesFreed(), 8);
  EXPECT_EQ(st->totalGeneratorsDestroyed(), 10);
  EXPECT_EQ(st->totalCashCollected(), 12);
  EXPECT_EQ(st->totalBossesKilled(), 14);
  EXPECT_EQ(st->totalHidden(), 16);
  EXPECT_EQ(st->totalTowersDestroyed(), 18);
  EXPECT_FLOAT_EQ(st->totalDamageTaken(), 6.25f);
  EXPECT_FLOAT_EQ(st->totalTimePlayed(), 2 * timer);
  EXPECT_EQ(st->totalLevelsCompleted(), 0) << "only a completed level counts";
  // Exact equality holds here because adding the same float twice to zero is a plain doubling,
  // with no rounding.
  EXPECT_EQ(store()->getValue<float>(Statistik::statTotalTime), 2 * timer) << "stored as a float";

  st->OnLevelStart();
  for (int v : {st->enemiesKilled, st->oilBarrelsDestroyed, st->cratesDestroyed, st->hostagesFreed,
                st->generatorsDestroyed, st->vehiclesDestroyed, st->policeCarsDestroyed, st->towersDestroyed,
                st->cashCollected, st->bossesKilled, st->hiddenFound})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(st->damageTaken, 0);
  EXPECT_EQ(st->levelTimer, 0);
  EXPECT_FALSE(st->fellInWater);
}

TEST_F(StatistikTest, CashTotalsUnlockTheMoneyAchievements) {
  struct Case {
    int total;
    bool poorMan, middleClass, entrepreneur;
  };
  const Case cases[] = {{499, false, false, false},
                        {500, true, false, false},
                        {49999, true, false, false},
                        {50000, true, true, false},
                        {250000, true, true, true}};
  for (const Case& c : cases) {
    // Without this, reportedValue would return the first case's 499 for the later ones. It also
    // shows that an unlock is requested again on a later pass, as 500 and 49999 each ask for the
    // first achievement.
    requests.clear();
    store()->saveValue(Statistik::statTotalCashCollected, c.total);
    // Empties the level's cash counter, so AddLevelValues adds nothing and the total stays exactly
    // on the case's figure, such as 499 just below the threshold and 500 on it.
    st->OnLevelStart();
    st->AddLevelValues();
    EXPECT_EQ(requested("unlockAchievement", PluginSocial::achievementPoorMan.id), c.poorMan ? 1 : 0) << c.total;
    EXPECT_EQ(requested("unlockAchievement", PluginSocial::achievementMiddleClass.id), c.middleClass ? 1 : 0) << c.total;
    EXPECT_EQ(requested("unlockAchievement", PluginSocial::achievementEntrepreneur.id), c.entrepreneur ? 1 : 0)
        << c.total;
    EXPECT_EQ(reportedValue(PluginSocial::leaderBoardCash), c.total);
  }
}

TEST_F(StatistikTest, ReportsTheLevelToAchievementsAndTheTotalsToLeaderboards) {
  store()->saveValue(Statistik::statDamageTaken, 12.4f);
  store()->saveValue(Statistik::statTotalEnemies, 99995);
  // Comes before the counters are set, as it would wipe them. The saved totals are left alone:
  // 99995 + 5 reaches the 100000 reported below.
  st->OnLevelStart();
  st->enemiesKilled = 5;
  st->cratesDestroyed = 2;
  st->oilBarrelsDestroyed = 3;
  st->damageTaken = 0.5f;
  st->AddLevelValues();
  EXPECT_EQ(reportedValue(PluginSocial::leaderBoardDamage), 12) << "12.9 is reported truncated";
  EXPECT_EQ(reportedValue(PluginSocial::leaderBoardEnemies), 100000);
  EXPECT_EQ(requested("unlockAchievement", PluginSocial::achievementMassacre.id), 1);
  std::vector<std::pair<std::string, int>> increments;
  for (auto& r : requests)
    if (r.op == "incrementAchievement") increments.emplace_back(r.id, r.value);
  // Increments carry the level's own amounts, 5 kills and not the total of 100000, and one counter
  // feeds several achievements. The comparison also fixes their order and admits no further
  // increments.
  EXPECT_EQ(increments, (std::vector<std::pair<std::string, int>>{
                            {PluginSocial::achievementKiller.id, 5},
                            {PluginSocial::achievementHitman.id, 5},
                            {PluginSocial::achievementBloodbath.id, 5},
                            {PluginSocial::achievementCrateDestroyer.id, 2},
                            {PluginSocial::achievementCrateGenocide.id, 2},
                            {PluginSocial::achievementOilSpill.id, 3},
                            {PluginSocial::achievementOilRig.id, 3},
                            {PluginSocial::achievementRefinery.id, 3}}));
}

TEST(StatsticsFormat, PlaytimeAndDamageTexts) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Seconds are rounded, so 59.6 becomes a full minute, and days appear only from 86400 on: 93784
  // is 1 day, 2 hours, 3 minutes and 4 seconds. Negative and NaN times read as zero.
  const Case cases[] = {{3725.4f, "01:02:05"}, {0, "00:00:00"}, {59.6f, "00:01:00"}, {86399, "23:59:59"},
                        {86400, "1.00:00:00"}, {93784, "1.02:03:04"}, {-3, "00:00:00"}, {NAN, "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(StatsticsUIHandler::formatPlaytime(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(StatsticsUIHandler::formatDamage(12.9f), "12.9");
  EXPECT_EQ(StatsticsUIHandler::formatDamage(0), "0");
  EXPECT_EQ(StatsticsUIHandler::formatDamage(250), "250");
}

TEST_F(StatistikTest, TheStatisticsScreenShowsTheTotalsWhenEnabled) {
  store()->saveValue(Statistik::statTotalEnemies, 42);
  store()->saveValue(Statistik::statLevelsCompleted, 3);
  store()->saveValue(Statistik::statDamageTaken, 12.9f);
  store()->saveValue(Statistik::statTotalTime, 3725.4f);
  engine::GameObject* screen = eng->createObject("Statistics");
  // Kept inactive while the text objects are wired up, so that switching it on below finds the
  // handler's fields already set.
  screen->setActive(false);
  auto textObject = [&](const char* name) {
    engine::GameObject* o = eng->createObject(name, screen);
    o->addComponent<TestText>();
    return o;
  };
  auto* ui = screen->addComponent<StatsticsUIHandler>();
  ui->enemiesKilled = textObject("Enemies");
  ui->levelsCompleted = textObject("Levels");
  ui->damageTaken = textObject("Damage");
  ui->totalPlaytime = textObject("Time");
  ui->oilbarresDestroyed = textObject("Oil");
  screen->setActive(true);
  auto text = [](const engine::Ref<engine::GameObject>& o) { return o->getComponent<TestText>()->text; };
  EXPECT_EQ(text(ui->enemiesKilled), "42");
  EXPECT_EQ(text(ui->levelsCompleted), "3");
  EXPECT_EQ(text(ui->damageTaken), "12.9");
  EXPECT_EQ(text(ui->totalPlaytime), "01:02:05");
  // No oil barrel total was saved in this test, and the missing value shows as 0 rather than as an
  // empty text.
  EXPECT_EQ(text(ui->oilbarresDestroyed), "0");
}
