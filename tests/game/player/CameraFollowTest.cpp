/*
 * Checks where the follow camera stands after a given number of frames: on the player's x, 0.6
 * above the player's y and at depth -1, before level bounds and shakes come in. Each test places
 * the camera and usually a player, advances frames and compares positions. Shake offsets are
 * random, so circleDraws replays the generator and reseeds it, which lets a test predict each
 * offset as long as nothing else draws in between.
 */
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <limits>
#include <vector>

#include "CameraScene.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/GameFixture.h"
#include "player/CameraFollow.h"

namespace {

// Floats between 256 and 512 lie about 3e-5 apart, so for a camera near x = 291 this tolerance
// demands the very same float.
constexpr float kEps = 1e-5f;

void expectAt(const engine::Transform& t, glm::vec3 want, const char* what) {
  glm::vec3 p = t.position();
  EXPECT_NEAR(p.x, want.x, kEps) << what;
  EXPECT_NEAR(p.y, want.y, kEps) << what;
  EXPECT_NEAR(p.z, want.z, kEps) << what;
}

// The offsets a shake will draw, replayed from the same seed.
std::vector<glm::vec2> circleDraws(uint64_t seed, int n) {
  engine::Random::initState(seed);
  std::vector<glm::vec2> v;
  for (int i = 0; i < n; ++i) v.push_back(engine::Random::insideUnitCircle());
  // Seeding again rewinds the generator, so the shake's first draw is v[0].
  engine::Random::initState(seed);
  return v;
}

}  // namespace

TEST_F(CameraScene, StandsJustAboveThePlayerEveryFrameWithoutSmoothing) {
  CameraFollow* follow = followingCamera({0, 2, -10});
  engine::GameObject* p = player({10, 3, 0});
  frames(1);
  EXPECT_EQ(follow->target.get(), p);
  expectAt(follow->transform(), {10, 3.6f, -1}, "player at (10, 3)");

  struct Case {
    glm::vec3 player, camera;
  } cases[] = {
      {{-250.5f, -40, 0}, {-250.5f, -39.4f, -1}},  // far away at once: no level bounds, no easing
      {{0, 0, 7}, {0, 0.6f, -1}},                  // the player's depth never moves the camera off -1
      {{3, -0.6f, 0}, {3, 0, -1}},
  };
  for (const Case& c : cases) {
    p->transform().setPosition(c.player);
    frames(1);
    expectAt(follow->transform(), c.camera, "after one frame");
  }
}

TEST_F(CameraScene, StaysWhereItWasOnceThePlayerIsGone) {
  CameraFollow* follow = followingCamera();
  engine::GameObject* p = player({4, 1, 0});
  frames(2);
  e().destroy(p);
  frames(3);
  // The handle reads as null once the object is destroyed, and from then on nothing moves the
  // camera.
  EXPECT_EQ(follow->target.get(), nullptr);
  expectAt(follow->transform(), {4, 1.6f, -1}, "after the player's death");
}

TEST_F(CameraScene, WithoutAPlayerInTheSceneTheCameraKeepsItsPlace) {
  CameraFollow* follow = followingCamera({1, 2, -10});
  frames(3);
  expectAt(follow->transform(), {1, 2, -10}, "no target");
}

