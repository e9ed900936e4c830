// The edges of a level as a player meets them: flying with the jetpack toward a level's outer wall, the
// player never leaves the level over its top, stays in view, and lands inside again when it lets go of
// jump; and a player who lands on the Megagun Man's head does not stay there.
#include <algorithm>
#include <cmath>
#include <string>

#include "Scenario.h"
#include "combat/Weapon.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "pickups/PickupKindsPlayer.h"
#include "player/CameraFollow.h"

class BoundsScenario : public Scenario {
 protected:
  CameraFollow* camera() {
    engine::Camera* cam = eng().mainCamera();
    return cam ? cam->getComponent<CameraFollow>() : nullptr;
  }
  // The level display's element at `path` that the player's box covers on the screen, or "".
  std::string hudCovering(const engine::Bounds2D& b) {
    engine::UiRect p = onScreen(b);
    for (const char* path : {"/GUIIngame(Clone)/buttonPause", "/GUIIngame(Clone)/Info/Hearts",
                             "/GUIIngame(Clone)/Info/Ammo"}) {
      engine::GameObject* o = find(path);
      engine::UiRect r;
      if (!o || !o->activeInHierarchy() || !engine::screenRectOf(o, 1280, 720, r)) continue;
      if (p.x < r.x + r.width && r.x < p.x + p.width && p.y < r.y + r.height && r.y < p.y + p.height) return path;
    }
    return "";
  }
  // A jetpack set down a little ahead of the player, walked into and taken.
  void takeAJetpack() {
    const float ahead = px() + 1.5f;
    spawn("Pickups/Jetpack", {ahead, position(player()).y + 0.6f});
    ASSERT_TRUE(walkTo(ahead, 3));
    bool taken = false;
    for (engine::GameObject* o : eng().allObjects(false))
      if (auto* j = o->getComponent<PickupJetpack>(); j && j->active) taken = true;
    ASSERT_TRUE(taken) << "the jetpack is worn";
  }
};

// With the jetpack, jump held and the stick toward a level's outer wall for twelve seconds: the player
// rises to the top of the level and goes no higher, never passes the wall, is in view all along and
// never hidden under the top row of the level display, and after letting go it lands again on the
// level's side of the wall.
TEST_F(BoundsScenario, AJetpackNeverFliesThePlayerOverALevelsOuterWall) {
  struct Case {
    const char* scene;
    float toward;  // -1 the left wall, 1 the right one
  };
  for (const Case& c : {Case{"Desert1", -1}, Case{"Jungle1", -1}, Case{"Desert Arena", -1}, Case{"Desert Arena", 1},
                        Case{"Quork Arena", 1}}) {
    SCOPED_TRACE(std::string(c.scene) + (c.toward < 0 ? " left" : " right"));
    open(c.scene, 3);
    run(0.5);
    ASSERT_TRUE(player());
    CameraFollow* cam = camera();
    ASSERT_NE(cam, nullptr);
    const glm::vec2 lo = cam->levelMin, hi = cam->levelMax;
    const float ground = position(player()).y;
    takeAJetpack();
    float highest = -1e9f, furthest = 0;
    bool alwaysInView = true;
    std::string underHud;
    axis("Horizontal", c.toward);
    hold("Jump");
    runUntil(12, [&] {
      if (!player()) return true;
      engine::Bounds2D b = playerBox();
      highest = std::max(highest, b.max.y);
      furthest = std::max(furthest, c.toward < 0 ? lo.x - b.min.x : b.max.x - hi.x);
      alwaysInView = alwaysInView && inView(b.min, b.max);
      if (underHud.empty()) underHud = hudCovering(b);
      return false;
    });
    shot(std::string("bounds_jetpack_") + c.scene + (c.toward < 0 ? "_left" : "_right"));
    release("Jump");
    axis("Horizontal", 0);
    ASSERT_TRUE(player()) << "alive after the flight";
    EXPECT_GT(highest, ground + 12) << "the jetpack lifted it high";
    EXPECT_LE(highest, hi.y + 0.05f) << "no higher than the level's top";
    EXPECT_LE(furthest, 0.05f) << "never past the level's side";
    EXPECT_TRUE(alwaysInView) << "the player was in view all the time";
    EXPECT_EQ(underHud, "") << "the player flew under the level display";
    // down again, inside
    runUntil(8, [&] {
      auto* rb = get<engine::Rigidbody2D>(player());
      return !rb || (position(player()).y < ground + 8 && std::fabs(rb->velocity().y) < 0.05f);
    });
    ASSERT_TRUE(player());
    EXPECT_GT(px(), lo.x);
    EXPECT_LT(px(), hi.x);
    EXPECT_LT(position(player()).y, ground + 8) << "landed back in the level";
    EXPECT_GT(position(player()).y, lo.y) << "on its ground, not fallen out of it";
  }
}

