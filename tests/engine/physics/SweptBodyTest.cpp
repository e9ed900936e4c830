/*
 * Checks swept bodies: shots so fast that one physics step can carry them past a thin wall, which
 * must still meet what lies on their way. A recorder component turns collision and trigger
 * callbacks into short texts, and the tests compare these lists, so the order and the number of
 * events count as much as their kind. The recorder is attached before the frames run, or it would
 * miss events. It can also ignore or turn back from a collider inside the callback, which shows
 * that the rest of the step follows what the callback decided. The last test covers plain rays
 * through several colliders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "../TestWorld.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Writes down the callbacks its object receives, such as "enter Wall" or "texit Zone", in the
// order they arrive. Stays are only counted by name, since their number depends on how many steps
// run.
class SweepLog : public Component {
  QUORK_COMPONENT(SweepLog)
 public:
  std::vector<std::string> events;
  // Copies, so that a test can read contacts and velocities after the callback has returned.
  std::vector<Collision2D> enters;
  bool passThrough = false;  // ignore every collider it meets, as a piercing projectile does
  bool reverse = false;      // fly straight back from what it meets
  template <class D>
  static void describe(D&) {}
  void onCollisionEnter2D(const Collision2D& c) override {
    events.push_back("enter " + c.gameObject->name());
    enters.push_back(c);
    // otherCollider is the recorder's own collider and collider is the one it met; gameObject is
    // likewise the object that was met.
    if (passThrough) Physics2D::ignoreCollision(c.otherCollider, c.collider);
    // Built from the velocity before the hit, as the contact takes away the speed into the
    // surface: a shot arriving at 30 leaves at -30.
    if (reverse) c.otherCollider->attachedRigidbody()->setVelocity(-c.velocityBefore);
  }
  void onCollisionExit2D(const Collision2D& c) override { events.push_back("exit " + c.gameObject->name()); }
  void onTriggerEnter2D(Collider2D* o) override { events.push_back("tenter " + o->gameObject()->name()); }
  void onTriggerStay2D(Collider2D* o) override { ++stays[o->gameObject()->name()]; }
  void onTriggerExit2D(Collider2D* o) override { events.push_back("texit " + o->gameObject()->name()); }
  std::map<std::string, int> stays;
};

class SweptBodyTest : public EngineTest {
 protected:
  // Builds a round swept shot without gravity, its velocity set last, when body and collider are
  // in place. The object is named Shot, so tests that need to tell shots apart in the events
  // rename them.
  GameObject* projectile(glm::vec2 pos, glm::vec2 vel, const std::string& layer = "BulletPlayer", float radius = 0.05f,
                         bool trigger = false) {
    auto* o = e().createObject("Shot");
    o->setLayer(e().layerFromName(layer));
    o->transform().setPosition({pos.x, pos.y, 0});
    auto* rb = o->addComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->setGravityScale(0);
    rb->setSwept(true);
    auto* c = o->addComponent<CircleCollider2D>();
    c->setRadius(radius);
    c->setTrigger(trigger);
    rb->setVelocity(vel);
    return o;
  }
};

TEST_F(SweptBodyTest, AFastBodyMeetsAThinWallWithPointNormalAndVelocityBeforeAndStopsThere) {
  box("Wall", {5, 0}, {0.02f, 4}, false, "StaticCollision");
  // A step lasts 0.02 seconds, so these speeds cover 1, 8 and 60 units in one step, against a wall
  // 0.02 thick. Checking only the end position of a step would miss it.
  for (float speed : {50.0f, 400.0f, 3000.0f}) {
    SCOPED_TRACE(speed);
    auto* shot = projectile({0, 0}, {speed, 0});
    auto* log = shot->addComponent<SweepLog>();
    frames(30);
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0], "enter Wall");
    const Collision2D& c = log->enters[0];
    ASSERT_EQ(c.contactCount(), 1);
    // The near face of the wall: 5 - 0.02 / 2 = 4.99. The normal points from the wall back to the
    // shot, hence -1.
    EXPECT_NEAR(c.contacts[0].point.x, 4.99f, 1e-3);
    EXPECT_NEAR(c.contacts[0].normal.x, -1, 1e-4);
    EXPECT_FLOAT_EQ(c.velocityBefore.x, speed);
    EXPECT_LT(shot->transform().position().x, 5.0f);
    EXPECT_NEAR(shot->getComponent<Rigidbody2D>()->velocity().x, 0, 1e-3);  // the velocity into the wall is gone
    e().destroy(shot);
    // Lets the destroyed shot go before the next one is created at the same place.
    frames(1);
  }
}

// At 200 units a second a step covers 4 units, so the boxes at 2, 2.5 and 3 lie in the path of a
// single step. After an ignored contact the sweep has to carry on with the rest of that step, and
// the events have to come nearest first.
TEST_F(SweptBodyTest, IgnoringTheContactLetsItFlyOnAndMeetTheNextOneInTheSameStep) {
  box("First", {2, 0}, {0.1f, 4}, false, "Enemy");
  box("Second", {2.5f, 0}, {0.1f, 4}, false, "Enemy");
  box("Wall", {3, 0}, {0.1f, 4}, false, "StaticCollision");
  auto* shot = projectile({0, 0}, {200, 0});
  auto* log = shot->addComponent<SweepLog>();
  log->passThrough = true;
  frames(2);
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter First", "enter Second", "enter Wall"}));
  // The wall is ignored like the other two, so the shot ends up behind it.
  EXPECT_GT(shot->transform().position().x, 3.0f);
}

TEST_F(SweptBodyTest, TurningBackLeavesTheSurfaceWithAnExitAndLayersAndTriggersAreRespected) {
  box("Zone", {1, 0}, {0.5f, 4}, false, "Default", true);
  box("Friend", {1.5f, 0}, {0.2f, 4}, false, "Player");  // "BulletPlayer" does not meet "Player"
  box("Wall", {3, 0}, {0.1f, 4}, false, "StaticCollision");
  auto* shot = projectile({0, 0}, {30, 0});
  auto* log = shot->addComponent<SweepLog>();
  log->reverse = true;
  frames(20);
  // On its way back the shot crosses the zone again, so more events may follow these four. None of
  // the four names Friend, although the shot passed through it to reach the wall.
  ASSERT_GE(log->events.size(), 4u);
  EXPECT_EQ(log->events[0], "tenter Zone");
  EXPECT_EQ(log->events[1], "texit Zone");
  EXPECT_EQ(log->events[2], "enter Wall");
  EXPECT_EQ(log->events[3], "exit Wall");
  EXPECT_LT(shot->getComponent<Rigidbody2D>()->velocity().x, 0);
}

// The ground's top is at y = 0, so a shot of radius 0.05 should come to rest with its centre near
// y = 0.05.
TEST_F(SweptBodyTest, ARestingBodyUnderGravityKeepsOneContact) {
  box("Ground", {0, -0.5f}, {20, 1}, false, "StaticCollision");
  auto* shot = projectile({0, 1}, {0, -1}, "DynamicCollision");
  shot->getComponent<Rigidbody2D>()->setGravityScale(1);
  auto* log = shot->addComponent<SweepLog>();
  frames(120);
  // One enter and no exit over 120 frames: a contact that broke and formed again while gravity
  // pulls the body down would add further events.
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter Ground"}));
  // it rests on its outline, not on its centre
  EXPECT_GT(shot->transform().position().y, 0.05f - 1e-3f);
  EXPECT_LT(shot->transform().position().y, 0.05f + 0.02f);
}

// Where a shot starts: inside a target, overlapping it with its edge only, touching it, or clear of it;
// flying away from it, into it, or at rest. It is hit at the first step wherever the shapes meet.
TEST_F(SweptBodyTest, AShotThatStartsInsideOrTouchingATargetHitsItAtItsFirstStep) {
  struct Case {
    const char* name;
    float x;        // the shot's centre; the target's outline spans x in [1, 2]
    float vx;
    float radius;
    bool hit;
  };
  // A radius of 0.3 puts the shot's right edge at 1.1 from x = 0.8, which is inside the target, at
  // exactly 1.0 from 0.7, which touches it, and at 0.9 from 0.6, which is clear by 0.1.
  const Case cases[] = {
      {"centre inside, flying out", 1.5f, 40, 0.05f, true},
      {"centre inside, at rest", 1.5f, 0, 0.05f, true},
      {"edge inside, flying away", 0.8f, -40, 0.3f, true},
      {"edge touching, flying away", 0.7f, -40, 0.3f, true},
      {"clear of it, flying away", 0.6f, -40, 0.3f, false},
      {"clear of it, at rest", 0.6f, 0, 0.3f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* target = box("Target", {1.5f, 0}, {1, 2}, true, "Enemy");
    // Without gravity the target stays at the place the cases are worked out for.
    target->getComponent<Rigidbody2D>()->setGravityScale(0);
    auto* targetLog = target->addComponent<SweepLog>();
    auto* shot = projectile({c.x, 0}, {c.vx, 0}, "BulletPlayer", c.radius);
    auto* log = shot->addComponent<SweepLog>();
    frames(1, 0.02f);  // one physics step
    if (c.hit) {
      EXPECT_EQ(log->events, std::vector<std::string>{"enter Target"});
      // Both sides are told of the hit, each with the other's name.
      EXPECT_EQ(targetLog->events, std::vector<std::string>{"enter Shot"});
      ASSERT_EQ(log->enters.size(), 1u);
      EXPECT_EQ(log->enters[0].contactCount(), 1);
    } else {
      EXPECT_TRUE(log->events.empty());
      EXPECT_TRUE(targetLog->events.empty());
    }
    // Both go at once, so the next case does not meet leftovers at the same place.
    e().destroyImmediate(shot);
    e().destroyImmediate(target);
  }
}

// The shot's edge starts at 0.87 + 0.05 = 0.92, already 0.02 into the wall. The callback turns it
// round during a step that would have carried it 8 units, and none of that distance may be flown
// in the old direction.
TEST_F(SweptBodyTest, AShotThatStartsAgainstAWallAndIsTurnedBackDoesNotGoOnThroughIt) {
  box("Wall", {1, 0}, {0.2f, 4}, false, "StaticCollision");  // its face at x = 0.9
  auto* shot = projectile({0.87f, 0}, {400, 0});  // overlapping the face, flying into the wall
  auto* log = shot->addComponent<SweepLog>();
  log->reverse = true;
  frames(1, 0.02f);
  ASSERT_EQ(log->events, std::vector<std::string>{"enter Wall"});
  EXPECT_LE(shot->transform().position().x, 0.87f + 1e-4f);  // it stays where it met the wall
  EXPECT_LT(shot->getComponent<Rigidbody2D>()->velocity().x, 0);
  // Flying back at 400 covers 8 units a step, which takes the shot well past x = 0 and ends the
  // contact.
  frames(3, 0.02f);
  EXPECT_LT(shot->transform().position().x, 0);
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter Wall", "exit Wall"}));
}

// The shot flies along y = 0 and the wall's lower edge is at y = 0.2, so a radius of 0.1 passes
// beneath it and one of 0.3 clips the corner.
TEST_F(SweptBodyTest, TheShapeNotItsCentreMeetsWhatItPassesBy) {
  // a wall whose corner lies 0.2 beside the line of flight
  for (float radius : {0.1f, 0.3f}) {
    SCOPED_TRACE(radius);
    auto* wall = box("Wall", {3, 1.2f}, {0.2f, 2}, false, "StaticCollision");  // its corner at (2.9, 0.2)
    auto* shot = projectile({0, 0}, {400, 0}, "BulletPlayer", radius);
    auto* log = shot->addComponent<SweepLog>();
    frames(3);
    if (radius > 0.2f) {
      ASSERT_FALSE(log->events.empty());
      // Only the first event is fixed; what follows a glancing hit is left open.
      EXPECT_EQ(log->events[0], "enter Wall");
      const Collision2D& c = log->enters[0];
      ASSERT_EQ(c.contactCount(), 1);
      // the edge meets the corner: the centre is sqrt(0.3² - 0.2²) short of it
      float dx = std::sqrt(radius * radius - 0.04f);
      EXPECT_NEAR(c.contacts[0].point.x, 2.9f, 1e-3);
      EXPECT_NEAR(c.contacts[0].point.y, 0.2f, 1e-3);
      // With radius 0.3, dx is about 0.224 and the normal about (-0.745, -0.667), pointing from
      // the corner to the shot's centre.
      EXPECT_NEAR(c.contacts[0].normal.x, -dx / radius, 1e-2);
      EXPECT_NEAR(c.contacts[0].normal.y, -0.2f / radius, 1e-2);
    } else {
      EXPECT_TRUE(log->events.empty());
      EXPECT_GT(shot->transform().position().x, 3.5f);
    }
    e().destroyImmediate(shot);
    e().destroyImmediate(wall);
  }
}

TEST_F(SweptBodyTest, ACharacterThatWalksOntoASlowOrRestingShotIsHit) {
  for (float shotSpeed : {0.0f, -0.5f}) {
    SCOPED_TRACE(shotSpeed);
    auto* walker = box("Walker", {-2, 0}, {0.6f, 1.8f}, true, "Player");
    auto* rb = walker->getComponent<Rigidbody2D>();
    rb->setGravityScale(0);
    rb->setVelocity({3, 0});
    auto* walkerLog = walker->addComponent<SweepLog>();
    auto* shot = projectile({0, 0}, {shotSpeed, 0}, "BulletEnemy", 0.2f);
    auto* log = shot->addComponent<SweepLog>();
    // Sixty frames are one second. The walker's back edge starts at -2.3 and leaves a resting shot
    // at 0.2 after 2.5 / 3 = 0.83 seconds, so the enter and the exit both fit; a shot coming
    // towards it is passed sooner.
    frames(60);
    // it walks through the shot: one hit, then the shot is left behind
    EXPECT_EQ(log->events, (std::vector<std::string>{"enter Walker", "exit Walker"}));
    EXPECT_EQ(walkerLog->events, (std::vector<std::string>{"enter Shot", "exit Shot"}));
    ASSERT_EQ(log->enters.size(), 1u);
    EXPECT_NEAR(log->enters[0].contacts[0].normal.x, 1, 1e-3);  // from the walker towards the shot
    // The walker's velocity less the shot's own: 3 for the resting shot, 3.5 for the one moving at
    // -0.5.
    EXPECT_NEAR(log->enters[0].relativeVelocity.x, 3 - shotSpeed, 1e-3);
    e().destroyImmediate(shot);
    e().destroyImmediate(walker);
  }
}

TEST_F(SweptBodyTest, OverlapQueriesSeeShotsAndRaysDoNot) {
  auto* shot = projectile({1, 0}, {0, 0}, "BulletPlayer", 0.2f);
  LayerMask bullets = e().maskFromNames({"BulletPlayer"});
  // The centres are 0.3 apart and the radii add up to 0.35, so the circles overlap by 0.05.
  auto found = Physics2D::overlapCircleAll({1.3f, 0}, 0.15f, bullets);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->gameObject(), shot);
  EXPECT_EQ(Physics2D::overlapPoint({1.1f, 0.1f}, bullets), shot->getComponent<Collider2D>());
  // The area ends at x = 0.7, short of the shot's left edge at 0.8.
  EXPECT_EQ(Physics2D::overlapArea({0.5f, -1}, {0.7f, 1}, bullets), nullptr);
  // This ray runs straight through the shot's centre and still finds nothing.
  EXPECT_FALSE(Physics2D::raycast({-2, 0}, {1, 0}, 10, bullets));
  // it moves with the shot
  shot->getComponent<Rigidbody2D>()->setVelocity({30, 0});
  // Six frames at 30 units a second move the shot 3 units, so its old place has to be empty.
  frames(6);
  EXPECT_TRUE(Physics2D::overlapCircleAll({1.3f, 0}, 0.15f, bullets).empty());
  glm::vec3 p = shot->transform().position();
  EXPECT_EQ(Physics2D::overlapCircle({p.x, p.y}, 0.01f, bullets), shot->getComponent<Collider2D>());
}

// The two pairs lie 5 units apart in y, so each shot meets only its own box.
TEST_F(SweptBodyTest, TriggersGetEnterStayAndExitFromShotsBothWays) {
  // a slow solid shot through a trigger zone, and a trigger shot (a flame) over a solid target
  auto* zone = box("Zone", {1, 0}, {1, 4}, false, "Default", true);
  auto* zoneLog = zone->addComponent<SweepLog>();
  auto* shot = projectile({0, 0}, {2, 0}, "BulletPlayer", 0.1f);
  auto* shotLog = shot->addComponent<SweepLog>();
  auto* target = box("Target", {1, 5}, {1, 4}, false, "Enemy");
  auto* targetLog = target->addComponent<SweepLog>();
  auto* flame = projectile({0, 5}, {2, 0}, "BulletPlayer", 0.3f, true);
  flame->setName("Flame");
  auto* flameLog = flame->addComponent<SweepLog>();
  // Both shots have moved from x = 0 to x = 1, the middle of boxes that span 0.5 to 1.5.
  frames(30);  // half a second: both are inside
  EXPECT_EQ(zoneLog->events, std::vector<std::string>{"tenter Shot"});
  EXPECT_EQ(shotLog->events, std::vector<std::string>{"tenter Zone"});
  EXPECT_EQ(targetLog->events, std::vector<std::string>{"tenter Flame"});
  EXPECT_EQ(flameLog->events, std::vector<std::string>{"tenter Target"});
  // Stays repeat while the overlap lasts; the exact count is left open because it depends on the
  // steps.
  EXPECT_GT(zoneLog->stays["Shot"], 3);
  EXPECT_GT(flameLog->stays["Target"], 3);
  // After one more second both are at x = 3, well past the far edge at 1.5.
  frames(60);  // out on the far side
  EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"tenter Shot", "texit Shot"}));
  EXPECT_EQ(flameLog->events, (std::vector<std::string>{"tenter Target", "texit Target"}));
  // a shot removed inside a zone ends its overlap
  auto* second = projectile({1, 0}, {0, 0}, "BulletPlayer", 0.1f);
  second->setName("Second");
  frames(2);
  EXPECT_EQ(zoneLog->events.back(), "tenter Second");
  e().destroy(second);
  // The exit is delivered by the next frame, and the recorder can still read the removed shot's
  // name.
  frames(1);
  EXPECT_EQ(zoneLog->events.back(), "texit Second");
  // and so does a zone removed around a shot
  auto* third = projectile({1, 0}, {0, 0}, "BulletPlayer", 0.1f);
  third->setName("Third");
  auto* thirdLog = third->addComponent<SweepLog>();
  frames(2);
  e().destroy(zone);
  frames(1);
  // The exit reaches the shot with the collider of the destroyed zone, which must still be able to
  // give its object's name.
  EXPECT_EQ(thirdLog->events, (std::vector<std::string>{"tenter Zone", "texit Zone"}));
}

// The copy is placed at y = 3, away from the original resting at the origin. At 2000 units a
// second it covers 40 units a step, so meeting a wall 0.02 thick shows that it really sweeps and
// does not merely carry the flag.
TEST_F(SweptBodyTest, ACopyOfASweptBodyIsSwept) {
  auto* shot = projectile({0, 0}, {0, 0});
  auto* copy = e().instantiate(shot, {0, 3, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->getComponent<Rigidbody2D>()->isSwept());
  box("Wall", {3, 3}, {0.02f, 2}, false, "StaticCollision");
  copy->getComponent<Rigidbody2D>()->setVelocity({2000, 0});
  auto* log = copy->addComponent<SweepLog>();
  frames(2);
  EXPECT_EQ(log->events, std::vector<std::string>{"enter Wall"});
}

TEST_F(EngineTest, RaycastAllReturnsEveryColliderAlongTheRayNearestFirst) {
  // Created out of order, so a result of A, B, C has to come from sorting by distance and not from
  // the order of creation.
  box("C", {6, 0}, {1, 1}, false, "StaticCollision");
  box("A", {2, 0}, {1, 1}, false, "StaticCollision");
  box("B", {4, 0}, {1, 1}, false, "Enemy");
  auto hits = Physics2D::raycastAll({0, 0}, {1, 0}, 10, e().maskFromNames({"StaticCollision", "Enemy"}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject()->name(), "A");
  EXPECT_EQ(hits[1].gameObject()->name(), "B");
  EXPECT_EQ(hits[2].gameObject()->name(), "C");
  // Measured to the near face of B: 4 - 0.5 = 3.5.
  EXPECT_NEAR(hits[1].distance, 3.5f, 1e-4);
  EXPECT_EQ(Physics2D::raycastAll({0, 0}, {1, 0}, 10, e().maskFromNames({"Enemy"})).size(), 1u);
}

}  // namespace
