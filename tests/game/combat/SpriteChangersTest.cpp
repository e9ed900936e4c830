/*
 * Checks sprites that change with hitpoints, with physics steps and at death. Stand-alone sprites
 * carry just a path, which the tests compare with the one the renderer shows. Visibility is
 * simulated by calling the camera callbacks by hand, followed by a frame in which the component
 * can react.
 */
#include <gtest/gtest.h>

#include <memory>

#include "CombatFixture.h"
#include "combat/SpriteChangers.h"
#include "engine/render/Renderers.h"

namespace {

std::shared_ptr<engine::Sprite> sprite(const std::string& name) {
  auto s = std::make_shared<engine::Sprite>();
  s->path = name;
  return s;
}

class SpriteChangersTest : public CombatTest {
 protected:
  std::shared_ptr<engine::Sprite> plain = sprite("plain"), low = sprite("low"), mid = sprite("mid");
  engine::SpriteRenderer* renderer = nullptr;

  // Leaves renderer pointing at the newest object, so a test that calls this repeatedly always
  // checks the latest one.
  SpriteAfterHPChange* damagedLook(float hp) {
    engine::GameObject* o = makeTarget("OilBarrel", hp);
    renderer = o->addComponent<engine::SpriteRenderer>();
    renderer->sprite = plain;
    auto* c = o->addComponent<SpriteAfterHPChange>();
    // Listed from the lowest threshold up, because the first match wins: with the order reversed,
    // 2 hitpoints would show mid.
    c->spriteInfos = {{low, 3}, {mid, 6}};
    advance(1, 0.02f);  // started; not yet seen by a camera
    return c;
  }
};

TEST_F(SpriteChangersTest, TheFirstThresholdAboveTheHitpointsPicksTheSprite) {
  struct Case {
    // The comparison is strict: 6 is not below 6 and stays plain, 3 is not below 3 and falls
    // through to mid, and 2 is below both but meets low first.
    float hp;
    const char* shown;
  } cases[] = {{7, "plain"}, {6, "plain"}, {5, "mid"}, {3, "mid"}, {2, "low"}, {0.5f, "low"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    SpriteAfterHPChange* look = damagedLook(c.hp);
    look->onBecameVisible();
    advance(1, 0.02f);
    EXPECT_EQ(renderer->sprite->path, c.shown);
  }
}

TEST_F(SpriteChangersTest, TheSpriteFollowsHitsOnlyWhileVisible) {
  SpriteAfterHPChange* look = damagedLook(10);
  Hitpoints* hp = look->getComponent<Hitpoints>();
  hp->ApplyDamage(5, makeSource("bullet"));
  advance(1, 0.02f);
  EXPECT_EQ(renderer->sprite->path, "plain");  // out of sight
  // The hit to 5 went unshown; becoming visible has to catch up with the present hitpoints without
  // waiting for another hit.
  look->onBecameVisible();
  advance(1, 0.02f);
  EXPECT_EQ(renderer->sprite->path, "mid");
  look->onBecameInvisible();
  // 5 - 3 = 2 is already in the range of low, but the shown sprite stays until the object is seen
  // again.
  hp->ApplyDamage(3, makeSource("bullet"));
  advance(1, 0.02f);
  EXPECT_EQ(renderer->sprite->path, "mid");
  look->onBecameVisible();
  advance(1, 0.02f);
  EXPECT_EQ(renderer->sprite->path, "low");
  // Healing past every threshold leaves the last sprite shown.
  hp->ApplyHeal(20, nullptr);
  // 2 + 20 is capped at 10, above both thresholds, so no entry applies and nothing brings plain
  // back.
  advance(1, 0.02f);
  EXPECT_EQ(renderer->sprite->path, "low");
}

TEST_F(SpriteChangersTest, TickSpritesShowAtTheirPhysicsStep) {
  engine::GameObject* o = eng.createObject("bullet");
  o->setActive(false);
  renderer = o->addComponent<engine::SpriteRenderer>();
  renderer->sprite = plain;
  auto* ticks = o->addComponent<SpriteAfterTickChanger>();
  ticks->spriteInfo = {{low, 0}, {mid, 2}, {sprite("late"), 2}};
  o->setActive(true);
  // Swapped before the first physics step, which is when entry 0 is shown. The call without an
  // index changes that entry.
  ticks->changeSprite(sprite("pickup"));      // entry 0 gets the bullet pickup's look
  // Index 7 lies beyond the three entries and must neither write there nor extend the list.
  ticks->changeSprite(sprite("nowhere"), 7);  // no such entry: nothing
  ASSERT_EQ(ticks->spriteInfo.size(), 3u);

  eng.frame(0.02f);  // the first physics step
  EXPECT_EQ(renderer->sprite->path, "pickup");
  // The step shows the entries for the current tick and then counts on, so tick 0 is the first
  // frame and tick 2 the third.
  EXPECT_EQ(ticks->tickTimer, 1);
  eng.frame(0.02f);
  EXPECT_EQ(renderer->sprite->path, "pickup");
  eng.frame(0.02f);
  EXPECT_EQ(renderer->sprite->path, "late");  // the later entry of one tick wins
  for (int i = 0; i < 5; ++i) eng.frame(0.02f);
  EXPECT_EQ(renderer->sprite->path, "late");
  // 3 + 5 frames: the timer keeps counting after the last entry has been shown.
  EXPECT_EQ(ticks->tickTimer, 8);
}

TEST_F(SpriteChangersTest, DeathFindsTheSpriteRendererAndSwitchesItOff) {
  engine::GameObject* o = eng.createObject("crate");
  // Inactive until all three components are present, so Death can find the renderer when the
  // object is activated.
  o->setActive(false);
  auto* r = o->addComponent<engine::SpriteRenderer>();
  o->addComponent<Hitpoints>()->hitpoints = 1;
  auto* death = o->addComponent<Death>();
  o->setActive(true);
  EXPECT_EQ(death->sprite.get(), r);
  // Takes the last point. The renderer is checked straight after, with no frame in between, so it
  // must go dark at the moment of death.
  o->getComponent<Hitpoints>()->ApplyDamage(1, makeSource("bullet"));
  EXPECT_FALSE(r->enabled());
}

}  // namespace
