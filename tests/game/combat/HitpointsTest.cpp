/*
 * Drives Hitpoints components through healing, damage, poison and loss of breath and reads the
 * results straight from their fields. Targets and damage sources come from the CombatTest helpers,
 * while HitLog, the damage statistic and the audio system's voices show the side effects of a hit.
 * Direct hits are checked right after the call, with no frame in between. Poison and breath need
 * time: advance moves a quarter of a second per step by default, so four steps make one second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CombatFixture.h"

namespace {

// The handler captures this, so a log must stay where it was constructed; a copy would leave the
// handler writing into the old object. The connection is declared last and therefore destroyed
// first, before the vectors the handler appends to.
struct HitLog {
  std::vector<float> hitpoints;
  std::vector<engine::GameObject*> sources;
  engine::ScopedConnection connection;
  explicit HitLog(Hitpoints& h) {
    connection = h.HitEvent.connect([this](Hitpoints*, const HitpointsEventArgs& a) {
      hitpoints.push_back(a.currentHitpoints);
      sources.push_back(a.source.get());
    });
  }
};

TEST_F(CombatTest, MaximumIsTheStartingValueAndHealsStopThere) {
  auto* hp = makeTarget("Enemy", 10)->getComponent<Hitpoints>();
  EXPECT_FLOAT_EQ(hp->maxHitpoints, 10);
  // Writing the field directly leaves maxHitpoints at 10, so 9 + 3 = 12 is cut back to 10.
  hp->hitpoints = 9;
  hp->ApplyHeal(3, nullptr);
  EXPECT_FLOAT_EQ(hp->hitpoints, 10);
  hp->hitpoints = 12;  // raised above the maximum by someone else
  // The cap applies to the result and not just to the amount healed: 12 + 1 comes out as 10, so
  // this heal lowers the value.
  hp->ApplyHeal(1, nullptr);
  EXPECT_FLOAT_EQ(hp->hitpoints, 10);
}

TEST_F(CombatTest, InvincibleIgnoresTheHitButThePlayersDamageTakenStillGrows) {
  auto* hp = makeTarget("Player", 10)->getComponent<Hitpoints>();
  HitLog log(*hp);
  hp->invincible = true;
  // The 4 points reach DamageTaken although the hitpoints stay at 10, so the counting must not sit
  // behind the invincibility check.
  hp->ApplyDamage(4, makeSource("bullet"));
  EXPECT_FLOAT_EQ(hp->hitpoints, 10);
  EXPECT_TRUE(log.hitpoints.empty());
  EXPECT_FLOAT_EQ(stats->DamageTaken(), 4);
  EXPECT_TRUE(engine::AudioSystem::instance().voices().empty()) << "an ignored hit is silent";
}

TEST_F(CombatTest, NextHitImmuneSpendsOneHitRaisesTheEventAndPlaysNoSound) {
  auto* hp = makeTarget("Enemy", 10)->getComponent<Hitpoints>();
  HitLog log(*hp);
  hp->nextHitImmune = true;
  auto* bullet = makeSource("bullet");
  hp->ApplyDamage(3, bullet);
  EXPECT_FLOAT_EQ(hp->hitpoints, 10);
  EXPECT_FALSE(hp->nextHitImmune);
  EXPECT_TRUE(engine::AudioSystem::instance().voices().empty());
  // Unlike an invincible target, this one still tells its listeners about the hit, with the
  // unchanged 10 as current hitpoints. The size is asserted because the next lines index the
  // vectors.
  ASSERT_EQ(log.hitpoints.size(), 1u);
  EXPECT_FLOAT_EQ(log.hitpoints[0], 10);
  EXPECT_EQ(log.sources[0], bullet);
  hp->ApplyDamage(3, bullet);  // the flag protected one hit only
  EXPECT_FLOAT_EQ(hp->hitpoints, 7);
  auto voices = engine::AudioSystem::instance().voices();
  // One voice after two hits: the sound belongs to the second hit, as the list was still empty
  // after the first.
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip, hitSound);
  EXPECT_EQ(voices[0].source, "/EnemyObject");
  EXPECT_FLOAT_EQ(voices[0].volume, 1);
}

TEST_F(CombatTest, BarbedWireByNamePrefixAgainstImmuneAndOrdinaryTargets) {
  struct Case {
    const char* sourceName;
    bool ignoredByImmune;
  };
  // The match is on the start of the name: "barbedwireLong" counts as wire, while "old barbedwire"
  // contains the word further on and does not. The clone suffixes stand for copies made at run
  // time, with and without a space.
  const Case cases[] = {{"barbedwire", true},
                        {"barbedwire(Clone)", true},
                        {"barbedwire (Clone)", true},
                        {"barbedwireLong", true},
                        {"spikes", false},
                        {"old barbedwire", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sourceName);
    auto* source = makeSource(c.sourceName);
    // Fresh targets in each round keep the rows independent; an unprotected one goes from 10 to 8.
    auto* immune = makeTarget("Player", 10)->getComponent<Hitpoints>();
    immune->barbedWireImmune = true;
    HitLog log(*immune);
    immune->ApplyDamage(2, source);
    EXPECT_FLOAT_EQ(immune->hitpoints, c.ignoredByImmune ? 10 : 8);
    EXPECT_EQ(log.hitpoints.size(), c.ignoredByImmune ? 0u : 1u);
    // Without the immunity flag the source's name makes no difference, so each row costs the full
    // 2 points.
    auto* ordinary = makeTarget("Player", 10)->getComponent<Hitpoints>();
    ordinary->ApplyDamage(2, source);
    EXPECT_FLOAT_EQ(ordinary->hitpoints, 8);
  }
}

TEST_F(CombatTest, ArmourScalesOnlyThePlayersDamageAndStatisticsCountTheRawAmount) {
  // The hook is set before the player is built, because armor is expected to hold its value of 10
  // as soon as makeTarget returns.
  Hitpoints::playerResistance = [](engine::GameObject&) { return 10.0f; };
  auto* player = makeTarget("Player", 100)->getComponent<Hitpoints>();
  EXPECT_FLOAT_EQ(player->armor, 10);
  // With 10 armour a hit of 10 costs 8 points, 100 to 92, while the statistic takes the full 10
  // from before the reduction.
  player->ApplyDamage(10, makeSource("bullet"));
  EXPECT_FLOAT_EQ(player->hitpoints, 92);
  EXPECT_FLOAT_EQ(stats->DamageTaken(), 10);

  auto* enemy = makeTarget("Enemy", 100)->getComponent<Hitpoints>();
  EXPECT_FLOAT_EQ(enemy->armor, 0);
  enemy->armor = 10;  // whatever it holds, an enemy is not protected
  enemy->ApplyDamage(10, makeSource("bullet"));
  EXPECT_FLOAT_EQ(enemy->hitpoints, 90);
  // Still the 10 from the player's hit: damage to an enemy is not added to this statistic.
  EXPECT_FLOAT_EQ(stats->DamageTaken(), 10);
}

TEST_F(CombatTest, TwoHitsInOneFrameBothCount) {
  auto* hp = makeTarget("Enemy", 10)->getComponent<Hitpoints>();
  auto* bullet = makeSource("bullet");
  // No time passes between the two calls. A lock that allowed one hit per frame would leave 7 here
  // instead of 10 - 3 - 3 = 4.
  hp->ApplyDamage(3, bullet);
  hp->ApplyDamage(3, bullet);
  EXPECT_FLOAT_EQ(hp->hitpoints, 4);
}

TEST_F(CombatTest, SecondPoisonChangesNeitherDamageNorInterval) {
  auto* hp = makeTarget("Enemy", 100, /*withDeath=*/false)->getComponent<Hitpoints>();
  hp->applyPoison(2, 1);
  EXPECT_FLOAT_EQ(hp->hitpoints, 98);  // the first tick lands at once
  EXPECT_TRUE(hp->POISONCOROUTINERUNNING);
  // Ignored as a whole while the first poison runs. Had it taken over the interval, a tick would
  // fall within the next 0.75 s; had it taken over the damage, the tick at 1 s would cost 10
  // instead of 2.
  hp->applyPoison(10, 0.25f);
  EXPECT_FLOAT_EQ(hp->hitpoints, 98);
  advance(3);  // 0.75 s
  EXPECT_FLOAT_EQ(hp->hitpoints, 98);
  advance(2);  // 1.25 s
  EXPECT_FLOAT_EQ(hp->hitpoints, 96);
  // 96 + 50 stops at the maximum of 100. The four steps then reach 2.25 s, and the tick at 2 s
  // takes the value to 98.
  hp->ApplyHeal(50, nullptr);  // healing does not cure
  advance(4);
  EXPECT_FLOAT_EQ(hp->hitpoints, 98);
}

