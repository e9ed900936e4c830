#include <cmath>
#include <vector>

#include "combat/Hitpoints.h"
#include "engine/physics/Physics2D.h"
#include "engine/animation/Animator.h"
#include "items/PlayerLevels.h"
#include "persistence/SaveKeys.h"
#include "player/CharacterAnimations.h"
#include "game/player/PlayerFixture.h"

using engine::Input;

namespace {
// Places in the Playground (see content/scenes/Playground.json).
constexpr glm::vec2 kFlatLeft{-8, 0.02f};     // the start ground runs from -10 to 2 at height 0
constexpr float kLadderX = 18.1f;             // ladder trigger: x 17.6..18.6, y 3..7.2
constexpr float kPoolX = 25;                  // pool: x 20.5..30, floor -2, surface 3
constexpr glm::vec2 kLedge{19.5f, 3.02f};     // dry ground beside the pool, height 3
constexpr float kStep = 0.02f;
}  // namespace

class PlayerMovement : public PlayerFixture {};

TEST_F(PlayerMovement, SmallVelocitiesAreZeroedAtTheNextStep) {
  openPlayground();
  for (float v : {0.08f, 0.1f, -0.09f}) {
    place(kFlatLeft, {v, 0});
    steps();
    EXPECT_EQ(vel().x, 0.0f) << v;
  }
}

TEST_F(PlayerMovement, RunsUpToMaxSpeedAndBrakesExactlyToRest) {
  openPlayground();
  place({-9, 0.02f});
  steps(5);
  Input::setAxis("Horizontal", 1);
  float top = 0;
  for (int i = 0; i < 50; ++i) {
    steps();
    top = std::max(top, vel().x);
  }
  EXPECT_NEAR(top, mv->maxSpeed, 1e-3f);
  EXPECT_LE(top, mv->maxSpeed + 1e-4f);

  Input::setAxis("Horizontal", 0);
  std::vector<float> vx;
  for (int i = 0; i < 60; ++i) {
    steps();
    vx.push_back(vel().x);
  }
  // half the brake force (10 units per second squared) until the last step, which lands on 0 exactly
  size_t stop = 0;
  while (stop < vx.size() && vx[stop] != 0.0f) ++stop;
  ASSERT_LT(stop, vx.size());
  EXPECT_NEAR(stop * kStep, mv->maxSpeed / (0.5f * mv->breakForce), 0.05f);
  float prev = mv->maxSpeed;
  // the stun timer rests a step below zero, so the control share is a little over a half
  float share = mv->controlFactor();
  EXPECT_NEAR(share, 0.5f, kStep + 1e-4f);
  for (size_t i = 0; i < stop; ++i) {
    EXPECT_NEAR(prev - vx[i], share * mv->breakForce * kStep, 1e-3f) << i;
    prev = vx[i];
  }
  for (size_t i = stop; i < vx.size(); ++i) EXPECT_EQ(vx[i], 0.0f) << "reversed at step " << i;
}