TEST_F(CameraScene, AShakeJittersForFiveFramesWithARadiusShrinkingByItsDecay) {
  CameraFollow* follow = followingCamera();
  player({10, 3, 0});
  frames(1);
  const glm::vec3 rest{10, 3.6f, -1};
  // Drawn after the frame above, so whatever that frame may draw cannot disturb the sequence.
  std::vector<glm::vec2> draws = circleDraws(99, 8);

  follow->shakeCamera(0.125f, 0.075f);  // the two-argument form decays by 0.8
  float radius = 0.125f;
  for (int k = 0; k < 5; ++k) {
    // shakeCamera applies the first offset itself, so the first comparison comes before any frame.
    // The radii run 0.125, 0.1, 0.08, 0.064 and 0.0512, each measured from the rest position
    // because following puts the camera back every frame.
    if (k > 0) frames(1);
    glm::vec2 want = draws[size_t(k)] * radius;
    expectAt(follow->transform(), rest + glm::vec3(want, 0), "shake frame");
    EXPECT_LE(glm::length(glm::vec2(follow->transform().position()) - glm::vec2(rest)), radius + kEps);
    radius *= 0.8f;
  }
  // 0.075 s at 60 frames per second is used up after five frames: the camera is back on the player
  frames(1);
  expectAt(follow->transform(), rest, "after the shake");
  frames(3);
  expectAt(follow->transform(), rest, "and it stays there");
}

TEST_F(CameraScene, ShakesStartedTogetherAddUpAndEachKeepsItsOwnDecay) {
  CameraFollow* follow = followingCamera();
  player({0, 0, 0});
  frames(1);
  const glm::vec3 rest{0, 0.6f, -1};
  std::vector<glm::vec2> d = circleDraws(5, 4);
  // At 60 frames per second 0.03 s is 1.8 frames, which rounds up to two. Both shakes draw once
  // per frame in the order they were started, so d[0] and d[2] belong to this one.
  follow->shakeCamera(0.2f, 0.03f, 0.5f);  // two frames
  follow->shakeCamera(1.0f, 0.03f, 0.0f);  // two frames, but nothing after the first
  expectAt(follow->transform(), rest + glm::vec3(d[0] * 0.2f + d[1] * 1.0f, 0), "both first offsets");
  frames(1);
  expectAt(follow->transform(), rest + glm::vec3(d[2] * 0.1f + d[3] * 0.0f, 0), "second frame");
  frames(1);
  expectAt(follow->transform(), rest, "both over");
}

TEST_F(CameraScene, WithoutATargetShakeOffsetsAccumulate) {
  CameraFollow* follow = followingCamera({1, 1, -10});
  frames(1);
  std::vector<glm::vec2> d = circleDraws(11, 3);
  // 0.04 s is 2.4 frames, hence three offsets: one at the call and two in the frames after it.
  // With no target nothing sets the camera back, so they add up; the remaining frames must add
  // nothing.
  follow->shakeCamera(1.0f, 0.04f, 1.0f);  // three frames of radius 1
  frames(4);
  glm::vec2 sum = d[0] + d[1] + d[2];
  expectAt(follow->transform(), {1 + sum.x, 1 + sum.y, -10}, "sum of every offset, depth untouched");
}

