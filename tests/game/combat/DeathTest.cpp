/*
 * Brings objects to their death by damage, by Kill and by a timer, and checks that each death is
 * announced once, credited to the right killer and counted under the object's tag. A fatal
 * ApplyDamage raises DeathEvent and updates the statistics before it returns, but the object is
 * removed only at the end of the frame. In between it is dead yet still reachable, so tests read
 * events and counters at once and step a frame before they expect the Ref to be false.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CombatFixture.h"

namespace {

// Keeps one entry per DeathEvent, so the size of killers is the number of deaths announced. The
// handler captures this, so a log must stay where it was built while connected. The stored
// pointers may outlive their objects and serve for comparison only.
struct DeathLog {
  std::vector<engine::GameObject*> killers;
  engine::ScopedConnection connection;
  explicit DeathLog(Death& d) {
    connection = d.DeathEvent.connect([this](Death*, const DeathEventArgs& a) { killers.push_back(a.killer.get()); });
  }
};

// Five damage on five hitpoints leaves exactly 0, which is already fatal. The second hit finds a
// dead object that is still in the scene; it must neither add a killer nor raise a counter.
TEST_F(CombatTest, ExactlyZeroHitpointsKillsOnceAndCountsTheEnemy) {
  engine::GameObject* o = makeTarget("Enemy", 5);
  engine::Ref<engine::GameObject> alive(o);
  DeathLog log(*o->getComponent<Death>());
  int enemyKilledEvents = 0;
  engine::ScopedConnection c = stats->EnemieKilledEvent.connect([&](Statistik*) { ++enemyKilledEvents; });
  auto* bullet = makeSource("bullet");
  auto* second = makeSource("second bullet");
  o->getComponent<Hitpoints>()->ApplyDamage(5, bullet);
  o->getComponent<Hitpoints>()->ApplyDamage(5, second);  // before the removal takes effect
  ASSERT_EQ(log.killers.size(), 1u);
  EXPECT_EQ(log.killers[0], bullet);
  EXPECT_EQ(stats->EnemiesKilled(), 1);
  EXPECT_EQ(enemyKilledEvents, 1);
  EXPECT_TRUE(alive);  // removal waits for the end of the frame
  advance(1);
  EXPECT_FALSE(alive);
}

// The test subscribes to HitEvent after the object woke, so the death is announced before this
// handler hears of the same hit. It still receives the true remainder, 3 - 4 = -1, not clamped to
// 0.
TEST_F(CombatTest, SubscribersAfterDeathStillSeeTheFatalHit) {
  engine::GameObject* o = makeTarget("Crate", 3);
  auto* hp = o->getComponent<Hitpoints>();
  std::vector<std::string> order;
  engine::ScopedConnection d = o->getComponent<Death>()->DeathEvent.connect(
      [&](Death*, const DeathEventArgs&) { order.push_back("death"); });
  engine::ScopedConnection h = hp->HitEvent.connect([&](Hitpoints*, const HitpointsEventArgs& a) {
    order.push_back("hit " + std::to_string(int(a.currentHitpoints)));
  });
  hp->ApplyDamage(4, makeSource("bullet"));
  EXPECT_EQ(order, (std::vector<std::string>{"death", "hit -1"}));
  EXPECT_EQ(stats->CratesDestroyed(), 1);
}

TEST_F(CombatTest, DeathCountsByTagAndThePlayerCountsNothing) {
  struct Case {
    const char* tag;
    // A pointer to member lets one loop read a different counter for each tag.
    int Statistik::*counter;
  };
  const Case cases[] = {{"Enemy", &Statistik::enemiesKilled},         {"OilBarrel", &Statistik::oilBarrelsDestroyed},
                        {"Generator", &Statistik::generatorsDestroyed}, {"Hostage", &Statistik::hostagesFreed},
                        {"Boss", &Statistik::bossesKilled},             {"Crate", &Statistik::cratesDestroyed},
                        {"Tower", &Statistik::towersDestroyed},         {"Car", &Statistik::vehiclesDestroyed},
                        {"PoliceCar", &Statistik::policeCarsDestroyed}};
  auto total = [&] {
    int sum = 0;
    for (const Case& c : cases) sum += (*stats).*c.counter;
    return sum;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    int before = total();
    makeTarget(c.tag, 1)->getComponent<Death>()->Kill();
    EXPECT_EQ((*stats).*c.counter, 1);
    // The sum over all the counters catches a death that is also booked under a second tag. The
    // check for exactly 1 above relies on each tag standing in the table once and on statistics
    // made new for each test.
    EXPECT_EQ(total(), before + 1);
  }
  int before = total();
  // One damage on one hitpoint is fatal, so the sum stays put although the player really died.
  makeTarget("Player", 1)->getComponent<Hitpoints>()->ApplyDamage(1, makeSource("bullet"));
  EXPECT_EQ(total(), before);
}

TEST_F(CombatTest, TimeToLiveKillsWithItselfAsKillerAndIsCounted) {
  // With 0 hitpoints the helper adds no Hitpoints component, so the timer is the only thing that
  // can end this object.
  engine::GameObject* o = makeTarget("Crate", 0, true, /*timeToLive=*/2);
  engine::Ref<engine::GameObject> alive(o);
  DeathLog log(*o->getComponent<Death>());
  advance(7);  // 1.75 s
  EXPECT_TRUE(log.killers.empty());
  // Two more frames bring the time to 2.25 s, past the 2 s limit.
  advance(2);
  ASSERT_EQ(log.killers.size(), 1u);
  EXPECT_EQ(log.killers[0], o);
  EXPECT_EQ(stats->CratesDestroyed(), 1);
  EXPECT_FALSE(alive);
}