TEST_F(PlayerMovement, AirControlIsAShareOfTheGroundRate) {
  openPlayground();
  auto firstStepChange = [&](bool airborne) {
    place(kFlatLeft);
    steps(8);
    if (airborne) {
      Input::setButton("Jump", true);
      while (mv->physicsState != PS::PHYS_Falling) steps();
      Input::setButton("Jump", false);
      steps();
    }
    float before = vel().x;
    Input::setAxis("Horizontal", 1);
    steps();
    float change = vel().x - before;
    Input::setAxis("Horizontal", 0);
    seconds(1.5f);
    return change;
  };
  float ground = firstStepChange(false);
  EXPECT_NEAR(ground, mv->controlFactor() * mv->acceleration * kStep, 1e-3f);
  struct Case {
    float factor, share;
  } cases[] = {{0.3f, 0.3f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {0.0f, 0.0f}};
  for (auto c : cases) {
    mv->airMovementFactor = c.factor;
    EXPECT_NEAR(firstStepChange(true), c.share * ground, 1e-3f) << c.factor;
  }
}

// Jumping straight up from a standstill and holding a direction in the air builds speed step after
// step at the air share of the ground rate, although each step's change is below the threshold
// under which a leftover speed is cleared; without input such a speed is still cleared.
TEST_F(PlayerMovement, HoldingInputInTheAirSteersOutOfAStandstill) {
  openPlayground();
  place(kFlatLeft);
  steps(8);
  Input::setButton("Jump", true);
  while (mv->physicsState != PS::PHYS_Falling) steps();
  Input::setButton("Jump", false);
  steps();
  ASSERT_EQ(vel().x, 0.0f);
  const float perStep = 0.3f * mv->controlFactor() * mv->acceleration * kStep;
  ASSERT_LT(perStep, mv->restitutionThres) << "the case this test is about";
  Input::setAxis("Horizontal", 1);
  for (int i = 1; i <= 10; ++i) {
    steps();
    ASSERT_EQ(mv->physicsState, PS::PHYS_Falling);
    EXPECT_NEAR(vel().x, i * perStep, 1e-3f) << "step " << i;
  }
  Input::setAxis("Horizontal", 0);
  seconds(1.5f);
  place(kFlatLeft, {0.08f, 0});
  steps();
  EXPECT_EQ(vel().x, 0.0f) << "no input: a small speed is cleared";
}

TEST_F(PlayerMovement, HeldJumpWaitsAfterLandingAndNeverJumpsInTheAir) {
  openPlayground();
  place(kFlatLeft);
  steps(8);
  Input::setButton("Jump", true);
  int step = 0, landedAt = -1, secondJumpAt = -1;
  bool airborne = false;
  float lastVy = 0;
  while (step < 200 && secondJumpAt < 0) {
    steps();
    ++step;
    float vy = vel().y;
    if (mv->physicsState == PS::PHYS_Falling) {
      // the state is the one found before the step, so a landing in the step reads as falling
      // with the fall stopped; a jump would send the body upward
      if (airborne) {
        EXPECT_LE(vy, std::max(lastVy, 0.0f) + 1e-4f) << "pushed up in the air at step " << step;
      }
      airborne = true;
    } else if (airborne && landedAt < 0) {
      landedAt = step;
    } else if (landedAt >= 0 && vy > 5) {
      secondJumpAt = step;
    }
    lastVy = vy;
  }
  ASSERT_GE(landedAt, 0);
  ASSERT_GE(secondJumpAt, 0);
  float wait = (secondJumpAt - landedAt) * kStep;
  EXPECT_GE(wait, mv->jumpDelay - 1e-4f);
  EXPECT_LE(wait, mv->jumpDelay + 2 * kStep);
}

// On the ladder and in the water, holding jump climbs or swims up to 5 units per second and never
// jumps; letting go sinks at about 2 units per second, whatever speed the character came in with.
TEST_F(PlayerMovement, LadderAndWaterBoundTheVerticalSpeed) {
  openPlayground();
  struct Case {
    const char* where;
    PS state;
    glm::vec2 sinkFrom, climbFrom;
    float down, up;
  } cases[] = {
      {"ladder", PS::PHYS_Ladder, {kLadderX, 5.8f}, {kLadderX, 3.4f}, -2, 5},
      {"water", PS::PHYS_Water, {kPoolX, 1.5f}, {kPoolX, -1.6f}, -2, 5},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.where);
    place(c.sinkFrom, {0, -8});
    steps(5);
    EXPECT_EQ(mv->physicsState, c.state);
    float y0 = pos().y;
    steps(10);
    EXPECT_NEAR((pos().y - y0) / (10 * kStep), c.down, 0.35f);

    place(c.climbFrom);
    steps(2);
    Input::setButton("Jump", true);
    float top = 0, lastVy = vel().y;
    for (int i = 0; i < 40; ++i) {
      steps();
      EXPECT_EQ(mv->physicsState, c.state) << i;
      EXPECT_LE(vel().y - lastVy, 35 * kStep + 1e-3f) << "an impulse at step " << i;
      lastVy = vel().y;
      top = std::max(top, lastVy);
    }
    EXPECT_LE(top, c.up + 1e-3f);
    float y1 = pos().y;
    steps(5);
    EXPECT_NEAR((pos().y - y1) / (5 * kStep), c.up, 0.35f);
    Input::setButton("Jump", false);
  }
}

