/*
 * Checks where parallax layers stand, first row by row against a table, then over several frames
 * as the player moves, vanishes or never appears, and last in the CameraTest scene. The hand-built
 * tests create camera, player and layer, run frames and read the layer's transform. The component
 * finds the player itself, so a test has to create the player before the frame whose result it
 * checks.
 */
#include "CameraScene.h"
#include "engine/core/Transform.h"
#include "player/ParallaxEffect.h"

namespace {

// The want column is worked out by hand. In the row with start {0, 2}, player {10, 12}, strength
// 0.5 and half-height 5.5, x is 0 + 10 * 0.5 = 5 and y is 2 + 10 * 0.5 - 5.5 * 0.5 = 4.25.
struct Case {
  const char* what;
  glm::vec2 start;
  glm::vec2 player;
  float strength;
  bool vertical;
  float halfHeight;
  glm::vec2 want;
};

// x = f.x + (p.x - f.x) s;  y = f.y + (p.y - f.y) s - h s when the layer drifts vertically, else f.y
const Case kCases[] = {
    {"drifts at 40 % of the player's travel", {0, 0}, {50, 0}, 0.4f, false, 5.5f, {20, 0}},
    {"strength 0 pins the layer in the world", {3, 2}, {50, -7}, 0.0f, false, 5.5f, {3, 2}},
    {"strength 1 moves it with the player", {3, 2}, {50, -7}, 1.0f, false, 5.5f, {50, 2}},
    {"without vertical drift y stays put", {-4, 1}, {6, 30}, 0.5f, false, 5.5f, {1, 1}},
    {"vertical drift is lowered by the camera's half-height", {0, 2}, {10, 12}, 0.5f, true, 5.5f, {5, 4.25f}},
    {"a zoomed-out camera lowers it further", {0, 2}, {10, 12}, 0.5f, true, 7.5f, {5, 3.25f}},
    {"the player left of the layer", {10, 0}, {-10, 0}, 0.25f, true, 4.0f, {5, -1}},
};

}  // namespace

TEST_F(CameraScene, ParallaxLayersStandWhereTheFormulaPutsThem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new engine; otherwise the tagged camera and player of the row before would
    // still be there to be found.
    engine_.reset();
    SetUp();
    camera({0, 0, -10}, c.halfHeight);
    engine::GameObject* p = player({c.player.x, c.player.y, 0});
    engine::GameObject* layer = e().createObject("Layer");
    layer->transform().setPosition({c.start.x, c.start.y, 4});
    auto* fx = layer->addComponent<ParallaxEffect>();
    fx->parallaxStrength = c.strength;
    fx->parrallaxY = c.vertical;
    frames(1);
    EXPECT_EQ(fx->targetToFollow.get(), p);
    glm::vec3 at = layer->transform().position();
    EXPECT_NEAR(at.x, c.want.x, 1e-4f);
    EXPECT_NEAR(at.y, c.want.y, 1e-4f);
    EXPECT_EQ(at.z, 0) << "layers are placed at depth 0";
    // the formula alone gives the same answer
    glm::vec2 direct = ParallaxEffect::layerPosition(c.start, c.player, c.strength, c.vertical, c.halfHeight);
    EXPECT_NEAR(direct.x, c.want.x, 1e-4f);
    EXPECT_NEAR(direct.y, c.want.y, 1e-4f);
  }
}

TEST_F(CameraScene, ParallaxMeasuresFromTheLayersFirstPlaceNotFromWhereItDrifted) {
  camera();
  engine::GameObject* p = player({0, 0, 0});
  engine::GameObject* layer = e().createObject("Layer");
  layer->transform().setPosition({2, 1, 0});
  auto* fx = layer->addComponent<ParallaxEffect>();
  // With the default strength of 0.4, a player at x 20 puts the layer at 2 + 18 * 0.4 = 9.2.
  // Measured from 5.2, where the player at x 10 had left it, the result would be 11.12.
  fx->fixedPosition = {100, 100};  // a value from content is replaced by the layer's place before its first frame
  frames(1);
  EXPECT_EQ(fx->fixedPosition, glm::vec2(2, 1));
  for (float x : {10.0f, 20.0f, 30.0f}) {
    p->transform().setPosition({x, 0, 0});
    frames(1);
    EXPECT_NEAR(layer->transform().position().x, 2 + (x - 2) * 0.4f, 1e-4f) << "no drift builds up";
  }
}

TEST_F(CameraScene, ParallaxLayerStopsWhenThePlayerIsGoneOrNeverCame) {
  camera();
  // This layer has to run its frames before any player exists, so it is made and checked ahead of
  // the player below.
  engine::GameObject* lonely = e().createObject("Lonely");
  lonely->transform().setPosition({7, 8, 3});
  lonely->addComponent<ParallaxEffect>();
  frames(2);
  EXPECT_EQ(lonely->transform().position(), glm::vec3(7, 8, 3)) << "no player: the layer is left alone";

  engine::GameObject* p = player({10, 0, 0});
  engine::GameObject* layer = e().createObject("Layer");
  layer->addComponent<ParallaxEffect>();
  frames(1);
  EXPECT_NEAR(layer->transform().position().x, 4, 1e-4f);
  e().destroy(p);
  frames(2);
  EXPECT_NEAR(layer->transform().position().x, 4, 1e-4f);
}

TEST_F(CameraScene, TheCameraSceneKeepsItsCameraOverTheWalkerAndItsLayersBehind) {
  e().loadSceneNow("CameraTest");
  frames(180);  // three seconds at 3 units a second
  engine::GameObject* p = e().findWithTag("Player");
  ASSERT_NE(p, nullptr);
  float x = p->transform().position().x;
  EXPECT_NEAR(x, 9, 0.1f);
  glm::vec3 cam = e().mainCamera()->transform().position();
  EXPECT_NEAR(cam.x, x, 1e-4f);
  EXPECT_NEAR(cam.y, 0.6f, 1e-4f);
  // The layers are compared with the measured x, not with 9, so the walker's tolerance of 0.1 does
  // not loosen these checks. At x = 9 they stand at 6.3 and 3.6.
  EXPECT_NEAR(e().find("DesertFar")->transform().position().x, 0.7f * x, 1e-4f);
  EXPECT_NEAR(e().find("DesertMid")->transform().position().x, 0.4f * x, 1e-4f);
  EXPECT_EQ(e().mainCamera()->drawSteps().size(), 1u);
}
