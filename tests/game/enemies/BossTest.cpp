#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "combat/Bullet.h"
#include "enemies/BossHPBar.h"
#include "enemies/BossMegagunMan.h"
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
