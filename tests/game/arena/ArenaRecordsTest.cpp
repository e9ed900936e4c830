// Arena records: the best wave under its key, the milestones a run pays (each once, one kind of reward),
// the leaderboard each arena reports to, and the arena panel of the real menu.
#include <string>
#include <tuple>
#include <vector>

#include "game/GameFixture.h"
#include "arena/ArenaCompletedGUI.h"
#include "arena/ArenaInfo.h"
#include "arena/ArenaInfoHandler.h"
#include "engine/ui/Graphic.h"
#include "menus/ButtonHandler.h"
#include "persistence/SaveKeys.h"

namespace {

// Leaves the coins and the flag name at their defaults, so that money is the only reward such a
// milestone can pay.
ArenaInfo::Unlock cashAt(int wave, int cash) {
  ArenaInfo::Unlock u;
  u.waveAt = wave;
  u.textDesc = std::to_string(cash) + "$";
  u.cash = cash;
  return u;
}

// Puts an arena record on the handler's object and a result screen into the menu scene, so that a
// run's end can be tested without playing one. Leaderboard requests are collected in reports.
class ArenaRecords : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startGame();
    arena = handler()->gameObject()->addComponent<ArenaInfo>();
    // The name matters: it is part of the save key of the best wave and it selects the
    // leaderboard.
    arena->arenaName = "Desert Arena";
    // The three sums differ and no two of them add up to the third, so the change in cash shows
    // which milestones were paid.
    arena->unlock1 = cashAt(5, 100);
    arena->unlock2 = cashAt(10, 200);
    arena->unlock3 = cashAt(20, 400);
    handler()->currentArena = arena;
    screen = eng->createObject("ArenaComplete")->addComponent<ArenaCompletedGUI>();
    // The signal is static and outlives the fixture, while the lambda captures it. The connection
    // is therefore held in a scoped member that ends with the test. Other operations are filtered
    // out, since only leaderboard updates are counted.
    boards = PluginSocial::requests.connect([this](const std::string& op, const std::string& id, int v) {
      if (op == "UpdateLeaderboard") reports.emplace_back(id, v);
    });
  }
  // One run's end: the numbers the arena published, then the screen.
  void endRun(int wave, int kills = 0, int cash = 0) {
    arena->currenWave = wave;
    arena->currentKills = kills;
    arena->cashEarned = cash;
    screen->applyCompleteInfos();
  }
  // The key is written out instead of being built with arenaMaxWaveKey. If the format changed,
  // records already saved would no longer be found, and this makes the tests fail in that case.
  int best() { return store()->getValue<int>("arenaDesert Arena_maxWave"); }

  ArenaInfo* arena = nullptr;
  ArenaCompletedGUI* screen = nullptr;
  std::vector<std::pair<std::string, int>> reports;
  engine::ScopedConnection boards;
};

}  // namespace

TEST(ArenaCompletedGUI, AMilestoneIsDueWhenTheRunPassesItForTheFirstTime) {
  // newRecord, oldRecord, due (milestone at wave 10)
  const std::vector<std::tuple<int, int, bool>> cases = {
      {10, 9, true}, {21, 9, true}, {9, 0, false}, {10, 10, false}, {21, 10, false}, {30, 15, false}, {10, 0, true}};
  ArenaInfo::Unlock u = cashAt(10, 1);
  // A milestone is due when the old record lies below its wave and the new one reaches it: old <
  // 10 <= new. So 10 over 9 pays, 10 over 10 does not, and 21 over 9 pays although it jumps past
  // the wave.
  for (auto [reached, old, due] : cases)
    EXPECT_EQ(ArenaCompletedGUI::shouldNowUnlock(u, reached, old), due) << reached << " over " << old;
}

TEST_F(ArenaRecords, ARunPastTheBestStoresItAndPaysTheNewMilestonesOneAfterAnother) {
  store()->saveValue(SaveKeys::arenaMaxWaveKey("Desert Arena"), 9);
  int cash = SaveKeys::getCash();
  // With an old best of 9 and a run to 21, the milestones at 10 and 20 are due and the one at 5 is
  // not. The 400 earned in the run are only displayed; the balance below rises by the milestone's
  // 200 alone.
  endRun(21, 40, 400);
  EXPECT_EQ(best(), 21);
  EXPECT_EQ(SaveKeys::getCash(), cash + 200) << "the first due milestone (10) is paid with its screen";
  ASSERT_EQ(screen->unlockQueue.size(), 1u);
  EXPECT_EQ(screen->unlockQueue.front().waveAt, 20);
  screen->checkUnlockQueue();
  EXPECT_EQ(SaveKeys::getCash(), cash + 600) << "the next one with the next screen; wave 5 was paid before";
  EXPECT_TRUE(screen->unlockQueue.empty());
  // A call with an empty queue has to leave the balance alone, since nothing is left to pay.
  screen->checkUnlockQueue();
  EXPECT_EQ(SaveKeys::getCash(), cash + 600);
}

