// What playing the levels through showed, kept as scenario runs: a player who drops into a minecart
// canyon from its far side climbs out on that side again; a player who has gone on past Jungle1's tree
// house or into Desert1's second pool can go back to a hostage left behind, so Desert1's oil barrels
// beyond its second pool can all be destroyed before the hostage ends the level.
#include <string>

#include "Scenario.h"
#include "game/ZRGameHandler.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRCharacterMovement.h"
#include "stats/Statistik.h"

namespace {

class LevelPlaytestScenario : public Scenario {
 protected:
};

// Desert2 and Jungle3 cross a canyon (x 60 to 112, its floor ten units down) by minecart. The player
// rides across, then walks back off the far edge into the canyon: holding toward the far side, jumping
// where it is stopped, it climbs the canyon's far wall and comes to stand on the far side's ground.
TEST_F(LevelPlaytestScenario, AfterFallingIntoTheMinecartCanyonFromItsFarSideThePlayerGetsOutOnThatSide) {
  constexpr float kFarEdge = 112, kFloor = -10;
  for (const char* level : {"Desert2", "Jungle3"}) {
    SCOPED_TRACE(level);
    openAt(level, 56, 0);
    get<Hitpoints>(player())->invincible = true;
    axis("Horizontal", 1);
    ASSERT_TRUE(runUntil(3, [&] { return movement()->isOnPath; })) << "boards the parked minecart";
    axis("Horizontal", 0);
    ASSERT_TRUE(runUntil(15, [&] { return !movement()->isOnPath; })) << "the ride ends";
    ASSERT_GT(px(), kFarEdge) << "on the far side";
    // back to the left, over the edge and down to the canyon's floor
    axis("Horizontal", -1);
    ASSERT_TRUE(runUntil(4, [&] { return position(player()).y < kFloor + 0.5f && standing(); }))
        << "down in the canyon; at " << px() << ", " << position(player()).y;
    axis("Horizontal", 0);
    ASSERT_LT(px(), kFarEdge);
    // out again on the far side
    float highest = kFloor;
    bool climbing = false;
    bool out = walkTo(kFarEdge + 6, 40, [&] {
      if (px() > kFarEdge - 2) highest = std::max(highest, position(player()).y);
      if (!climbing && movement()->physicsState == ZRCharacterMovement::PHYS_STATE::PHYS_Ladder) {
        climbing = true;
        shot(std::string(level) + "-climbing");
      }
    });
    shot(std::string(level) + "-far-side");
    EXPECT_GT(highest, -0.5f) << "climbed the far wall up to the ground's height";
    ASSERT_TRUE(out) << "stopped at " << px() << ", " << position(player()).y;
    EXPECT_NEAR(position(player()).y, 0, 0.1f) << "stands on the far side's ground";
  }
}

// Jungle1's trail is barred by a stone wall under the tree house (x 57 to 59, 4.5 high); the way on is up
// the ladder at x 50 and over the tree house (x 50.6 to 64, its floor at 5). A player who went on that
// way and came down at its far end, leaving the first hostage's cage (x 33) shut, goes back: up to the
// tree house's far end, holding jump, then left along it and down to the trail, jumping where it is
// stopped. It comes to the cage, whose hostage it must free to finish the level.
TEST_F(LevelPlaytestScenario, Jungle1APlayerPastTheTreeHouseGetsBackToTheFirstHostage) {
  constexpr float kFarEnd = 64, kFloor = 5, kWall = 57, kCage = 33;
  openAt("Jungle1", 61, 0);
  get<Hitpoints>(player())->invincible = true;
  ASSERT_NE(find("/HostageCage1"), nullptr) << "the first cage is still shut";
  walkTo(kFarEnd + 1, 5);
  hold("Jump");
  bool up = runUntil(5, [&] { return position(player()).y > kFloor; });
  shot("Jungle1-tree-house-far-end");
  axis("Horizontal", -1);
  bool on = up && runUntil(3, [&] { return standing() && position(player()).y > kFloor - 0.1f; });
  release("Jump");
  axis("Horizontal", 0);
  ASSERT_TRUE(on) << "up on the tree house; at " << px() << ", " << position(player()).y;
  EXPECT_LT(px(), kFarEnd);
  bool back = walkTo(kCage + 3, 40);
  ASSERT_TRUE(back) << "stopped at " << px() << ", " << position(player()).y;
  EXPECT_LT(px(), kWall) << "past the wall";
  EXPECT_NEAR(position(player()).y, 0, 0.1f) << "on the trail by the cage";
  EXPECT_NE(find("/HostageCage1"), nullptr) << "the cage is there to be shot open";
}

// Desert1's plateau (x 180 to 200, 4.5 high) drops into the second pool (its floor at -3). A player who
// went on into the pool without freeing the hostage of the cage at x 108 goes back, walking left,
// jumping where it is stopped and shooting the enemies on the way: it climbs out of the pool onto the
// plateau and gets down its steps to the cage, whose hostage it must free to finish the level.
TEST_F(LevelPlaytestScenario, Desert1APlayerInTheSecondPoolGetsBackToTheHostage) {
  constexpr float kPlateauTop = 4.5f, kPlateauEdge = 200, kCage = 108;
  openAt("Desert1", 204, -3);
  get<Hitpoints>(player())->invincible = true;
  ASSERT_LT(position(player()).y, -2.5f) << "at the bottom of the pool";
  ASSERT_NE(find("/HostageCage"), nullptr) << "the cage is still shut";
  bool onThePlateau = false;
  auto shootingOnTheWay = [&] {
    glm::vec2 p = position(player());
    if (p.x < kPlateauEdge - 1 && p.y > kPlateauTop - 0.1f) onThePlateau = true;
    hold("Fire1", p.x > kCage + 20);  // not at the cage
  };
  bool back = walkTo(kCage + 4, 50, shootingOnTheWay);
  release("Fire1");
  EXPECT_TRUE(onThePlateau) << "climbed out of the pool onto the plateau";
  ASSERT_TRUE(back) << "stopped at " << px() << ", " << position(player()).y;
  EXPECT_NEAR(position(player()).y, 0, 0.1f) << "on the ground by the cage";
  EXPECT_NE(find("/HostageCage"), nullptr) << "the cage is there to be shot open";
}

// Desert1 from the map: its main objective frees the hostage (x 108), its side objective destroys all
// six oil barrels, two of which (x 240, 276) lie beyond the plateau and its pool. A player after both
// stars runs to the far wall shooting, leaving the cage shut, then comes back and shoots the cage open:
// the level completes with every barrel destroyed and the barrels' objective done. The seed rolls the
// power-ups on the way (a shot that splits or flies farther can reach the cage from afar); the scripted
// player comes through with most seeds, and with this one.
TEST_F(LevelPlaytestScenario, Desert1EveryOilBarrelIsDestroyedBeforeTheHostageIsFreed) {
  constexpr float kCage = 108, kFarWall = 300;
  constexpr uint64_t kSeed = 1;
  open("Menu", kSeed);
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.3);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(0.3);
  ASSERT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
  run(1.0);
  ASSERT_NE(player(), nullptr);
  engine::Ref<LevelInfo> record = ZRGameHandler::instance->currentLevel;
  ASSERT_TRUE(record && record->sideObjective1);
  int completions = 0;
  engine::ScopedConnection c = ZRGameHandler::instance->onLevelCompleted.connect([&] { ++completions; });
  get<Hitpoints>(player())->invincible = true;
  const Statistik& stats = *ZRGameHandler::instance->statistikObject;
  // the trigger worked while the gun points away from the cage, or the cage is out of its reach
  int frame = 0;
  auto shooting = [&] {
    auto* ctl = get<ZRCharacterController>(player());
    float ahead = ctl && ctl->left ? -1.0f : 1.0f;
    bool cageInLine = (kCage - px()) * ahead > -1 && std::fabs(kCage - px()) < 16;
    hold("Fire1", !cageInLine && (++frame / 3) % 2 == 0);
  };
  for (float x = 20; x < kFarWall; x += 20)
    ASSERT_TRUE(walkTo(std::min(x, kFarWall - 2), 40, shooting)) << "on the way out; at " << px() << ", " << position(player()).y;
  // back, still shooting: a barrel shoved along and jumped over on the way out goes now
  for (float x = kFarWall - 20; x > kCage + 5; x -= 20)
    ASSERT_TRUE(walkTo(x, 40, shooting)) << "on the way back; at " << px() << ", " << position(player()).y;
  ASSERT_TRUE(walkTo(kCage + 5, 10, shooting)) << "by the cage; at " << px() << ", " << position(player()).y;
  release("Fire1");
  std::string standing;
  for (engine::GameObject* o : eng().findGameObjectsWithTag("OilBarrel"))
    standing += " " + o->name() + "@" + std::to_string(int(position(o).x));
  EXPECT_EQ(stats.oilBarrelsDestroyed, 6) << "every barrel; standing:" << standing;
  ASSERT_NE(find("/HostageCage"), nullptr) << "the cage is still shut";
  EXPECT_EQ(completions, 0);
  face(false);
  engine::Ref<engine::GameObject> cage = find("/HostageCage");
  bool open = runUntil(5, [&] {
    hold("Fire1", (++frame / 3) % 2 == 0);
    return !cage;
  });
  release("Fire1");
  ASSERT_TRUE(open) << "at " << px() << " the cage has " << hitpoints(cage.get());
  ASSERT_TRUE(runUntil(15, [&] { return stats.hostagesFreed > 0; })) << "the hostage gets away";
  ASSERT_TRUE(runUntil(2, [&] { return completions > 0; })) << "the hostage completes the level";
  EXPECT_TRUE(record->isSideObjective1Complete()) << "the barrels' objective is done";
}

}  // namespace
