/*
 * Tests the hostage, its cage and the entity spawner on objects built in code, so that times and
 * amounts are known exactly. The cage test follows one hostage from captivity through release to
 * its disappearance and the statistics count. The spawner tests check when copies appear, how many
 * there are and which way they face. Objects whose fields matter at start-up are kept inactive
 * until those fields are set.
 */
#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "enemies/Hostage.h"
#include "enemies/HostageCage.h"
#include "enemies/EntitySpawner.h"

namespace {

class HostageTest : public EnemyTest {};

TEST_F(HostageTest, BreakingTheCageFreesTheHostageWhoRunsOffAndIsCounted) {
  player({-20, 0});
  auto* cage = eng->createObject("Cage");
  cage->setActive(false);
  auto* hp = cage->addComponent<Hitpoints>();
  hp->hitpoints = hp->maxHitpoints = 3;
  cage->addComponent<Death>();
  cage->addComponent<HostageCage>();
  auto* h = eng->createObject("Hostage", cage);
  h->setTag("Hostage");
  auto* npc = h->addComponent<ZRNpcController>();
  h->addComponent<Death>()->setEnabled(false);
  auto* hostage = h->addComponent<Hostage>();
  hostage->escapeTime = 1;
  hostage->escapeDirection = 1;
  cage->setActive(true);
  engine::Ref<engine::GameObject> alive(h);
  frames(30);
  // Never on screen, it does not shuffle.
  EXPECT_FALSE(hostage->visible);
  EXPECT_TRUE(hostage->shouldStray);
  EXPECT_EQ(npc->horizontalMovement, 0.0f);

  // 5 damage exceeds the cage's 3 hitpoints. No frame runs before the next checks, so the hostage
  // must be detached and running by the time this call returns, while the freed count still waits
  // for the escape.
  hp->ApplyDamage(5, eng->createObject("bullet"));
  EXPECT_EQ(h->parent(), nullptr);
  EXPECT_FALSE(hostage->shouldStray);
  EXPECT_FLOAT_EQ(npc->horizontalMovement, 1);
  EXPECT_EQ(stats->HostagesFreed(), 0);
  // 0.9 s is 45 frames and the next 0.2 s another 10, which brackets the escape time of 1 s: still
  // there at 0.9 s, gone and counted by 1.1 s.
  seconds(0.9f);
  EXPECT_TRUE(alive);
  seconds(0.2f);
  EXPECT_FALSE(alive);
  EXPECT_EQ(stats->HostagesFreed(), 1);
}

TEST_F(HostageTest, ASpawnerReleasesItsCopiesOneIntervalApartAndNoneWhenEmpty) {
  for (int amount : {0, 3}) {
    SCOPED_TRACE(amount);
    reset();
    auto t = templateOf("Spawned");
    auto* o = eng->createObject("Spawner");
    o->setActive(false);
    auto* s = o->addComponent<EntitySpawner>();
    s->objectToSpawn = t;
    s->timeIntervall = 1;
    s->amountToSpawn = amount;
    o->setActive(true);
    // With an interval of 1 s nothing may appear by 0.9 s. By 3.9 s three intervals have passed,
    // enough for all three copies, and the amount has counted down to 0. An amount that starts at
    // 0 means none, not endless.
    seconds(0.9f);
    EXPECT_TRUE(named("Spawned(Clone)").empty());
    seconds(3);
    EXPECT_EQ(named("Spawned(Clone)").size(), size_t(amount));
    EXPECT_EQ(s->amountToSpawn, 0);
  }
}

// A character comes out turned toward the player, its controller and its AI facing the player's side;
// anything else comes out unrotated wherever the player is.
TEST_F(HostageTest, ASpawnerReleasesACharacterFacingThePlayerAndAnythingElseUnrotated) {
  struct Case {
    const char* what;
    bool character;
    float playerX;
    bool left;
  } cases[] = {
      {"a character, player on the left", true, -6, true},
      {"a character, player on the right", true, 6, false},
      {"a crate, player on the left", false, -6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    player({c.playerX, 0});
    auto t = templateOf("Spawned", [&](engine::GameObject* o) {
      if (c.character) walkerParts(o);
    });
    auto* o = eng->createObject("Spawner");
    auto* s = o->addComponent<EntitySpawner>();
    s->objectToSpawn = t;
    // spawnOne is called directly and no frame runs, so the interval and the amount play no part
    // here.
    engine::GameObject* copy = s->spawnOne();
    ASSERT_NE(copy, nullptr);
    // Half a turn about the vertical axis takes (1, 0, 0) to (-1, 0, 0), so the sign of x alone
    // tells whether the copy was turned.
    glm::vec3 forward = copy->transform().rotation() * glm::vec3(1, 0, 0);
    EXPECT_EQ(forward.x < 0, c.left) << "turned half about the vertical axis";
    if (c.character) {
      EXPECT_EQ(copy->getComponent<ZRNpcController>()->left, c.left);
      EXPECT_EQ(copy->getComponent<Ai>()->left, c.left);
    }
  }
}

}  // namespace
