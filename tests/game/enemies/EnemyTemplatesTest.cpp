/*
 * Loads the shipped enemy templates through a real engine and checks that they are put together
 * properly and behave in play. The first test inspects the components of each listed enemy, the
 * second breaks a hostage cage and follows its hostage until it is gone, and the third lets each
 * stationary enemy attack a player for a while. All rely on the fixture's engine, handler and
 * statistics, and a player is created before any enemy or cage.
 */
#include <gtest/gtest.h>

#include <string>

#include "EnemyFixture.h"
#include "enemies/AIStanding.h"
#include "enemies/Hostage.h"
#include "enemies/HostageCage.h"
#include "player/ZRCharacterMovement.h"

namespace {

class EnemyTemplatesTest : public EnemyTest {};

TEST_F(EnemyTemplatesTest, EveryEnemyLoadsTaggedAndHurtableWithItsAiAheadOfItsMovement) {
  player({-40, 0});
  for (const char* name : {"Rifleman", "Knifeman", "Shieldman", "Rocketman", "Fireman", "Grenademan", "Crateman",
                           "Sniperman", "Fatman"}) {
    SCOPED_TRACE(name);
    engine::TemplateRef t = eng->loadTemplate(std::string("Enemies/") + name);
    ASSERT_TRUE(t);
    engine::GameObject* o = eng->instantiate(t.get(), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(o->tag(), "Enemy");
    EXPECT_NE(o->getComponent<Hitpoints>(), nullptr);
    EXPECT_NE(o->getComponent<Death>(), nullptr);
    EXPECT_TRUE(o->getComponent<Ai>() || o->getComponent<AIStanding>());
    // A movement placed before the host would never see the wishes.
    bool hostSeen = false;
    // The flag latches once an Ai turns up, so a movement passes only if an Ai stands earlier in
    // the component list. A template with only AIStanding passes as long as it has no
    // ZRCharacterMovement.
    for (auto& c : o->components()) {
      hostSeen |= dynamic_cast<Ai*>(c.get()) != nullptr;
      if (dynamic_cast<ZRCharacterMovement*>(c.get())) {
        EXPECT_TRUE(hostSeen);
      }
    }
    frames(2);
    // Only templates that name a primary slot are expected to hold a weapon after two frames.
    if (auto* npc = o->getComponent<ZRNpcController>(); npc && !npc->primarySlot.path.empty()) {
      EXPECT_NE(npc->getPrimaryWeapon(), nullptr);
    }
    eng->destroy(o);
    frames(1);
  }
  // The log is read once at the end and so covers all the templates loaded above.
  for (auto& l : engine::Log::lines()) EXPECT_EQ(l.text.find("must come before"), std::string::npos) << l.text;
}

TEST_F(EnemyTemplatesTest, ShootingTheCageOpenFreesItsHostageWhoIsCountedOnceGone) {
  player({-10, 0});
  wall({0, -0.5f}, {40, 1});
  engine::GameObject* cage =
      eng->instantiate(eng->loadTemplate("Enemies/HostageCage").get(), {0, 0, 0}, glm::quat(1, 0, 0, 0));
  Hostage* hostage = cage->getComponentInChildren<Hostage>();
  ASSERT_NE(hostage, nullptr);
  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  engine::Ref<engine::GameObject> h(hostage->gameObject());
  frames(30);
  // The cage's bars hold the hostage where it stands.
  EXPECT_NEAR(h->transform().position().x, 0, 0.3f);
  auto* bullet = eng->createObject("bullet");
  bullet->setLayer(layer("BulletPlayer"));
  cage->getComponent<Hitpoints>()->ApplyDamage(10, bullet);
  frames(1);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->parent(), nullptr);
  seconds(1);
  EXPECT_GT(h->transform().position().x, 1);  // running off to the right
  // escapeTime is read while the hostage still exists. With the second already run, the total is
  // one second past it.
  seconds(hostage->escapeTime);
  EXPECT_FALSE(h);
  EXPECT_EQ(stats->HostagesFreed(), 1);
}

}  // namespace

namespace {

TEST_F(EnemyTemplatesTest, EveryStationaryKindHurtsAPlayerStandingInItsReach) {
  struct Case {
    const char* name;
    float playerX;
  };
  const Case cases[] = {{"Rocketman", -6}, {"Fireman", -5}, {"Grenademan", -5},
                        {"Crateman", -5},  {"Sniperman", 8}, {"Fatman", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    wall({0, -0.5f}, {60, 1});
    // The floor's top lies at -0.5 + 0.5 = 0 and the player's box is 1.6 high, so a centre at 0.8
    // stands exactly on it.
    engine::GameObject* p = player({c.playerX, 0.8f});
    Hitpoints* hp = p->getComponent<Hitpoints>();
    engine::TemplateRef t = eng->loadTemplate(std::string("Enemies/") + c.name);
    eng->instantiate(t.get(), {0, 0, 0}, glm::quat(1, 0, 0, 0));
    seconds(10);
    EXPECT_LT(hp->hitpoints, hp->maxHitpoints);
  }
}

}  // namespace