TEST_F(PlayerMovement, BreathDrainsUnderWaterAndRecoversThreeTimesAsFast) {
  openPlayground();
  float t0 = mv->timeUnderWater;
  EXPECT_LE(t0, 0);
  place({kPoolX, -1.98f});  // standing on the pool floor, the head far below the surface
  seconds(4);
  EXPECT_NEAR(mv->timeUnderWater - t0, 4, 0.03f);
  float under = mv->timeUnderWater;
  place(kLedge);
  seconds(1);
  EXPECT_NEAR(mv->timeUnderWater, under - 3, 0.07f);
  seconds(1);
  EXPECT_LE(mv->timeUnderWater, 0);
  EXPECT_GT(mv->timeUnderWater, -3 * kStep - 1e-4f);
}

TEST_F(PlayerMovement, StunRemovesControlThenItReturnsOverTheLastHalfSecond) {
  openPlayground();
  place({-9, 0.02f});
  steps(5);
  mv->Stun(1);
  Input::setAxis("Horizontal", 1);
  seconds(0.5f);
  EXPECT_EQ(vel().x, 0.0f);
  std::vector<float> control, change;
  float last = vel().x;
  for (int i = 0; i < 30; ++i) {
    steps();
    control.push_back(mv->controlFactor());
    change.push_back(vel().x - last);
    last = vel().x;
  }
  // control rises linearly: about a quarter at 0.75 s, about a half from 1 s on
  EXPECT_NEAR(control[12], 0.25f, kStep + 1e-4f);
  EXPECT_NEAR(control[29], 0.5f, kStep + 1e-4f);
  for (size_t i = 1; i < control.size(); ++i) EXPECT_GE(control[i], control[i - 1]);
  EXPECT_GT(vel().x, 1);
  EXPECT_NEAR(change[29], control[29] * mv->acceleration * kStep, 1e-3f);

  mv->Stun(2);
  mv->Stun(0.2f);
  EXPECT_FLOAT_EQ(mv->stunTimer, 0.2f);
}

TEST_F(PlayerMovement, StunTillGroundLastsFromTakeOffToLanding) {
  openPlayground();
  place(kFlatLeft);
  steps(8);
  mv->StunTillGround();
  steps(5);
  EXPECT_FALSE(mv->stunTillGround);  // still standing: the stun waits for take-off
  Input::setButton("Jump", true);
  steps(3);
  Input::setButton("Jump", false);
  EXPECT_TRUE(mv->stunTillGround);
  EXPECT_FLOAT_EQ(mv->controlFactor(), 0);
  while (mv->physicsState == PS::PHYS_Falling) steps();
  EXPECT_FALSE(mv->stunTillGround);
  EXPECT_LE(mv->stunTimer, 0);
}

TEST_F(PlayerMovement, SettersStopAtTheCapsButThePlayerLevelsMayPassThem) {
  auto tmpl = eng->loadTemplate("Player/Player");
  PlayerLevels* levels = tmpl.get()->getComponent<PlayerLevels>();
  // the levels bought for the character are in the save store when the level starts
  startGame();
  store()->saveValue(SaveKeys::characterPhysiqueKey(0), int32_t(levels->startPhysique + 40));
  store()->saveValue(SaveKeys::characterHealthKey(0), int32_t(levels->startHealth + 2));
  openPlayground();
  EXPECT_FLOAT_EQ(mv->maxSpeed, 6 + 0.25f * 40);
  EXPECT_GT(mv->maxSpeed, mv->maxSpeedCap);
  EXPECT_FLOAT_EQ(mv->jumpStrength, 130 + 3 * 40);
  Hitpoints* hp = playerObject->getComponent<Hitpoints>();
  EXPECT_FLOAT_EQ(hp->maxHitpoints, 8);
  EXPECT_FLOAT_EQ(hp->hitpoints, 8);

  mv->MaxSpeed(20);
  EXPECT_FLOAT_EQ(mv->maxSpeed, 15);
  mv->Acceleration(151);
  EXPECT_FLOAT_EQ(mv->acceleration, 150);
  mv->BreakForce(40);
  EXPECT_FLOAT_EQ(mv->breakForce, 40);
  mv->JumpStrength(1000);
  EXPECT_FLOAT_EQ(mv->jumpStrength, 300);
  mv->AirMovementFactor(5);
  EXPECT_FLOAT_EQ(mv->airMovementFactor, 2);
}

