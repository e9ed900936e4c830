// The ends of every level as a player meets them: walked up against the level's left or right end and
// facing it, the player is drawn whole, its gun included, on a screen of 16:9, 16:10 or 21:9.
#include <algorithm>
#include <cmath>
#include <string>

#include "Scenario.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Renderers.h"
#include "player/CameraFollow.h"
#include "player/ZRCharacterController.h"

class LevelEdgeScenario : public Scenario {
 protected:
  CameraFollow* follow() {
    engine::Camera* cam = eng().mainCamera();
    return cam ? cam->getComponent<CameraFollow>() : nullptr;
  }
  // What is drawn of the player now: its body and what it holds.
  engine::RenderBounds drawn() {
    engine::RenderBounds all;
    for (auto* r : player()->getComponentsInChildren<engine::SpriteRenderer>(false)) {
      engine::RenderBounds b = r->bounds();
      if (!r->isActiveAndEnabled() || b.empty) continue;
      all.add(b.min);
      all.add(b.max);
    }
    return all;
  }
  // The mean colour (0..255 a channel) drawn in a world rectangle of the 1280x720 frame.
  glm::vec3 meanColour(glm::vec2 min, glm::vec2 max) {
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(1280, 720));
    rs.draw();
    int w = 0, h = 0;
    std::vector<uint32_t> px = rs.backend().capture(w, h);
    engine::Camera* cam = eng().mainCamera();
    const glm::vec2 lo = cam->viewMin(), hi = cam->viewMax();
    auto toX = [&](float x) { return std::clamp(int((x - lo.x) / (hi.x - lo.x) * float(w)), 0, w - 1); };
    auto toY = [&](float y) { return std::clamp(int((hi.y - y) / (hi.y - lo.y) * float(h)), 0, h - 1); };
    glm::dvec3 sum(0);
    int n = 0;
    for (int y = toY(max.y); y <= toY(min.y); ++y)
      for (int x = toX(min.x); x <= toX(max.x); ++x, ++n) {
        uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
        sum += glm::dvec3(p >> 16 & 0xff, p >> 8 & 0xff, p & 0xff);
      }
    return n ? glm::vec3(sum / double(n)) : glm::vec3(-1000);
  }
  // Whether the world rectangle lies in the view of a `w` x `h` screen, the frame drawn at that size.
  bool inViewAt(int w, int h, glm::vec2 min, glm::vec2 max) {
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(w, h));
    rs.draw();
    return inView(min, max);
  }
};

