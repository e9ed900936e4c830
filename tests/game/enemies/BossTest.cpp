#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "EnemyFixture.h"
#include "combat/Bullet.h"
#include "enemies/BossHPBar.h"
#include "enemies/BossMegagunMan.h"
#include "enemies/BossMegarocketman.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

class BossTest : public EnemyTest {
 protected:
  // A bar as the interface holds it: the panel, a frame, and the fill with the bar on it.
  BossHPBar* makeBar() {
    auto* panel = eng->createObject("Panel");
    auto* frame = eng->createObject("Frame");
    frame->setParent(panel);
    auto* fill = eng->createObject("Fill");
    fill->setParent(frame);
    fill->setActive(false);
    fill->addComponent<engine::RectTransform>()->sizeDelta = {200, 10};
    fill->addComponent<engine::Image>();
    auto* bar = fill->addComponent<BossHPBar>();
    fill->setActive(true);
    return bar;
  }
  Hitpoints* target(float hp) {
    auto* o = enemyShell({0, 0}, "Boss");
    auto* h = o->addComponent<Hitpoints>();
    h->hitpoints = h->maxHitpoints = hp;
    o->setActive(true);
    return h;
  }
  float width(BossHPBar* b) { return b->getComponent<engine::RectTransform>()->sizeDelta.x; }
  float green(BossHPBar* b) { return b->getComponent<engine::Image>()->color.g; }
};

TEST_F(BossTest, TheBarRegistersHiddenAndTakesTheHitpointsItFirstTracksAsFull) {
  BossHPBar* bar = makeBar();
  frames(1);
  EXPECT_EQ(handler.bossHPBar.get(), bar);
  EXPECT_FALSE(bar->shown());
  handler.enableBossBar();
  EXPECT_TRUE(bar->shown());
  Hitpoints* hurt = target(100);
  hurt->hitpoints = 40;  // hurt before its fight
  bar->setHitpointsToTrack(hurt);
  bar->setHitpointsToTrack(target(10));  // a second boss does not take the bar over
  frames(1);
  EXPECT_EQ(bar->hitpointsToTrack.get(), hurt);
  EXPECT_FLOAT_EQ(bar->maxHP, 40);
  EXPECT_FLOAT_EQ(width(bar), 200) << "full at the hitpoints it had when the bar took it";
  hurt->ApplyDamage(10, nullptr);
  frames(1);
  EXPECT_FLOAT_EQ(width(bar), 150);
}

TEST_F(BossTest, TheBarFlashesWhiteOnAHitButNotOnTheKillingOne) {
  BossHPBar* bar = makeBar();
  frames(1);
  handler.enableBossBar();
  Hitpoints* hp = target(10);
  bar->setHitpointsToTrack(hp);
  const float red = green(bar);
  hp->ApplyDamage(4, nullptr);
  EXPECT_GT(green(bar), 0.9f) << "white";
  frames(3);  // 0.06 s
  EXPECT_FLOAT_EQ(green(bar), red);
  hp->ApplyDamage(6, nullptr);
  EXPECT_FLOAT_EQ(green(bar), red) << "the killing hit does not flash";
}

// The two kinds of phase keep half a second clear of each other: a phase that would start while the
// other kind's phase runs waits one interval of its own.
TEST_F(BossTest, APhaseThatWouldStartDuringTheOtherKindWaitsOneInterval) {
  struct Case {
    const char* what;
    float shootInterval, throwInterval;
    double firstWarning, firstThrow;  // seconds after the wake-up
  };
  const Case cases[] = {
      {"apart: both at their times", 20, 8, 2, 8},
      {"a throw inside the shooting", 20, 3, 2, 6},
      {"shooting inside a throw", 4, 1.5f, 6, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    player({-5, 0});
    auto* o = enemyShell({0, 0}, "Megagun");
    o->addComponent<engine::SpriteRenderer>();
    o->addComponent<Hitpoints>()->hitpoints = 50;
    o->addComponent<Death>();
    o->addComponent<engine::AudioSource>()->playOnAwake = false;
    auto* b = o->addComponent<BossMegagunMan>();
    b->showBossBar = false;
    b->distanceToBeginAndEnd = 10;
    b->intervallPhaseShooting = c.shootInterval;
    b->intervallPhaseThrowing = c.throwInterval;
    b->timePhaseShoot = 3;
    b->timePhaseThrow = 0.5f;
    b->throwIntervall = 5;
    b->throwingAnimationTime = 0;
    b->muzzle = o;
    b->spawnPos = o;
    b->objectToShoot = templateOf("Shot", [](engine::GameObject* s) {
      s->addComponent<engine::Rigidbody2D>()->gravityScale = 0;
      s->addComponent<Bullet>();
    });
    b->objectToThrow = templateOf("Bomb", [](engine::GameObject* s) { s->addComponent<engine::Rigidbody2D>()->gravityScale = 0; });
    b->exclamationMark = templateOf("Mark");
    o->setActive(true);
    auto* sprite = o->getComponent<engine::SpriteRenderer>();
    double warning = -1, thrown = -1;
    const double start = engine::Time::time();
    for (int i = 0; i < 600 && (warning < 0 || thrown < 0); ++i) {
      frames(1);
      double t = engine::Time::time() - start;
      if (warning < 0 && sprite->color.g < 0.5f) warning = t;
      if (thrown < 0 && !named("Bomb(Clone)").empty()) thrown = t;
    }
    EXPECT_NEAR(warning, c.firstWarning, 0.05);
    EXPECT_NEAR(thrown, c.firstThrow, 0.05);
  }
}

}  // namespace