TEST_F(PlayerMovement, NoClipTurnsTheBodyKinematicAndBack) {
  openPlayground();
  float cooldown = mv->pathCooldown;
  mv->NoClip(true);
  EXPECT_TRUE(rb->isKinematic());
  EXPECT_FALSE(playerObject->getComponent<engine::BoxCollider2D>()->enabled());
  mv->NoClip(false);
  EXPECT_FALSE(rb->isKinematic());
  EXPECT_TRUE(playerObject->getComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_FLOAT_EQ(mv->pathCooldown, std::max(cooldown, 0.0f) + 5);
}

TEST_F(PlayerMovement, RidesTheMovingPlatform) {
  openPlayground();
  engine::GameObject* platform = eng->find("MovingPlatform");
  ASSERT_NE(platform, nullptr);
  auto* prb = platform->getComponent<engine::Rigidbody2D>();
  place(prb->position() + glm::vec2(0, 0.27f));
  steps(3);
  EXPECT_EQ(mv->physicsState, PS::PHYS_Platform);
  EXPECT_EQ(mv->currentPlatform.get(), prb);
  float offset = pos().x - prb->position().x;
  seconds(0.5f);
  EXPECT_EQ(mv->physicsState, PS::PHYS_Platform);
  EXPECT_NEAR(pos().x - prb->position().x, offset, 0.15f);
}

TEST_F(PlayerMovement, GroundAndPlatformAtOnceIsWalkingButCarried) {
  openPlayground();
  // out past the level's far wall: solid ground up to x = 402, and a platform from there sliding left under it
  makeBlock("FarGround", "StaticCollision", {396, -0.5f}, {12, 1});
  engine::GameObject* p = makeBlock("Conveyor", "MovePlatform", {406.5f, -0.5f}, {9, 1});
  auto* prb = p->addComponent<engine::Rigidbody2D>();
  prb->setBodyType(engine::RigidbodyType2D::Kinematic);
  prb->setVelocity({-1, 0});
  place({402, 0.02f});
  steps(3);
  EXPECT_EQ(mv->physicsState, PS::PHYS_Walking);
  EXPECT_EQ(mv->currentPlatform.get(), prb);
  seconds(1);
  EXPECT_EQ(mv->physicsState, PS::PHYS_Walking);
  EXPECT_NEAR(vel().x, -1, 0.05f);
}

TEST_F(PlayerMovement, AnimationsFollowTheMovementState) {
  openPlayground();
  auto* anim = playerObject->getComponent<engine::Animator>();
  auto* feed = playerObject->getComponent<CharacterAnimations>();
  ASSERT_TRUE(anim && feed);
  place({-9, 0.02f});
  Input::setAxis("Horizontal", 1);
  seconds(0.3f);
  EXPECT_TRUE(anim->getBool("running"));
  EXPECT_TRUE(anim->isInState("Run"));
  Input::setAxis("Horizontal", 0);
  place({kLadderX, 4.5f});
  steps(5);
  EXPECT_TRUE(anim->getBool("climbing"));
  EXPECT_TRUE(anim->isInState("Climb"));
  place({kPoolX, 0});
  steps(5);
  EXPECT_TRUE(anim->isInState("Swim"));
  // a fall from 3 units above the start ground reports its height on landing
  place({-8, 3.02f});
  steps(3);
  EXPECT_TRUE(anim->getBool("jumping"));
  while (mv->physicsState == PS::PHYS_Falling) steps();
  steps();
  EXPECT_NEAR(anim->getFloat("fallHeight"), 3, 0.1f);
  EXPECT_TRUE(anim->isInState("Idle"));
}

class CharacterActivity : public PlayerFixture {};

TEST_F(CharacterActivity, FarCharactersAtRestFreezeFallingOnesLandFirst) {
  openPlayground();
  // out past the level's far wall
  makeBlock("FarGround", "StaticCollision", {380, -0.5f}, {20, 1});
  engine::GameObject* resting = makeCharacter("Resting", {374, 0});
  engine::GameObject* falling = makeCharacter("Falling", {386, 6});
  falling->getComponent<engine::Rigidbody2D>()->setVelocity({0, -1});
  engine::GameObject* near = makeCharacter("Near", {-7, 0});
  auto constraints = [](engine::GameObject* o) { return o->getComponent<engine::Rigidbody2D>()->getConstraints(); };
  steps(3);
  EXPECT_EQ(constraints(resting), engine::FreezeAll);
  EXPECT_EQ(constraints(falling), engine::FreezeRotation);
  float y = falling->transform().position().y;
  steps(10);
  EXPECT_LT(falling->transform().position().y, y);
  seconds(2);
  EXPECT_NEAR(falling->transform().position().y, 0, 0.05f);
  EXPECT_EQ(constraints(falling), engine::FreezeAll);
  EXPECT_EQ(constraints(near), engine::FreezeRotation);
  EXPECT_NEAR(resting->transform().position().x, 374, 1e-4f);

  eng->destroy(playerObject);
  steps(3);
  EXPECT_EQ(constraints(near), engine::FreezeAll);
}

// A wall beside the character is not ground: pressed flush against it and holding jump, the player
// jumps once from the floor and never again until it lands, and never rises higher than one jump.
TEST_F(PlayerMovement, AFlushWallIsNotGround) {
  openPlayground();
  // the left wall's face is at x = -10; the start ground's top at y = 0
  for (float toward : {-1.0f, 0.0f}) {
    SCOPED_TRACE(toward);
    place({-9.5f, 0.02f});
    Input::setAxis("Horizontal", -1);
    seconds(0.5f);  // pressed flush
    Input::setAxis("Horizontal", toward);
    Input::setButton("Jump", true);
    float top = pos().y;
    int walkingInTheAir = 0;
    for (int i = 0; i < 150; ++i) {
      steps();
      top = std::max(top, pos().y);
      if (pos().y > 0.3f && mv->isOnGround()) ++walkingInTheAir;
    }
    Input::setButton("Jump", false);
    Input::setAxis("Horizontal", 0);
    float oneJump = 0.5f * std::pow(mv->jumpStrength / rb->mass, 2.0f) / (9.81f * rb->gravityScale);
    EXPECT_LE(top, oneJump + 0.1f);
    EXPECT_GT(top, oneJump - 0.3f);
    EXPECT_EQ(walkingInTheAir, 0);
    seconds(1);
  }
}

// Running down the Playground's slope (from the plateau at height 2 down to the start ground), the
// player may pick up speed from gravity, but once on flat ground holding on brings it back to its
// top speed within a second; a character thrown faster with no control keeps its speed.
TEST_F(PlayerMovement, AfterTheSlopeTheTopSpeedReturnsOnFlatGround) {
  openPlayground();
  place({10, 2.02f});
  steps(5);
  Input::setAxis("Horizontal", -1);
  float fastest = 0;
  int guard = 0;
  while (pos().x > 1.5f && guard++ < 400) {
    steps();
    fastest = std::max(fastest, -vel().x);
  }
  ASSERT_LT(guard, 400);
  seconds(1);
  EXPECT_EQ(mv->physicsState, PS::PHYS_Walking);
  EXPECT_NEAR(-vel().x, mv->maxSpeed, 1e-3f) << "fastest on the slope " << fastest;

  // knocked faster while stunned, the character is not braked by the input it holds
  place({-2, 0.02f}, {-9, 0});
  mv->Stun(1);
  steps(10);
  EXPECT_NEAR(vel().x, -9, 0.05f);
  Input::setAxis("Horizontal", 0);
}

// Another character's head is no place to stay: a character landing on one counts as standing (it
// may jump off) and slides off at SLIDE_OFF_SPEED, away from the middle of the one below, or the
// way its input points. Enemies on the player's head slide off alike.
TEST_F(PlayerMovement, ACharactersHeadCanBeJumpedFromAndIsSlidOff) {
  openPlayground();
  engine::GameObject* below = makeCharacter("Below", {-7, 0.02f});
  auto* belowBody = below->getComponent<engine::Rigidbody2D>();
  steps(10);
  const float head = belowBody->position().y + 1.9f;
  struct Case {
    const char* what;
    float dx, input;
    bool jump;
    float slideSign;
  } cases[] = {{"left of the middle", -0.1f, 0, false, -1},
               {"right of the middle", 0.1f, 0, false, 1},
               {"input against the side", 0.1f, -1, false, -1},
               {"holding jump", 0.1f, 0, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(belowBody->position() + glm::vec2(c.dx, 2.5f), {0, -1});
    while (pos().y > head + 0.05f) steps();
    steps(2);
    ASSERT_TRUE(mv->characterBelow);
    EXPECT_EQ(mv->characterBelow->attachedRigidbody(), belowBody);
    EXPECT_TRUE(mv->isOnGround());
    EXPECT_LE(c.slideSign * (vel().x - belowBody->velocity().x), ZRCharacterMovement::SLIDE_OFF_SPEED + 1e-3f);
    Input::setAxis("Horizontal", c.input);
    Input::setButton("Jump", c.jump);
    float top = pos().y;
    int onHead = 0;
    for (int i = 0; i < 60; ++i) {
      steps();
      top = std::max(top, pos().y);
      if (mv->characterBelow) {
        ++onHead;
        if (!c.jump) {
          EXPECT_GE(c.slideSign * vel().x, ZRCharacterMovement::SLIDE_OFF_SPEED - 1e-3f) << i;
        }
      }
    }
    Input::setAxis("Horizontal", 0);
    Input::setButton("Jump", false);
    EXPECT_LT(onHead * kStep, 0.6f);
    if (c.jump) {
      EXPECT_GT(top, head + 1.5f);
    } else {
      EXPECT_LT(pos().y, 0.1f) << "back on the ground";
    }
    seconds(1);
  }

  // the other way round: a character dropped on the player's head slides off it
  place({-3, 0.02f});
  steps(10);
  engine::GameObject* rider = makeCharacter("Rider", {-3.1f, 3});
  auto* riderMove = rider->getComponent<ZRCharacterMovement>();
  int riding = 0;
  for (int i = 0; i < 100; ++i) {
    steps();
    riding += riderMove->characterBelow && riderMove->characterBelow->attachedRigidbody() == rb;
  }
  EXPECT_GT(riding, 0);
  EXPECT_LT(riding * kStep, 0.6f);
  EXPECT_LT(rider->transform().position().y, 0.1f);
}

// A character that stands where it is (hitpoints on the enemies' layer and no body, as the standing
// gunmen and the bosses are built) is slid off alike; a wall beside its head turns the slide the other
// way, input held against the wall too, so nobody is pinned on a head with its back to a wall.
TEST_F(PlayerMovement, AStandingCharactersHeadIsSlidOffAndAWallBesideItTurnsTheSlide) {
  openPlayground();
  const glm::vec2 walled{-7, 0}, open{-2, 0};
  for (glm::vec2 at : {walled, open}) makeBlock("Standing", "Enemy", at + glm::vec2(0, 1.45f), {1.3f, 2.9f})
                                        ->addComponent<Hitpoints>();
  makeBlock("Wall", "StaticCollision", walled + glm::vec2(0.65f + 0.05f + 0.5f, 3), {1, 6});
  steps(5);
  struct Case {
    const char* what;
    glm::vec2 at;
    float input;
    float endSide;  // where it comes down: -1 left of the standing one, 1 right of it
  } cases[] = {{"no input, right of the middle", open, 0, 1},
               {"no input, right of the middle, a wall on the right", walled, 0, -1},
               {"input toward the wall", walled, 1, -1},
               {"input away from the wall", walled, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.at + glm::vec2(0.2f, 3.5f), {0, -1});
    while (pos().y > 2.95f) steps();
    steps(2);
    ASSERT_TRUE(mv->characterBelow) << "it stands on the head";
    EXPECT_TRUE(mv->isOnGround());
    Input::setAxis("Horizontal", c.input);
    int onHead = 0;
    for (int i = 0; i < 100; ++i) {
      steps();
      onHead += bool(mv->characterBelow);
    }
    Input::setAxis("Horizontal", 0);
    EXPECT_LT(onHead * kStep, 1.0f);
    EXPECT_LT(pos().y, 0.1f) << "back on the ground";
    EXPECT_GT(c.endSide * (pos().x - c.at.x), 0.65f);
    seconds(0.5f);
  }
}