TEST_F(ArenaRecords, ARunThatOnlyEqualsTheBestChangesAndPaysNothing) {
  // The first run beats an empty record, so the milestones at 5 and 10 are both due: 100 is paid
  // at once and the 200 waits in the queue.
  endRun(10);
  int cash = SaveKeys::getCash() + 200;  // 5 and 10 were paid; clear the second screen
  screen->checkUnlockQueue();
  ASSERT_EQ(SaveKeys::getCash(), cash);
  endRun(10);
  EXPECT_EQ(best(), 10);
  EXPECT_TRUE(screen->unlockQueue.empty());
  EXPECT_EQ(SaveKeys::getCash(), cash);
  endRun(3);
  EXPECT_EQ(best(), 10) << "a worse run keeps the record";
}

TEST_F(ArenaRecords, TheScreenSaysWhatTheRunReached) {
  auto* wave = eng->createObject("t1")->addComponent<engine::Text>();
  auto* old = eng->createObject("t2")->addComponent<engine::Text>();
  auto* kills = eng->createObject("t3")->addComponent<engine::Text>();
  auto* cash = eng->createObject("t4")->addComponent<engine::Text>();
  // Only this test attaches the text fields. In the others they stay unset, so the screen has to
  // work without them.
  screen->textWaveReached = wave;
  screen->textOldRecord = old;
  screen->textKills = kills;
  screen->cashEarned = cash;
  store()->saveValue(SaveKeys::arenaMaxWaveKey("Desert Arena"), 2);
  // The run beats the old best of 2, yet the screen has to show 2 as the old record, so that value
  // must be read before the new one is stored. Wave 4 lies below the first milestone, which keeps
  // payments out of this test.
  endRun(4, 17, 85);
  EXPECT_EQ(wave->text, "Wave reached: 4");
  EXPECT_EQ(old->text, "Old record: 2");
  EXPECT_EQ(kills->text, "Kills: 17");
  EXPECT_EQ(cash->text, "Cash Earned: 85$");
}

TEST_F(ArenaRecords, AMilestonePaysOneKindOfRewardCashFirst) {
  struct Case {
    int cash, coins;
    std::string flag;
    int wantCash, wantCoins;
    bool wantFlag;
  };
  const std::vector<Case> cases = {
      {50, 7, "someFlag", 50, 0, false}, {0, 7, "someFlag", 0, 7, false}, {0, 0, "someFlag", 0, 0, true}, {0, 0, "", 0, 0, false}};
  for (const Case& c : cases) {
    // The store is shared by the rows. Without the reset, the flag set by the third row would
    // still be true in the fourth, which expects false.
    store()->saveValue(std::string("someFlag"), false);
    int cash = SaveKeys::getCash(), coins = SaveKeys::getQuorkCoins();
    ArenaInfo::Unlock u;
    u.cash = c.cash;
    u.quorkCoins = c.coins;
    u.saveDataString = c.flag;
    // The rewards are tried in the order cash, coins, flag, and the first one present ends the
    // search: 50 cash with 7 coins and a flag pays just the 50. With neither money nor a flag name
    // nothing is paid.
    u.doUnlock();
    EXPECT_EQ(SaveKeys::getCash() - cash, c.wantCash);
    EXPECT_EQ(SaveKeys::getQuorkCoins() - coins, c.wantCoins);
    EXPECT_EQ(store()->getValue<bool>("someFlag"), c.wantFlag);
  }
}

TEST_F(ArenaRecords, EachArenaReportsToItsOwnLeaderboardAndNoOtherNameReports) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Desert Arena", "leaderboard_highest_desert_arena_wave"},
      {"Quork Arena", "leaderboard_highest_quork_arena_wave"},
      {"Playground", ""}};
  for (auto& [name, board] : cases) {
    reports.clear();
    arena->arenaName = name;
    // The best wave is stored per arena name, so 7 is a new record in each row. That way the
    // missing report for the last name comes from the name and not from a run that failed to beat
    // the best.
    endRun(7);
    if (board.empty()) {
      EXPECT_TRUE(reports.empty()) << name;
    } else {
      ASSERT_EQ(reports.size(), 1u) << name;
      EXPECT_EQ(reports[0], std::make_pair(board, 7));
    }
  }
}