TEST_F(CombatTest, BreathDamageStartsWhenTheLimitIsPassedAndStopsOnSurfacing) {
  auto* o = makeTarget("Player", 10, false, 0, /*withMovement=*/true, /*breath=*/3);
  auto* hp = o->getComponent<Hitpoints>();
  auto* move = o->getComponent<ZRCharacterMovement>();
  ASSERT_EQ(hp->movementComponent.get(), move);
  // The comparison is strict: 3 seconds under water with a breath of 3 costs nothing, 3.1 does.
  move->timeUnderWater = 3;  // at the limit, not beyond it
  advance(2);
  EXPECT_FLOAT_EQ(hp->hitpoints, 10);
  move->timeUnderWater = 3.1f;
  advance(1);
  EXPECT_FLOAT_EQ(hp->hitpoints, 9);  // the first point in the frame the limit is passed
  EXPECT_TRUE(hp->BREATHCOROUTINERUNNING);
  // Three steps are 0.75 s after the first point, so the next one is not due yet; it falls within
  // the two steps that follow, which end at 1.25 s.
  advance(3);
  EXPECT_FLOAT_EQ(hp->hitpoints, 9);
  advance(2);
  EXPECT_FLOAT_EQ(hp->hitpoints, 8);  // then one per second
  EXPECT_FLOAT_EQ(stats->DamageTaken(), 2);
  move->timeUnderWater = 0;
  // One step is enough for the loop to notice the surfacing and clear its flag. The twelve steps
  // after it, three seconds, would show any damage still running.
  advance(1);
  EXPECT_FALSE(hp->BREATHCOROUTINERUNNING);
  advance(12);
  EXPECT_FLOAT_EQ(hp->hitpoints, 8);
  move->timeUnderWater = 5;  // diving again starts afresh
  advance(1);
  EXPECT_FLOAT_EQ(hp->hitpoints, 7);
}

