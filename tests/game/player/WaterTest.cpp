// The Playground's pool (x 20.5..30, surface at 3) with its surface strip (2.5..3): the hop out at the
// surface, the splash and the fall into water counted by the statistics.
#include <algorithm>

#include "game/ZRGameHandler.h"
#include "game/player/PlayerFixture.h"
#include "stats/Statistik.h"

namespace {
constexpr float kPoolX = 25;
constexpr float kSurface = 3;

class WaterTest : public PlayerFixture {
 protected:
  // The highest upward speed of `body` over the next half second.
  float fastestRise(engine::Rigidbody2D* body) {
    float top = body->velocity().y;
    for (int i = 0; i < 25; ++i) {
      steps();
      top = std::max(top, body->velocity().y);
    }
    return top;
  }
  int splashes() {
    int n = 0;
    for (engine::GameObject* o : eng->allObjects(false))
      if (o->name() == "WaterSplash(Clone)") ++n;
    return n;
  }
};

// Leaving the surface strip upward lifts the player out with a hop; sinking out of it below does not,
// and another character rising out of the water is not lifted.
TEST_F(WaterTest, OnlyThePlayerLeavingTheSurfaceUpwardHopsOut) {
  openPlayground();
  struct Case {
    const char* what;
    bool player;
    float feetY, vy;
    bool hops;
  } cases[] = {
      {"the player rising out", true, kSurface - 0.03f, 2, true},
      {"the player sinking out below", true, kSurface - 0.4f, -2, false},
      {"an enemy rising out", false, kSurface - 0.03f, 2, false},
  };
  engine::GameObject* other = makeCharacter("Swimmer", {kPoolX + 2, 0});
  auto* otherBody = other->getComponent<engine::Rigidbody2D>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Rigidbody2D* body = c.player ? rb : otherBody;
    // the other one waits on the pool floor
    (c.player ? otherBody : rb)->setPosition({c.player ? kPoolX + 2 : kPoolX - 2, -1.98f});
    body->setPosition({kPoolX, c.feetY});
    body->setVelocity({0, c.vy});
    steps();
    float rise = fastestRise(body);
    if (c.hops)
      EXPECT_NEAR(rise, 7.5f, 0.3f);
    else
      EXPECT_LT(rise, 5.5f);
    seconds(2);
  }
}

// A body falling into the water at 3 units per second or faster splashes; a slower one does not. The
// player lowered into the water counts for the level's statistics; a crate does not.
TEST_F(WaterTest, AFastFallSplashesAndThePlayersFallIsCounted) {
  openPlayground();
  Statistik* stats = ZRGameHandler::instance ? ZRGameHandler::instance->statistikObject.get() : nullptr;
  ASSERT_NE(stats, nullptr);
  engine::TemplateRef crate = eng->loadTemplate("Crate");
  ASSERT_TRUE(crate.get());
  struct Case {
    float vy;
    int splashes;
  } cases[] = {{-6, 1}, {-1, 0}};  // the crate's bottom just above the surface
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vy);
    const int before = splashes();
    engine::GameObject* o = eng->instantiate(crate.get(), {kPoolX + 3, kSurface + 0.53f, 0}, glm::quat(1, 0, 0, 0));
    auto* body = o->getComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    body->setVelocity({0, c.vy});
    seconds(0.6f);  // in the water; a splash lives two seconds
    EXPECT_EQ(splashes() - before, c.splashes);
    eng->destroy(o);
    steps();
  }
  EXPECT_FALSE(stats->FellInWater());
  place({kPoolX - 3, kSurface + 0.05f}, {0, -1});
  steps(3);
  EXPECT_TRUE(stats->FellInWater());
}

}  // namespace