// The panel of the real menu, opened from the arena nodes of the world map.
class ArenaPanel : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startGame();
    // The search includes inactive objects, because the level selection has to be switched on
    // before its nodes can be used.
    for (engine::GameObject* o : eng->allObjects(true))
      if (o->path() == "/LevelSelect") o->setActive(true);
    frames();
  }
  engine::GameObject* node(const std::string& name) { return eng->find("/LevelSelect/Worldmap/Content/Arenas/" + name); }
  // A failed assertion only leaves this helper, not the calling test, so the checks after a
  // missing node still run and may report follow-up failures.
  void select(const std::string& name) {
    engine::GameObject* n = node(name);
    ASSERT_NE(n, nullptr) << name;
    n->getComponent<ButtonHandler>()->setArenaHightlighted(0);
    frames();
  }
  engine::Text* text(const std::string& path) {
    engine::GameObject* o = eng->find("/LevelSelect/ArenaInfoWindow/" + path);
    return o ? o->getComponent<engine::Text>() : nullptr;
  }
  // Counts an object as shown only if its parents are active too; a missing object counts as not
  // shown.
  bool shown(const std::string& path) {
    engine::GameObject* o = eng->find("/LevelSelect/ArenaInfoWindow/" + path);
    return o && o->activeInHierarchy();
  }
};

TEST_F(ArenaPanel, TheRecordTravelsWithTheGameHandlerAndThePanelShowsTheMilestones) {
  store()->saveValue(SaveKeys::arenaMaxWaveKey("Desert Arena"), 2);
  select("DesertArena");
  ArenaInfo* current = handler()->currentArena.get();
  ASSERT_NE(current, nullptr);
  // The record has to sit on the handler's object, which survives scene loads; one left on the map
  // node would end with the menu.
  EXPECT_EQ(current->gameObject(), handler()->gameObject());
  EXPECT_EQ(current->arenaName, "Desert Arena");
  EXPECT_EQ(current->unlock2.saveDataString, "quorkArenaUnlocked");
  EXPECT_EQ(text("ArenaName")->text, "Desert Arena");
  EXPECT_EQ(text("MaxWave")->text, "Wave Record: 2");
  EXPECT_EQ(text("Milestone1/Wave")->text, "Wave 2");
  // The record of 2 equals the milestone's wave, and reaching the wave is enough for it to count
  // as claimed.
  EXPECT_EQ(text("Milestone1/State")->text, "Claimed!");
  EXPECT_EQ(text("Milestone1/State")->color, engine::Color::rgba(0, 1, 0, 1));
  EXPECT_EQ(text("Milestone2/State")->text, "Not unlocked");
  EXPECT_EQ(text("Milestone2/State")->color, engine::Color::rgba(1, 0, 0, 1));
  EXPECT_TRUE(shown("ButtonPlay"));
  // choosing again keeps one record on the handler
  select("QuorkArena");
  EXPECT_EQ(handler()->gameObject()->getComponents<ArenaInfo>().size(), 1u);
  EXPECT_EQ(handler()->currentArena->arenaName, "Quork Arena");
  // Leaving the node removes the component and clears the reference, so no choice made earlier is
  // carried into a later start.
  node("QuorkArena")->getComponent<ButtonHandler>()->unhighlightArena();
  EXPECT_TRUE(handler()->gameObject()->getComponents<ArenaInfo>().empty());
  EXPECT_FALSE(handler()->currentArena);
}

TEST_F(ArenaPanel, TheQuorkArenaStaysLockedUntilItsFlagIsStored) {
  select("QuorkArena");
  EXPECT_FALSE(shown("ButtonPlay"));
  EXPECT_TRUE(shown("LockedMessage"));
  EXPECT_EQ(text("LockedMessage")->text, "Reach wave 3 in the Desert Arena to unlock this arena.");
  // This is the flag named by the second milestone of the Desert Arena. The panel is filled when a
  // node is chosen, so the node has to be selected again before the change shows.
  store()->saveValue(std::string("quorkArenaUnlocked"), true);
  select("QuorkArena");
  EXPECT_TRUE(shown("ButtonPlay"));
  EXPECT_FALSE(shown("LockedMessage"));
}
