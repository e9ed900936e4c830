/*
 * Checks how PathGenerator lays tiles along a chain of nodes. The helper chain generates the
 * nodes, moves them to the given points and only then calls connectPath, since the tiles are
 * fitted to the positions found at that moment. zDegrees reads a tile's turn back from its
 * rotation.
 */
#include <cmath>

#include "GameFixture.h"
#include "paths/PathGenerator.h"

namespace {

// A chain of nodes at the given points with a one-unit tile, its track laid by the designer command.
PathGenerator* chain(engine::Engine& eng, std::vector<glm::vec3> points) {
  engine::GameObject* root = eng.createObject("Track");
  auto* g = root->addComponent<PathGenerator>();
  g->tile = eng.loadTemplate("Props/Rail");
  g->numberOfNodes = int(points.size());
  g->generateNodes();
  for (size_t k = 0; k < points.size(); ++k) g->getPath()->child(int(k))->transform().setPosition(points[k]);
  g->connectPath();
  return g;
}

float zDegrees(engine::GameObject* o) {
  glm::vec3 right = o->transform().rotation() * glm::vec3(1, 0, 0);
  return std::atan2(right.y, right.x) * 180.0f / 3.1415927f;
}

}  // namespace

TEST_F(GameFixture, ATrackHasATileBetweenEachPairOfNodesAndNoneUpsideDown) {
  startGame();
  PathGenerator* one = chain(*eng, {{0, 0, 0}});
  engine::GameObject* visual = one->visualPath.get();
  ASSERT_NE(visual, nullptr);
  EXPECT_EQ(visual->childCount(), 0) << "one node, no tile";

  PathGenerator* g = chain(*eng, {{0, 0, 0}, {-2, 1, 0}, {1, 1, 0}, {4, -3, 0}});
  ASSERT_EQ(g->nodes.size(), 4u);
  engine::GameObject* tiles = g->visualPath.get();
  ASSERT_EQ(tiles->childCount(), 3);
  engine::GameObject* first = tiles->child(0);
  // The step from (0, 0) to (-2, 1) points at 153.43 degrees, and 153.43 - 180 = -26.57 lies on
  // the same line. Its length sqrt(4 + 1) becomes the x scale, as the tile is one unit long.
  EXPECT_NEAR(zDegrees(first), -26.57f, 0.05f) << "turned to read the right way up, not 153.4";
  EXPECT_NEAR(first->transform().localScale().x, std::sqrt(5.0f), 1e-4f);
  glm::vec3 mid = first->transform().position();
  EXPECT_NEAR(mid.x, -1, 1e-4f);
  EXPECT_NEAR(mid.y, 0.5f, 1e-4f);
  EXPECT_NEAR(zDegrees(tiles->child(2)), -53.13f, 0.05f);
  // The plain angle stays at 153.43, so the turn by 180 belongs to laying the tile.
  EXPECT_FLOAT_EQ(PathGenerator::AngleInDeg({0, 0, 0}, {-2, 1, 0}), float(std::atan2(1.0, -2.0) * 180 / 3.1415927));

  g->RemoveNode();
  EXPECT_EQ(g->numberOfNodes, 3);
  EXPECT_EQ(g->visualPath->childCount(), 2);
}
