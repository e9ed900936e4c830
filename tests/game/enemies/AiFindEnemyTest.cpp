/*
 * Checks when the finder takes the player as its target, when it keeps one it already holds, and
 * how a hit or the cooldown changes that. finder() builds an active walking enemy with 100
 * hitpoints and a chosen facing, and check() runs one search out of turn, so a result depends on a
 * single search with known inputs. The last test leaves the timing to the frames.
 */
#include <gtest/gtest.h>

#include <optional>

#include "EnemyFixture.h"
#include "enemies/AiFindEnemy.h"

namespace {

class AiFindEnemyTest : public EnemyTest {
 protected:
  AiFindEnemy* finder(glm::vec2 pos, bool facingLeft, bool fov180, engine::LayerMask layers, float radius = 8) {
    auto* o = enemyShell(pos);
    Ai* ai = walkerParts(o);
    auto* hp = o->addComponent<Hitpoints>();
    hp->hitpoints = hp->maxHitpoints = 100;
    auto* f = o->addComponent<AiFindEnemy>();
    f->targetRadius = radius;
    f->targetRayCastLayers = layers;
    f->fov180 = fov180;
    o->setActive(true);
    ai->left = facingLeft;
    return f;
  }
  // One check, due now.
  void check(AiFindEnemy* f) {
    // Backdating makes the check one second overdue: at time 0.02 with a cooldown of 0.5,
    // lastCheck becomes -1.48. Without it the cooldown would swallow the call.
    f->lastCheck = engine::Time::time() - f->checkCoolDown - 1;
    f->UpdateAi();
  }
};

TEST_F(AiFindEnemyTest, NoticesThePlayerOnlyInRangeInSightAndOnItsLayers) {
  struct Wall {
    glm::vec2 pos, size;
    const char* layer;
  };
  struct Case {
    const char* what;
    glm::vec2 playerAt;
    bool facingLeft, fov180;
    std::optional<Wall> wall;
    bool sightLayersHavePlayer;
    bool noticed;
  };
  // A refused case breaks one condition and meets the others: (3, 3) is 4.2 away, well inside the
  // radius of 8, so the angle alone refuses it, and the player at 9 is looked for all round, so
  // the radius alone does. The Water wall is not in the ray's mask and so hides nothing.
  const Case cases[] = {
      {"ahead, clear", {5, 0}, false, false, {}, true, true},
      {"ahead while facing left", {-5, 0}, true, false, {}, true, true},
      {"behind at point-blank range", {-1.2f, 0}, false, false, {}, true, false},
      {"behind, looking all round", {-1.2f, 0}, false, true, {}, true, true},
      {"above, looking straight ahead", {3, 3}, false, false, {}, true, false},
      {"above, looking all round", {3, 3}, false, true, {}, true, true},
      {"behind a wall on a sight layer", {5, 0}, false, false, Wall{{2.5f, 0}, {0.2f, 3}, "StaticCollision"}, true, false},
      {"behind a wall on another layer", {5, 0}, false, false, Wall{{2.5f, 0}, {0.2f, 3}, "Water"}, true, true},
      {"beyond the view radius", {9, 0}, false, true, {}, true, false},
      {"the player's layer not looked at", {5, 0}, false, true, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    engine::GameObject* p = player(c.playerAt);
    if (c.wall) wall(c.wall->pos, c.wall->size, c.wall->layer);
    engine::LayerMask layers = c.sightLayersHavePlayer ? mask({"Player", "StaticCollision"}) : mask({"StaticCollision"});
    AiFindEnemy* f = finder({0, 0}, c.facingLeft, c.fov180, layers);
    frames(1);
    check(f);
    EXPECT_EQ(f->target.get() == p, c.noticed);
    EXPECT_EQ(bool(f->target), c.noticed);
  }
}

TEST_F(AiFindEnemyTest, AHeldTargetIsKeptByHeightBehindCoverAndByDistanceOutOfSight) {
  struct Case {
    const char* what;
    glm::vec2 playerAt;
    bool wall;
    bool kept;
  };
  // Height decides behind cover: (6, 4.5) is 7.5 away, still within the radius, yet it is dropped.
  // Out of the ray's reach the limit is 8 + 3 = 11, so 10.5 is kept and 11.5 is let go.
  const Case cases[] = {
      {"in sight", {6, 0}, false, true},
      {"behind cover, level", {6, 0}, true, true},
      {"behind cover, high above", {6, 4.5f}, true, false},
      {"out of sight ray, within 3 beyond the radius", {10.5f, 0}, false, true},
      {"out of sight ray, farther", {11.5f, 0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    engine::GameObject* p = player(c.playerAt);
    if (c.wall) wall({3, 2}, {0.2f, 8});
    AiFindEnemy* f = finder({0, 0}, false, true, mask({"Player", "StaticCollision"}));
    frames(1);
    f->target = p;
    check(f);
    EXPECT_EQ(bool(f->target), c.kept);
    // Expected in the dropped cases too: the check that lets the target go still blocks the
    // wandering.
    EXPECT_TRUE(f->ai->blockRandomMovement);
  }
}

TEST_F(AiFindEnemyTest, OnlyAPlayerBulletAlertsTheEnemyWhateverTheRange) {
  engine::GameObject* p = player({40, 0});
  AiFindEnemy* f = finder({0, 0}, false, false, mask({"Player", "StaticCollision"}));
  Hitpoints* hp = f->getComponent<Hitpoints>();
  auto* explosion = eng->createObject("explosion");
  explosion->setLayer(layer("BulletEnemy"));
  hp->ApplyDamage(1, explosion);
  EXPECT_FALSE(f->target);
  auto* bullet = eng->createObject("bullet");
  bullet->setLayer(layer("BulletPlayer"));
  hp->ApplyDamage(1, bullet);
  // Set by the damage itself; no check has run in between, and the player at 40 is far outside the
  // radius of 8.
  EXPECT_EQ(f->target.get(), p);
  // Far beyond the radius and out of the ray's reach, the next check lets it go.
  frames(1);
  check(f);
  EXPECT_FALSE(f->target);
}

TEST_F(AiFindEnemyTest, ChecksAreThrottledByTheCooldown) {
  engine::GameObject* p = player({5, 0});
  AiFindEnemy* f = finder({0, 0}, false, false, mask({"Player", "StaticCollision"}));
  frames(20);  // 0.4 s: the first check is due at 0.5 s
  EXPECT_FALSE(f->target);
  // Frame 26 ends at 0.52 s, just past the due time.
  frames(6);
  EXPECT_EQ(f->target.get(), p);
}

}  // namespace