namespace {

constexpr float kDesert4Boss = 100;      // where Desert4's Megagun Man stands, his back to the fort's wall
constexpr float kDesert4OutOfReach = 89;  // 11 units off: he wakes within 8

}  // namespace

class BoundsDesert4Scenario : public BoundsScenario {};

// In Desert4 a player with the jetpack flies up over the Megagun Man and lets go of jump above his head:
// it lands there, and does not stay: within two seconds it stands on the ground in front of him again,
// whether it holds the stick toward his back and the fort's wall or lets go of it, and the fight goes
// on: its shots hurt him.
TEST_F(BoundsDesert4Scenario, APlayerWhoLandsOnTheMegagunMansHeadIsOffItAgainSoon) {
  open("Desert4", 5);
  run(1.0);
  ASSERT_TRUE(fightThroughTo(kDesert4OutOfReach, 120)) << "the scripted player reaches the fort's yard";
  engine::Ref<engine::GameObject> boss = find("MegagunMan");
  ASSERT_TRUE(boss);
  const engine::Bounds2D him = get<engine::BoxCollider2D>(boss.get())->bounds();
  const float ground = position(player()).y;
  takeAJetpack();
  auto onHisHead = [&] {
    if (!player()) return false;
    engine::Bounds2D b = playerBox();
    return b.max.x > him.min.x && b.min.x < him.max.x && std::fabs(b.min.y - him.max.y) < 0.1f;
  };
  for (float stick : {1.0f, 0.0f}) {
    SCOPED_TRACE(stick > 0 ? "the stick toward his back" : "the stick let go");
    ASSERT_TRUE(walkTo(kDesert4Boss - 3.5f, 6));
    // up to a little above his head, across to over its middle, and down onto it
    ASSERT_TRUE(runUntil(4, [&] {
      if (!player()) return true;
      engine::Bounds2D b = playerBox();
      hold("Jump", b.min.y < him.max.y + 1.0f);
      bool over = b.center().x > him.center().x - 0.1f;
      axis("Horizontal", b.min.y > him.max.y + 0.3f && !over ? 1.0f : 0.0f);
      return over;
    }));
    release("Jump");
    axis("Horizontal", 0);
    ASSERT_TRUE(player());
    ASSERT_TRUE(runUntil(2, onHisHead)) << "it lands on his head; at x " << px() << ", y " << position(player()).y;
    axis("Horizontal", stick);
    double on = now(), last = on;
    runUntil(2.5, [&] {
      if (onHisHead()) last = now();
      return !player();
    });
    shot(std::string("bounds_megagun_head_") + (stick > 0 ? "stick" : "free"));
    axis("Horizontal", 0);
    ASSERT_TRUE(player());
    EXPECT_LT(last - on, 2.0) << "time on his head";
    EXPECT_LT(position(player()).y, ground + 0.1f) << "back on the ground";
    EXPECT_LT(px(), kDesert4Boss) << "in front of him";
  }
  // the fight goes on
  ASSERT_TRUE(walkTo(kDesert4Boss - 4, 4));
  face(true);
  const float before = hitpoints(boss.get());
  keepAGunLoaded();
  hold("Fire1");
  runUntil(1.5, [&] { return !player() || !boss; });
  release("Fire1");
  EXPECT_LT(hitpoints(boss.get()), before) << "its shots hurt him";
}