TEST_F(CameraScene, AShakeWithNothingLeftOrNoNumberDoesNotMoveTheCamera) {
  CameraFollow* follow = followingCamera({1, 1, -10});
  frames(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // All cases share one camera without a target, so a displacement, or a position turned into NaN,
  // would stay and fail the later cases as well.
  struct Case {
    float power, duration, decay;
  } cases[] = {{0.5f, 0, 0.8f}, {0.5f, -1, 0.8f}, {nan, 0.1f, 0.8f}, {0.5f, nan, 0.8f}, {0.5f, 0.1f, nan}};
  for (const Case& c : cases) {
    follow->shakeCamera(c.power, c.duration, c.decay);
    frames(10);
    expectAt(follow->transform(), {1, 1, -10}, "no shake");
  }
}

// Across, the view reaches a little past the level's sides (so a character against a side is drawn whole);
// up and down it stays inside.
TEST_F(CameraScene, WithLevelBoundsTheViewStaysInsideTheLevel) {
  CameraFollow* follow = followingCamera();
  follow->levelMin = {-4, -8};
  follow->levelMax = {300, 20};
  engine::GameObject* p = player({0, 0, 0});
  // Half the view's width: the half height 5.5 times an aspect of 16:9, about 9.78. At the left
  // side the camera therefore stops at -4 - past + 9.78, and a player at x = 2 no longer pulls it
  // along.
  const float halfWidth = 5.5f * 16.0f / 9.0f, past = CameraFollow::VIEW_PAST_SIDES;
  struct Case {
    glm::vec3 player;
    glm::vec2 camera;
  } cases[] = {
      {{150, 0, 0}, {150, 0.6f}},                             // well inside: just above the player
      {{2, 0, 0}, {-4 - past + halfWidth, 0.6f}},             // near the left edge: held off it
      {{-10, 0, 0}, {-4 - past + halfWidth, 0.6f}},           // past it
      {{299, 0, 0}, {300 + past - halfWidth, 0.6f}},          // the right edge
      {{150, -20, 0}, {150, -8 + 5.5f}},                      // fallen below the ground
      {{150, 30, 0}, {150, 20 - 5.5f}},                       // above the top
      {{-50, -50, 0}, {-4 - past + halfWidth, -8 + 5.5f}},    // a corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player.x);
    p->transform().setPosition(c.player);
    frames(1);
    expectAt(follow->transform(), {c.camera.x, c.camera.y, -1}, "kept inside");
  }
}

TEST_F(CameraScene, AViewLargerThanTheLevelIsCentredOnItAndAnUnboundedAxisFollows) {
  CameraFollow* follow = followingCamera();
  follow->levelMin = {0, 0};
  // The view is about 19.6 wide, more than 13, so no position satisfies both sides and the middle,
  // 5, is used. Equal lower and upper values switch the bound off for that axis, so y stays at the
  // player's plus 0.6.
  follow->levelMax = {10, 0};  // 10 wide (13 with the view's reach past the sides), no vertical bound
  engine::GameObject* p = player({8, -30, 0});
  frames(1);
  expectAt(follow->transform(), {5, -29.4f, -1}, "centred across, following up and down");
  p->transform().setPosition({-3, 12, 0});
  frames(1);
  expectAt(follow->transform(), {5, 12.6f, -1}, "still centred");
}

TEST_F(CameraScene, AShakeAtALevelEdgeShowsNoMoreThanTheViewsReachPastIt) {
  CameraFollow* follow = followingCamera();
  follow->levelMin = {-4, -8};
  follow->levelMax = {300, 20};
  engine::Camera* cam = follow->getComponent<engine::Camera>();
  player({-4, -8, 0});  // in the corner
  frames(1);
  follow->shakeCamera(1.0f, 0.2f, 1.0f);
  // 0.2 s is 12 frames, so each pass checks one offset, the first before any frame. In the corner
  // the camera already stands at its limit, so an offset added after the clamping would show up
  // here.
  for (int i = 0; i < 12; ++i) {
    EXPECT_GE(cam->viewMin().x, -4 - CameraFollow::VIEW_PAST_SIDES - 1e-4f);
    EXPECT_GE(cam->viewMin().y, -8 - 1e-4f);
    frames(1);
  }
}

TEST_F(GameFixture, InALevelTheCameraStandsOverTheSpawnedPlayerAndTheHandlerHoldsItsFollow) {
  startGame();
  enter("TestLevel", ZRGameHandler::LEVELTYPE::LEVEL);
  frames(2);
  engine::Camera* cam = eng->mainCamera();
  ASSERT_NE(cam, nullptr);
  CameraFollow* follow = cam->getComponent<CameraFollow>();
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(handler()->cameraFollow.get(), follow);
  ASSERT_NE(follow->target.get(), nullptr);
  EXPECT_TRUE(follow->target->compareTag("Player"));
  glm::vec3 p = follow->target->transform().position();
  glm::vec3 c = cam->transform().position();
  // Equality with the player's position plus 0.6 also requires that no level bound holds the
  // camera back at the spawn point.
  EXPECT_FLOAT_EQ(c.x, p.x);
  EXPECT_FLOAT_EQ(c.y, p.y + 0.6f);
  EXPECT_FLOAT_EQ(c.z, -1);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5.5f);
}