// Every level's both ends: the player, set down a few units inside an end and walked with the stick up
// against it, stops there facing it, and its body and gun lie wholly in the view at every screen shape;
// it is still inside the level's rectangle.
TEST_F(LevelEdgeScenario, APlayerAgainstEitherEndOfALevelIsDrawnWholeGunIncluded) {
  struct Screen {
    const char* name;
    int w, h;
  };
  const Screen screens[] = {{"16:9", 1280, 720}, {"16:10", 1280, 800}, {"21:9", 2520, 1080}};
  struct Level {
    const char* scene;
    float leftStop, rightStop;  // how far short of each end the player is stopped
  };
  // An arena's walls stand a unit inside its rectangle; Desert4's Megagun Man stands with his back to the
  // fort's wall at the level's right end, and the player stops against him.
  const Level levels[] = {{"Desert1", 0, 0},      {"Desert2", 0, 0},     {"Desert3", 0, 0}, {"Desert4", 0, 2.5f},
                          {"Jungle1", 0, 0},      {"Jungle2", 0, 0},     {"Jungle3", 0, 0}, {"Jungle4", 0, 0},
                          {"Desert Arena", 1, 1}, {"Quork Arena", 1, 1}, {"Playground", 0, 0}};
  for (const Level& level : levels) {
    for (int side : {-1, 1}) {
      SCOPED_TRACE(std::string(level.scene) + (side < 0 ? " left end" : " right end"));
      open(level.scene, 3);
      run(0.5);
      ASSERT_TRUE(player());
      if (std::string(level.scene) == "Playground") {
        tap("WeaponRack");  // the rack at its start hands over a rifle
        run(0.5);
      }
      CameraFollow* cam = follow();
      ASSERT_NE(cam, nullptr);
      const float end = side < 0 ? cam->levelMin.x : cam->levelMax.x;
      get<Hitpoints>(player())->invincible = true;
      // set down a few units inside the end; from there on only the stick
      auto* body = get<engine::Rigidbody2D>(player());
      body->setPosition({end - side * 5.0f, position(player()).y + 3});
      body->setVelocity({0, 0});
      run(1.0);
      walkTo(end - side * 0.3f, 6);
      axis("Horizontal", float(side));  // leaning on the end
      run(0.5);
      axis("Horizontal", 0);
      run(0.3);
      ASSERT_TRUE(player());
      const engine::Bounds2D box = get<engine::BoxCollider2D>(player())->bounds();
      const float shortOf = side < 0 ? box.min.x - end : end - box.max.x;
      EXPECT_LT(shortOf, 0.1f + (side > 0 ? level.rightStop : level.leftStop))
          << "stopped at the end; its box " << box.min.x << ".." << box.max.x;
      EXPECT_TRUE(side < 0 ? box.min.x >= end - 0.05f : box.max.x <= end + 0.05f) << "inside the level";
      auto* c = get<ZRCharacterController>(player());
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->left, side < 0) << "faces the end";
      auto* gun = c->CurrentWeapon();
      ASSERT_NE(gun, nullptr);
      const engine::RenderBounds d = drawn();
      const engine::RenderBounds g = gun->getComponent<engine::SpriteRenderer>()->bounds();
      EXPECT_TRUE(side < 0 ? g.min.x < box.min.x : g.max.x > box.max.x) << "the gun reaches past the body";
      for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(inViewAt(s.w, s.h, d.min, d.max))
            << "drawn " << d.min.x << ".." << d.max.x << ", view " << eng().mainCamera()->viewMin().x << ".."
            << eng().mainCamera()->viewMax().x;
      }
      // past the end the ground goes on as it does under the player's feet, not broken off over the sky
      const float edge = side < 0 ? eng().mainCamera()->viewMin().x : eng().mainCamera()->viewMax().x;
      const float feet = box.min.y;
      if (std::fabs(edge - end) > 0.3f) {
        const float a = end + side * 0.1f, b = edge - side * 0.05f;
        const glm::vec3 past = meanColour({std::min(a, b), feet - 3}, {std::max(a, b), feet - 1});
        const float c = box.center().x;
        const glm::vec3 under = meanColour({c - 1, feet - 3}, {c + 1, feet - 1});
        const glm::vec3 diff = glm::abs(past - under);
        EXPECT_LT(diff.x + diff.y + diff.z, 60) << "the ground past the end is drawn like the ground underfoot";
      }
      shot(std::string("edge_") + level.scene + (side < 0 ? "_left" : "_right"));
    }
  }
}

namespace {

struct Rgb {
  int r, g, b;
};
// The dunes' two sands: the sunlit crest and the shaded body.
constexpr Rgb kDuneCrest{220, 170, 98}, kDuneBody{195, 141, 72};

}  // namespace

// Desert3's ridge (x 70 to 140) stands two units above the flats. Walking from the start onto it, the
// dunes of the backdrop drift up with the player: on the ridge their crests still show above its ground
// line (a fifth of the sand seen above the flats, at least), not only the mountains behind them.
TEST_F(LevelEdgeScenario, OnDesert3sRidgeTheDunesShowAboveItsGround) {
  constexpr float kRidgeTop = 2;
  open("Desert3", 3);
  run(0.5);
  ASSERT_TRUE(player());
  get<Hitpoints>(player())->invincible = true;
  // the dune sand seen in the unit of the backdrop above the ground the player stands on
  auto duneSand = [&](float ground) {
    const glm::vec2 lo = eng().mainCamera()->viewMin(), hi = eng().mainCamera()->viewMax();
    const glm::vec2 min{lo.x, ground + 0.15f}, max{hi.x, ground + 1.15f};
    return pixelsLikeIn(kDuneCrest, min, max, 24) + pixelsLikeIn(kDuneBody, min, max, 24);
  };
  ASSERT_TRUE(walkTo(30, 10));
  const int flats = duneSand(0);
  shot("desert3_flats");
  ASSERT_TRUE(walkTo(100, 40)) << "at " << px();
  ASSERT_NEAR(position(player()).y, kRidgeTop, 0.1f) << "up on the ridge";
  const int ridge = duneSand(kRidgeTop);
  shot("desert3_ridge");
  EXPECT_GT(flats, 1280 * 50) << "the dunes fill the unit above the flats";
  EXPECT_GT(ridge, flats / 5) << "dune sand above the ridge: " << ridge << " pixels, " << flats << " above the flats";
}
