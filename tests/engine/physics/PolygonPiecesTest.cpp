// Polygon colliders of any outline: a concave one keeps its notches and one of many points keeps
// every point, through convex pieces that Box2D can hold.
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/ConvexPieces.h"
#include "../TestWorld.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

float area(const std::vector<glm::vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].x * p[(i + 1) % p.size()].y - p[i].y * p[(i + 1) % p.size()].x;
  return a / 2;
}

bool convex(const std::vector<glm::vec2>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    glm::vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-6f) return false;
  }
  return true;
}

// A U: two posts on a base, open at the top between x = 1 and x = 2.
const std::vector<glm::vec2> U = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

std::vector<glm::vec2> circleOutline(int n, float r) {
  std::vector<glm::vec2> p;
  for (int i = 0; i < n; ++i) {
    float a = 2 * float(M_PI) * float(i) / float(n);
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

struct PieceCounter : Component {
  QUORK_COMPONENT(PieceCounter)
  int enters = 0, exits = 0;
  void onCollisionEnter2D(const Collision2D&) override { ++enters; }
  void onCollisionExit2D(const Collision2D&) override { ++exits; }
};

}  // namespace

TEST(ConvexPieces, EveryOutlineBecomesConvexPiecesOfAtMostEightPointsThatCoverIt) {
  struct Case {
    const char* what;
    std::vector<glm::vec2> outline;
    size_t minPieces;
  };
  std::vector<glm::vec2> clockwiseU(U.rbegin(), U.rend());
  std::vector<glm::vec2> star;
  for (int i = 0; i < 10; ++i) {
    float a = 2 * float(M_PI) * float(i) / 10, r = i % 2 ? 0.4f : 1.0f;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  const Case cases[] = {
      {"a square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"a U", U, 3},
      {"a U given clockwise", clockwiseU, 3},
      {"an L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
      {"a star", star, 5},
      {"a circle of 20 points", circleOutline(20, 1), 3},
      {"a circle of 100 points", circleOutline(100, 2), 15},
  };
  for (const Case& c : cases) {
    auto pieces = convexPieces(c.outline);
    ASSERT_GE(pieces.size(), c.minPieces) << c.what;
    float total = 0;
    for (const auto& piece : pieces) {
      EXPECT_LE(piece.size(), 8u) << c.what;
      EXPECT_GE(piece.size(), 3u) << c.what;
      EXPECT_TRUE(convex(piece)) << c.what;
      EXPECT_GT(area(piece), 0) << c.what << ": counter-clockwise";
      total += area(piece);
    }
    EXPECT_NEAR(total, std::fabs(area(c.outline)), 1e-3f) << c.what << ": the pieces cover the outline exactly";
  }
  // Nothing to build from: too few points, no area, an outline crossing itself.
  EXPECT_TRUE(convexPieces({{0, 0}, {1, 1}}).empty());
  EXPECT_TRUE(convexPieces({{0, 0}, {1, 0}, {2, 0}}).empty());
  EXPECT_TRUE(convexPieces({{0, 0}, {1, 1}, {1, 0}, {0, 1}}).empty());
}

TEST_F(EngineTest, ABallFallsIntoTheNotchOfAConcaveColliderInsteadOfRestingOnItsHull) {
  auto* ground = e().createObject("U");
  ground->setLayer(e().layerFromName("StaticCollision"));
  ground->transform().setPosition({-1.5f, 0, 0});
  auto* poly = ground->addComponent<PolygonCollider2D>();
  poly->setPoints(U);
  poly->rebuild();
  ASSERT_GE(poly->fixtureCount(), 2u);

  auto* ball = e().createObject("Ball");
  ball->setLayer(e().layerFromName("DynamicCollision"));
  ball->transform().setPosition({0, 5, 0});
  ball->addComponent<Rigidbody2D>();
  auto* circle = ball->addComponent<CircleCollider2D>();
  circle->radius = 0.3f;
  circle->rebuild();
  frames(180);
  // The notch's floor is at y = 1: the ball rests on it, below the posts' tops at y = 3.
  EXPECT_NEAR(ball->transform().position().y, 1.3f, 0.05f);
  EXPECT_NEAR(ball->transform().position().x, 0, 0.05f);

  // A ray down the notch meets the collider once, at its floor.
  auto hits = Physics2D::raycastAll({0, 4}, {0, -1}, 10, e().maskFromNames({"StaticCollision"}));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].point.y, 1, 1e-3f);
  EXPECT_TRUE(poly->overlapPoint({-1.2f, 2.5f}));   // inside the left post
  EXPECT_FALSE(poly->overlapPoint({0, 2.5f}));      // in the notch
  Bounds2D b = poly->bounds();  // Box2D's polygon skin adds a hundredth
  EXPECT_NEAR(b.min.x, -1.5f, 0.02f);
  EXPECT_NEAR(b.max.y, 3, 0.02f);

  // A plank laid across both posts touches two pieces: one enter, and one exit when it is lifted off.
  auto* plank = e().createObject("Plank");
  plank->setLayer(e().layerFromName("DynamicCollision"));
  plank->transform().setPosition({0, 3.3f, 0});
  auto* rb = plank->addComponent<Rigidbody2D>();
  rb->constraints = FreezeRotation;
  auto* box = plank->addComponent<BoxCollider2D>();
  box->size = {2.8f, 0.2f};
  box->rebuild();
  auto* counter = plank->addComponent<PieceCounter>();
  frames(60);
  EXPECT_NEAR(plank->transform().position().y, 3.1f, 0.05f) << "it rests on the posts";
  EXPECT_EQ(counter->enters, 1);
  rb->setGravityScale(0);
  rb->setVelocity({0, 20});
  frames(30);
  EXPECT_EQ(counter->exits, 1);
}

TEST_F(EngineTest, AManySidedColliderKeepsEveryPointAndABodyOnItEntersAndLeavesOnce) {
  // A wide low dome of 24 points: its top is round, not the flat top of a bounding box.
  std::vector<glm::vec2> dome;
  for (int i = 0; i <= 22; ++i) {
    float a = float(M_PI) * float(i) / 22;
    dome.push_back({4 * std::cos(a), 2 * std::sin(a)});
  }
  std::reverse(dome.begin(), dome.end());  // clockwise input is accepted too
  dome.push_back({-4, -1});
  auto* hill = e().createObject("Dome");
  hill->setLayer(e().layerFromName("StaticCollision"));
  auto* poly = hill->addComponent<PolygonCollider2D>();
  poly->setPoints(dome);
  poly->rebuild();
  ASSERT_GE(poly->fixtureCount(), 2u);
  // The surface at x = 3 lies at 2 * sin(acos(3 / 4)) = 1.32; a bounding box would put it at 2.
  auto hit = Physics2D::raycast({3, 5}, {0, -1}, 10, e().maskFromNames({"StaticCollision"}));
  ASSERT_TRUE(hit.collider);
  EXPECT_NEAR(hit.point.y, 1.32f, 0.1f);

  // A wide plank lying across several pieces at once: one enter, and one exit when it is lifted off.
  auto* plank = e().createObject("Plank");
  plank->setLayer(e().layerFromName("DynamicCollision"));
  plank->transform().setPosition({0, 2.6f, 0});
  auto* rb = plank->addComponent<Rigidbody2D>();
  rb->constraints = FreezeRotation;
  auto* box = plank->addComponent<BoxCollider2D>();
  box->size = {3, 0.2f};
  box->rebuild();
  auto* counter = plank->addComponent<PieceCounter>();
  frames(120);
  EXPECT_EQ(counter->enters, 1);
  rb->setGravityScale(0);
  rb->setVelocity({0, 20});
  frames(30);
  ASSERT_GT(plank->transform().position().y, 5);
  EXPECT_EQ(counter->exits, 1);
}
