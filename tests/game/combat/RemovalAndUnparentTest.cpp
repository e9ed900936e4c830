/*
 * Checks the components that remove objects or detach them from their parents: at spawn, after a
 * delay, at start and at death. Each test builds a small hierarchy, runs frames and then asks Ref
 * handles whether the objects still exist, since a raw pointer cannot tell. Components that act on
 * activation are configured while their object is inactive.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"
#include "combat/DeathEffects.h"
#include "engine/render/ParticleSystem.h"

namespace {

// Counts the frames its object lived through.
struct FrameProbe : engine::Component {
  QUORK_COMPONENT(FrameProbe)
  static inline int updates = 0;
  void update() override { ++updates; }
};

using RemovalTest = CombatTest;

TEST_F(RemovalTest, DestroyOnSpawnRemovesItsObjectBeforeItsFirstFrame) {
  // The counter is static and shared by all probes, so it is cleared before use.
  FrameProbe::updates = 0;
  engine::GameObject* o = eng.createObject("marker");
  o->addComponent<FrameProbe>();
  engine::GameObject* child = eng.createObject("part", o);
  // Added last, when the probe and the child are already in place, so the removal has to take the
  // whole hierarchy with it.
  o->addComponent<DestroyOnSpawn>();
  engine::Ref<engine::GameObject> alive(o), part(child);
  eng.frame(0.02f);
  EXPECT_FALSE(alive);
  EXPECT_FALSE(part);
  EXPECT_EQ(FrameProbe::updates, 0);  // gone at once, not at the end of the frame
}

TEST_F(RemovalTest, DestroyObjectAfterRemovesItsListAfterTheTimeAndEndsWithItsObject) {
  engine::GameObject* a = eng.createObject("a");
  engine::GameObject* b = eng.createObject("b");
  engine::GameObject* timer = eng.createObject("timer");
  // Inactive while time and objects are filled in; activating it starts the countdown with both
  // already set.
  timer->setActive(false);
  auto* d = timer->addComponent<DestroyObjectAfter>();
  d->time = 1;
  // The list has to tolerate a null entry as well as b, which is destroyed before the time is up.
  d->objects = {a, b, nullptr};
  timer->setActive(true);
  engine::Ref<engine::GameObject> ra(a), rb(b);
  eng.destroy(b);  // already gone when the time comes
  advance(3);      // 0.75 s
  EXPECT_TRUE(ra);
  EXPECT_FALSE(rb);
  advance(2);
  EXPECT_FALSE(ra);

  // The removal belongs to the timer's object: removed first, it takes the removal with it.
  engine::GameObject* c = eng.createObject("c");
  engine::GameObject* timer2 = eng.createObject("timer2");
  timer2->setActive(false);
  auto* d2 = timer2->addComponent<DestroyObjectAfter>();
  d2->time = 1;
  d2->objects = {c};
  timer2->setActive(true);
  engine::Ref<engine::GameObject> rc(c);
  // The timer has run 0.25 s when it is destroyed. The four further steps go past its one second,
  // and c must still stand.
  advance(1);
  eng.destroy(timer2);
  advance(4);
  EXPECT_TRUE(rc);
}

TEST_F(RemovalTest, UnparentOnStartKeepsTheWorldPlace) {
  engine::GameObject* carrier = eng.createObject("carrier");
  carrier->transform().setPosition({5, 2, 0});
  engine::GameObject* child = eng.createObject("child", carrier);
  child->transform().setLocalPosition({1, 1, 0});
  child->addComponent<UnparentOnStart>();
  eng.frame(0.02f);
  EXPECT_EQ(child->parent(), nullptr);
  // The local offset turns into a world position on detaching: 5 + 1 = 6 and 2 + 1 = 3.
  EXPECT_NEAR(child->transform().position().x, 6, 1e-5);
  EXPECT_NEAR(child->transform().position().y, 3, 1e-5);
  // Destroying the former parent shows that the child has really left its hierarchy and does not
  // go down with it.
  eng.destroy(carrier);
  engine::Ref<engine::GameObject> rc(child);
  eng.frame(0.02f);
  EXPECT_TRUE(rc);
}

TEST_F(RemovalTest, ACarriedEffectOutlivesItsCarrier) {
  engine::GameObject* carrier = makeTarget("Enemy", 1);
  carrier->transform().setPosition({3, 1, 0});
  engine::GameObject* flame = eng.createObject("flame", carrier);
  flame->transform().setLocalPosition({0, 0.5f, 0});
  auto* ps = flame->addComponent<engine::ParticleSystem>();
  engine::GameObject* marker = eng.createObject("marker", carrier);
  carrier->setActive(false);
  auto* u = carrier->addComponent<UnparentOnDeath>();
  // Each entry pairs an object with the seconds it lives on after detaching. A time of 0 means no
  // removal, and the null entry must be skipped.
  u->objectsToUnparent = {{flame, 1.0f}, {marker, 0}, {nullptr, 1}};
  carrier->setActive(true);
  advance(1);
  ASSERT_TRUE(ps->isEmitting());
  engine::Ref<engine::GameObject> rcarrier(carrier), rflame(flame), rmarker(marker);

  // The fatal hit detaches the children within this call, before any frame. The flame keeps its
  // height of 1 + 0.5 = 1.5 and stops emitting, which leaves its last particles a second to fade.
  carrier->getComponent<Hitpoints>()->ApplyDamage(1, makeSource("bullet"));
  EXPECT_EQ(flame->parent(), nullptr);
  EXPECT_NEAR(flame->transform().position().y, 1.5f, 1e-5);
  EXPECT_FALSE(ps->isEmitting());
  advance(1);  // 0.25 s
  EXPECT_FALSE(rcarrier);
  EXPECT_TRUE(rflame);
  EXPECT_TRUE(rmarker);
  // Five steps since the death make 1.25 s, past the flame's one second.
  advance(4);
  EXPECT_FALSE(rflame);
  EXPECT_TRUE(rmarker);  // no time: it stays
}

TEST_F(RemovalTest, UnparentOnDeathListensOnlyWhileEnabled) {
  engine::GameObject* carrier = makeTarget("Enemy", 1);
  engine::GameObject* child = eng.createObject("child", carrier);
  auto* u = carrier->addComponent<UnparentOnDeath>();
  u->objectsToUnparent = {{child, 0}};
  u->setEnabled(false);
  // The child stays attached because the disabled component no longer reacts to the death.
  carrier->getComponent<Death>()->Kill();
  EXPECT_EQ(child->parent(), carrier);
}

}  // namespace
