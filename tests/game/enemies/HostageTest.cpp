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

  hp->ApplyDamage(5, eng->createObject("bullet"));
  EXPECT_EQ(h->parent(), nullptr);
  EXPECT_FALSE(hostage->shouldStray);
  EXPECT_FLOAT_EQ(npc->horizontalMovement, 1);
  EXPECT_EQ(stats->HostagesFreed(), 0);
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
    seconds(0.9f);
    EXPECT_TRUE(named("Spawned(Clone)").empty());
    seconds(3);
    EXPECT_EQ(named("Spawned(Clone)").size(), size_t(amount));
    EXPECT_EQ(s->amountToSpawn, 0);
  }
}

}  // namespace