namespace {

class MegarocketTest : public BossTest {
 protected:
  // The boss below a rig at the origin, standing at (0, 0), with its rocket and bomb templates.
  BossMegarocketman* megarocket() {
    auto* rig = eng->createObject("Rig");
    auto* o = enemyShell({0, 0}, "Megarocketman");
    o->setParent(rig);
    o->addComponent<Hitpoints>()->hitpoints = 100;
    auto* b = o->addComponent<BossMegarocketman>();
    b->groundStageEnd = 75;
    b->waitingStageEnd = 35;
    b->finalStageHitpoints = 60;
    b->rocketShootPosition = o;
    b->projectileDropPosition = o;
    b->rocketToShoot = templateOf("Rocket", [](engine::GameObject* r) { r->addComponent<engine::Rigidbody2D>()->gravityScale = 0; });
    b->dropProjectile = templateOf("Bomb", [](engine::GameObject* r) { r->addComponent<engine::Rigidbody2D>()->gravityScale = 0; });
    o->setActive(true);
    frames(1);
    return b;
  }
  std::vector<float> rocketSpeedsX() {
    std::vector<float> out;
    for (auto* r : named("Rocket(Clone)")) out.push_back(r->getComponent<engine::Rigidbody2D>()->velocity().x);
    std::sort(out.begin(), out.end(), std::greater<float>());
    return out;
  }
};

// The ground stage lobs its fan of six ranges, nearest first, at a player within 15 units; a player
// farther off draws nothing, and the fan goes on where it left off when the player comes back.
TEST_F(MegarocketTest, TheRocketFanRunsThroughSixRangesAndOnlyAdvancesWhenItFires) {
  engine::GameObject* p = player({-10, 0});
  BossMegarocketman* b = megarocket();
  b->increasePhase();
  EXPECT_EQ(b->phase, 1);
  seconds(0.7f * 3 - 0.1f);  // three rockets: at 0, 0.7 and 1.4 s
  std::vector<float> v = rocketSpeedsX();
  ASSERT_EQ(v.size(), 3u);
  EXPECT_NEAR(v[0], -1.1f, 1e-4f);
  EXPECT_NEAR(v[1], -3.3f, 1e-4f);
  EXPECT_NEAR(v[2], -5.5f, 1e-4f);
  auto* first = named("Rocket(Clone)")[0]->getComponent<engine::Rigidbody2D>();
  EXPECT_NEAR(first->velocity().y, 1.7f, 1e-4f);
  for (auto* r : named("Rocket(Clone)")) eng->destroy(r);
  p->transform().setPosition({-20, 0, 0});  // out of reach for two cycles
  seconds(1.4f);
  EXPECT_TRUE(named("Rocket(Clone)").empty());
  p->transform().setPosition({-10, 0, 0});
  seconds(0.7f);
  v = rocketSpeedsX();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_NEAR(v[0], -7.7f, 1e-4f) << "the fourth range follows the third";
  EXPECT_NEAR(named("Rocket(Clone)")[0]->getComponent<engine::Rigidbody2D>()->velocity().y, 6.1f, 1e-4f);
}

// Damage that takes it from the ground stage past the wall's limit at once still goes through the first
// chase; while it flies it takes no damage.
TEST_F(MegarocketTest, ABlowPastBothLimitsStillTakesItThroughTheFirstChaseUnhurtInTheAir) {
  engine::GameObject* p = player({-10, 0});
  BossMegarocketman* b = megarocket();
  auto* hp = b->getComponent<Hitpoints>();
  b->increasePhase();
  hp->ApplyDamage(70, nullptr);  // 30 left: below both limits
  seconds(0.8f);
  EXPECT_EQ(b->phase, 2) << "taken off";
  EXPECT_TRUE(hp->invincible);
  hp->ApplyDamage(20, nullptr);
  EXPECT_FLOAT_EQ(hp->hitpoints, 30) << "no damage in the air";
  EXPECT_GT(b->gameObject()->parent()->transform().position().y, 0) << "the rig rises";
  // the player goes on past x 107: the chase ends, and as it lands the waiting stage's first check
  // sends it up at once for the second chase, higher (19) than the landing's rise (17)
  p->transform().setPosition({120, 0, 0});
  engine::GameObject* rig = b->gameObject()->parent();
  bool chaseEnded = false, secondRise = false;
  for (int i = 0; i < 1500 && !secondRise; ++i) {
    frames(1);
    if (b->phase == 3) chaseEnded = true;
    if (chaseEnded && rig->transform().position().y > 18) secondRise = true;
  }
  EXPECT_TRUE(chaseEnded) << "through the first chase";
  EXPECT_TRUE(secondRise) << "and on into the second";
  EXPECT_TRUE(hp->invincible);
  EXPECT_FLOAT_EQ(hp->hitpoints, 30);
}

}  // namespace
