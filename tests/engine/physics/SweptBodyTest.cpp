#include <gtest/gtest.h>

#include "../TestWorld.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class SweepLog : public Component {
  QUORK_COMPONENT(SweepLog)
 public:
  std::vector<std::string> events;
  std::vector<Collision2D> enters;
  bool passThrough = false;  // ignore every collider it meets, as a piercing projectile does
  bool reverse = false;      // fly straight back from what it meets
  template <class D>
  static void describe(D&) {}
  void onCollisionEnter2D(const Collision2D& c) override {
    events.push_back("enter " + c.gameObject->name());
    enters.push_back(c);
    if (passThrough) Physics2D::ignoreCollision(c.otherCollider, c.collider);
    if (reverse) c.otherCollider->attachedRigidbody()->setVelocity(-c.velocityBefore);
  }
  void onCollisionExit2D(const Collision2D& c) override { events.push_back("exit " + c.gameObject->name()); }
  void onTriggerEnter2D(Collider2D* o) override { events.push_back("tenter " + o->gameObject()->name()); }
};

class SweptBodyTest : public EngineTest {
 protected:
  GameObject* projectile(glm::vec2 pos, glm::vec2 vel, const std::string& layer = "BulletPlayer") {
    auto* o = e().createObject("Shot");
    o->setLayer(e().layerFromName(layer));
    o->transform().setPosition({pos.x, pos.y, 0});
    auto* rb = o->addComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->setGravityScale(0);
    rb->setSwept(true);
    o->addComponent<CircleCollider2D>()->setRadius(0.05f);
    rb->setVelocity(vel);
    return o;
  }
};

TEST_F(SweptBodyTest, AFastBodyMeetsAThinWallWithPointNormalAndVelocityBeforeAndStopsThere) {
  box("Wall", {5, 0}, {0.02f, 4}, false, "StaticCollision");
  for (float speed : {50.0f, 400.0f, 3000.0f}) {
    SCOPED_TRACE(speed);
    auto* shot = projectile({0, 0}, {speed, 0});
    auto* log = shot->addComponent<SweepLog>();
    frames(30);
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0], "enter Wall");
    const Collision2D& c = log->enters[0];
    ASSERT_EQ(c.contactCount(), 1);
    EXPECT_NEAR(c.contacts[0].point.x, 4.99f, 1e-3);
    EXPECT_NEAR(c.contacts[0].normal.x, -1, 1e-4);
    EXPECT_FLOAT_EQ(c.velocityBefore.x, speed);
    EXPECT_LT(shot->transform().position().x, 5.0f);
    EXPECT_NEAR(shot->getComponent<Rigidbody2D>()->velocity().x, 0, 1e-3);  // the velocity into the wall is gone
    e().destroy(shot);
    frames(1);
  }
}

TEST_F(SweptBodyTest, IgnoringTheContactLetsItFlyOnAndMeetTheNextOneInTheSameStep) {
  box("First", {2, 0}, {0.1f, 4}, false, "Enemy");
  box("Second", {2.5f, 0}, {0.1f, 4}, false, "Enemy");
  box("Wall", {3, 0}, {0.1f, 4}, false, "StaticCollision");
  auto* shot = projectile({0, 0}, {200, 0});
  auto* log = shot->addComponent<SweepLog>();
  log->passThrough = true;
  frames(2);
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter First", "enter Second", "enter Wall"}));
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
  ASSERT_GE(log->events.size(), 3u);
  EXPECT_EQ(log->events[0], "tenter Zone");
  EXPECT_EQ(log->events[1], "enter Wall");
  EXPECT_EQ(log->events[2], "exit Wall");
  EXPECT_LT(shot->getComponent<Rigidbody2D>()->velocity().x, 0);
}

TEST_F(SweptBodyTest, ARestingBodyUnderGravityKeepsOneContact) {
  box("Ground", {0, -0.5f}, {20, 1}, false, "StaticCollision");
  auto* shot = projectile({0, 1}, {0, -1}, "DynamicCollision");
  shot->getComponent<Rigidbody2D>()->setGravityScale(1);
  auto* log = shot->addComponent<SweepLog>();
  frames(120);
  EXPECT_EQ(log->events, (std::vector<std::string>{"enter Ground"}));
  EXPECT_NEAR(shot->transform().position().y, 0.0f, 0.03f);
}

TEST_F(EngineTest, RaycastAllReturnsEveryColliderAlongTheRayNearestFirst) {
  box("C", {6, 0}, {1, 1}, false, "StaticCollision");
  box("A", {2, 0}, {1, 1}, false, "StaticCollision");
  box("B", {4, 0}, {1, 1}, false, "Enemy");
  auto hits = Physics2D::raycastAll({0, 0}, {1, 0}, 10, e().maskFromNames({"StaticCollision", "Enemy"}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject()->name(), "A");
  EXPECT_EQ(hits[1].gameObject()->name(), "B");
  EXPECT_EQ(hits[2].gameObject()->name(), "C");
  EXPECT_NEAR(hits[1].distance, 3.5f, 1e-4);
  EXPECT_EQ(Physics2D::raycastAll({0, 0}, {1, 0}, 10, e().maskFromNames({"Enemy"})).size(), 1u);
}

}  // namespace
