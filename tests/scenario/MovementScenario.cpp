// The player's movement and death, played on the real levels: drowning in the Playground's pool,
// walls that cannot be climbed, enemies' heads that cannot be stood on, and the top speed after a
// slope.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Scenario.h"
#include "combat/Death.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/ZRCharacterMovement.h"
#include "player/ZRInput.h"

namespace {

class MovementScenario : public Scenario {
 protected:
  ZRCharacterMovement* movement(engine::GameObject* o) { return get<ZRCharacterMovement>(o); }
  engine::Rigidbody2D* body(engine::GameObject* o) { return get<engine::Rigidbody2D>(o); }
  // Puts a character somewhere at rest, as a level start would.
  void putAt(engine::GameObject* o, glm::vec2 at) {
    body(o)->setPosition(at);
    body(o)->setVelocity({0, 0});
  }
  // The height a jump from standing reaches: jumpStrength / mass up, gravity × scale down.
  float oneJump(engine::GameObject* p) {
    float v = movement(p)->jumpStrength / body(p)->mass;
    return 0.5f * v * v / (9.81f * body(p)->gravityScale);
  }
  // Holds the axis and jump for `seconds`; the highest the player's feet got.
  float holdJumpAgainst(engine::GameObject* p, float toward, double seconds) {
    axis("Horizontal", toward);
    hold("Jump");
    float top = position(p).y;
    runUntil(seconds, [&] {
      top = std::max(top, position(p).y);
      return false;
    });
    release("Jump");
    axis("Horizontal", 0);
    return top;
  }
};

// The Playground walk ends in the pool. Standing on its floor the player's breath runs out after its
// ten seconds, then it loses a hitpoint a second until it dies: its death is raised once, the body is
// removed and player input no longer acts.
TEST_F(MovementScenario, PlayerInDeepWaterLosesBreathThenHitpointsThenDies) {
  open("Playground", 1, "walk.txt");
  run(0.2);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  engine::Ref<engine::GameObject> alive(p);
  auto* hp = get<Hitpoints>(p);
  auto* death = get<Death>(p);
  ASSERT_TRUE(hp && death);
  int deaths = 0;
  engine::ScopedConnection c = death->DeathEvent.connect([&](Death*, const DeathEventArgs&) { ++deaths; });
  const float full = hp->hitpoints;
  const float breath = hp->breathInSeconds;

  ASSERT_TRUE(runUntil(12, [&] { return movement(p)->timeUnderWater > 0.5f; })) << "the walk reaches the pool";
  EXPECT_EQ(movement(p)->physicsState, ZRCharacterMovement::PHYS_STATE::PHYS_Water);
  // breath first: the hitpoints stay whole until the time under water passes the limit
  ASSERT_TRUE(runUntil(breath + 2, [&] { return hp->hitpoints < full; }));
  EXPECT_GT(movement(p)->timeUnderWater, breath);
  EXPECT_LT(movement(p)->timeUnderWater, breath + 0.2f);
  EXPECT_FLOAT_EQ(hp->hitpoints, full - 1);
  EXPECT_TRUE(ZRInput::enabled);

  // then one a second until none are left
  std::vector<double> lossAt{now()};
  engine::ScopedConnection h = hp->HitEvent.connect([&](Hitpoints*, const HitpointsEventArgs&) { lossAt.push_back(now()); });
  ASSERT_TRUE(runUntil(full + 2, [&] { return !alive; }));
  EXPECT_EQ(deaths, 1);
  ASSERT_EQ(lossAt.size(), size_t(full));
  for (size_t i = 1; i < lossAt.size(); ++i) EXPECT_NEAR(lossAt[i] - lossAt[i - 1], 1.0, 0.05) << i;
  EXPECT_EQ(player(), nullptr);

  // the controls answer nothing any more
  hold("buttonRight");
  hold("Jump");
  run(0.5);
  EXPECT_FALSE(ZRInput::enabled);
  EXPECT_EQ(ZRInput::getInstance()->getForwardAcceleration(), 0);
  EXPECT_FALSE(ZRInput::getInstance()->jump());
  release("Jump");
  release("buttonRight");
}

// Walls are not ground. Pressed flush against the Playground's left wall (run into it) and holding
// jump, with or without holding toward the wall, the player rises no higher than one jump and never
// counts as standing while it is in the air.
TEST_F(MovementScenario, PlaygroundPlayerPressedFlushAgainstTheWallRisesOneJumpAtMost) {
  open("Playground");
  run(0.5);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  axis("Horizontal", -1);
  run(2.5);  // from the start at x -4 to the wall's face at x -10
  EXPECT_LT(position(p).x, -9.4f);
  const float ground = position(p).y;
  for (float toward : {-1.0f, 0.0f}) {
    SCOPED_TRACE(toward);
    axis("Horizontal", -1);
    run(0.3);
    float top = ground;
    int standingInTheAir = 0;
    axis("Horizontal", toward);
    hold("Jump");
    runUntil(3, [&] {
      top = std::max(top, position(p).y);
      if (position(p).y > ground + 0.3f && movement(p)->isOnGround()) ++standingInTheAir;
      return false;
    });
    release("Jump");
    axis("Horizontal", 0);
    run(1.5);
    EXPECT_LE(top - ground, oneJump(p) + 0.1f);
    EXPECT_GT(top - ground, oneJump(p) - 0.3f) << "it jumps from the floor";
    EXPECT_EQ(standingInTheAir, 0);
  }
}

// Desert 1's right wall ends the level, 18 units high. Set down near the far end, the player runs
// into it and holds jump and toward the wall: it never climbs it, and stays inside the level.
TEST_F(MovementScenario, Desert1RightWallCannotBeClimbed) {
  open("Desert1");
  run(0.5);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  get<Hitpoints>(p)->invincible = true;  // the enemies at the far end would end the climb early
  putAt(p, {296, 0.05f});  // the wall's face at x 300
  run(1);
  axis("Horizontal", 1);
  run(1);
  float ground = position(p).y;
  EXPECT_GT(position(p).x, 299);
  float top = holdJumpAgainst(p, 1, 5);
  EXPECT_LE(top - ground, oneJump(p) + 0.1f);
  EXPECT_GT(top - ground, oneJump(p) - 0.3f) << "it jumps from the floor";
  run(2);
  EXPECT_LT(position(p).x, 300) << "still inside the level";
  EXPECT_NEAR(position(p).y, ground, 0.05f);
}

// A player falling onto a rifleman's head does not stay there: left alone it slides off within a
// second; holding jump it jumps off the head.
TEST_F(MovementScenario, PlayerLandingOnARiflemansHeadIsNeverStuckThere) {
  for (bool jump : {false, true}) {
    SCOPED_TRACE(jump ? "holding jump" : "no input");
    open("Playground");
    run(0.5);
    engine::GameObject* p = player();
    ASSERT_NE(p, nullptr);
    engine::GameObject* r = spawn("Enemies/Rifleman", {-7, 0});
    run(0.5);
    const float head = position(r).y + 1.9f;
    putAt(p, position(r) + glm::vec2(0.1f, 3));
    if (jump) hold("Jump");
    auto onHead = [&] {
      return std::fabs(position(p).x - position(r).x) < 0.9f && std::fabs(position(p).y - head) < 0.1f;
    };
    ASSERT_TRUE(runUntil(2, onHead)) << "it lands on the head";
    double landed = now();
    float top = position(p).y;
    double restEnd = landed;
    runUntil(3, [&] {
      top = std::max(top, position(p).y);
      if (onHead()) restEnd = now();
      return false;
    });
    release("Jump");
    EXPECT_LT(restEnd - landed, 1.0) << "time resting on the head";
    if (jump) {
      EXPECT_GT(top, head + 0.7f * oneJump(p)) << "a jump from the head";
    } else {
      EXPECT_LT(position(p).y, 0.1f) << "back on the ground";
    }
  }
}

// The Playground's slope runs from the plateau at height 2 down to the start ground. Running up it
// and back down, the player arrives on the flat faster than its top speed may allow only briefly:
// within a second on the flat ground it runs at its top speed again.
TEST_F(MovementScenario, PlaygroundAfterRunningDownTheSlopeTheTopSpeedReturns) {
  open("Playground");
  run(0.5);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  axis("Horizontal", 1);
  ASSERT_TRUE(runUntil(4, [&] { return position(p).x > 9; })) << "up the slope onto the plateau";
  axis("Horizontal", -1);
  float fastest = 0;
  ASSERT_TRUE(runUntil(4, [&] {
    fastest = std::max(fastest, -body(p)->velocity().x);
    return position(p).x < 1.5f;
  })) << "down the slope";
  run(1);
  EXPECT_TRUE(movement(p)->isOnGround());
  EXPECT_NEAR(-body(p)->velocity().x, movement(p)->maxSpeed, 0.01f) << "fastest on the slope " << fastest;
  axis("Horizontal", 0);
}

}  // namespace