// Switched off, the hitpoints stop breath and poison with their flags; switched on again, each runs
// once at most: no doubled poison, no breath damage after surfacing.
TEST_F(CombatTest, SwitchedOffAndOnBreathAndPoisonNeitherDoubleNorLinger) {
  auto* o = makeTarget("Player", 100, false, 0, /*withMovement=*/true, /*breath=*/3);
  auto* hp = o->getComponent<Hitpoints>();
  auto* move = o->getComponent<ZRCharacterMovement>();
  move->timeUnderWater = 5;
  // Breath takes its first point in this step and the poison takes one when applied: 100 - 1 - 1 =
  // 98.
  advance(1);
  hp->applyPoison(1, 1);
  EXPECT_FLOAT_EQ(hp->hitpoints, 98);
  // Both flags must fall inside this call, before another frame runs, because a flag left set
  // would block the restart after switching on.
  hp->setEnabled(false);
  EXPECT_FALSE(hp->BREATHCOROUTINERUNNING);
  EXPECT_FALSE(hp->POISONCOROUTINERUNNING);
  advance(8);
  EXPECT_FLOAT_EQ(hp->hitpoints, 98);  // nothing runs behind the cleared flags

  hp->setEnabled(true);
  // The poison ticks at once, 98 to 97, and breath takes its point in the next step, 96. A
  // leftover loop from before the switch would push the value lower.
  hp->applyPoison(1, 1);
  advance(1);  // breath starts again in the first frame
  EXPECT_FLOAT_EQ(hp->hitpoints, 96);
  advance(8);  // two seconds: one breath and one poison tick a second
  EXPECT_FLOAT_EQ(hp->hitpoints, 92);

  move->timeUnderWater = 0;
  advance(1);
  // Read after the surfacing step, so that whatever that step cost is already included. The next
  // two seconds then hold two poison ticks; breath still running would take more.
  float surfaced = hp->hitpoints;
  advance(8);  // only the poison goes on
  EXPECT_FLOAT_EQ(hp->hitpoints, surfaced - 2);
}

}  // namespace