TEST_F(CombatTest, DyingEarlierCancelsTheTimer) {
  engine::GameObject* o = makeTarget("Crate", 1, true, /*timeToLive=*/0.5f);
  engine::Ref<engine::GameObject> alive(o);
  Death* death = o->getComponent<Death>();
  DeathLog log(*death);
  advance(1);  // 0.25 s
  // Without this check, the false after the hit would prove nothing, since it would also hold if
  // no timer had ever started.
  EXPECT_TRUE(death->isInvoking("OnDeathEvent"));
  o->getComponent<Hitpoints>()->ApplyDamage(1, makeSource("bullet"));
  EXPECT_FALSE(death->isInvoking("OnDeathEvent"));
  advance(1);  // 0.5 s: the timer would fall due in this frame, before the removal takes effect
  EXPECT_EQ(log.killers.size(), 1u);
  EXPECT_EQ(stats->CratesDestroyed(), 1);
  EXPECT_FALSE(alive);
}

// Death listens only to the hitpoints on its own object: a fatal hit on a part below it (a child
// with hitpoints of its own) does not end it; Kill does, with the object itself as killer.
TEST_F(CombatTest, WithoutHitpointsDamageCannotKillButKillDoes) {
  engine::GameObject* o = eng.createObject("Enemy");
  o->setTag("Enemy");
  o->setActive(false);
  engine::GameObject* part = makeTarget("Enemy", 2, false);
  part->setParent(o);
  o->addComponent<Death>();
  o->setActive(true);  // the whole tree wakes together
  engine::Ref<engine::GameObject> alive(o);
  DeathLog log(*o->getComponent<Death>());
  part->getComponent<Hitpoints>()->ApplyDamage(5, makeSource("bullet"));
  // 2 - 5 = -3 shows that the damage did land on the part, so the parent's survival is not due to
  // a missed hit.
  EXPECT_LT(part->getComponent<Hitpoints>()->hitpoints, 0);
  advance(4);
  EXPECT_TRUE(log.killers.empty());
  EXPECT_TRUE(alive);
  EXPECT_EQ(stats->EnemiesKilled(), 0);
  o->getComponent<Death>()->Kill();
  ASSERT_EQ(log.killers.size(), 1u);
  EXPECT_EQ(log.killers[0], o);
  advance(1);
  EXPECT_FALSE(alive);
}

// The death sound plays once where the object died, from an object of its own that outlives the
// removed one for the sound's length and no longer.
TEST_F(CombatTest, TheDeathSoundPlaysWhereTheObjectDiedForItsLength) {
  engine::GameObject* o = makeTarget("Enemy", 1);
  o->transform().setPosition({4, 2, 0});
  auto sound = std::make_shared<engine::AudioClip>();
  sound->path = "Sounds/Test/death";
  sound->length = 0.6f;
  o->getComponent<Death>()->deathSound = sound;
  o->getComponent<Hitpoints>()->ApplyDamage(1, makeSource("bullet"));
  // The speaker is found by name straight after the fatal hit, before any frame runs, so it must
  // have been created during ApplyDamage.
  engine::Ref<engine::GameObject> speaker(eng.find("DeathSound"));
  ASSERT_TRUE(speaker);
  EXPECT_EQ(speaker->transform().position(), glm::vec3(4, 2, 0));
  auto* source = speaker->getComponent<engine::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FLOAT_EQ(source->spatialBlend, 0.7f);
  auto deathVoices = [&] {
    int n = 0;
    // The hit sound goes through the same audio system, so a voice counts only if both its clip
    // and its source match. The comparison adds 0 or 1.
    for (auto& v : engine::AudioSystem::instance().voices()) n += v.clip == sound && v.source == "/DeathSound";
    return n;
  };
  EXPECT_EQ(deathVoices(), 1);
  advance(2);  // 0.5 s
  EXPECT_TRUE(speaker);
  // The clip lasts 0.6 s: at 0.5 s it still plays, at 0.75 s speaker and voice are gone. The
  // source pointer may be read only while the speaker exists.
  EXPECT_TRUE(source->isPlaying());
  advance(1);  // 0.75 s
  EXPECT_FALSE(speaker);
  EXPECT_EQ(deathVoices(), 0);
}

}  // namespace
