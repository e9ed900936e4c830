/*
 * Drives the 2D physics through real frames to check contacts, triggers, sleeping, layer
 * filtering, ignored pairs, queries and mirrored colliders. The ground boxes are one unit high and
 * centred at y -0.5, which puts their top at 0, so a unit crate rests with its centre at 0.5.
 * Probe components record callbacks in their own list, or in the shared journal where the probed
 * object is destroyed during the test. Queries are also made straight after a change to a
 * transform, with no frame in between, and must see the new position.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestWorld.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Keeps enter and exit callbacks in order in events; stays are only counted, because they repeat
// while an overlap lasts. The list dies with the component, so it must be read while the object
// lives.
class ContactLog : public Component {
  QUORK_COMPONENT(ContactLog)
 public:
  std::vector<std::string> events;
  glm::vec2 lastNormal{0};
  glm::vec2 lastVelocityBefore{0};
  template <class D>
  static void describe(D&) {}
  void onCollisionEnter2D(const Collision2D& c) override {
    events.push_back("enter " + c.gameObject->name());
    // A collision without contact points leaves the earlier normal in place.
    if (!c.contacts.empty()) lastNormal = c.contacts[0].normal;
    lastVelocityBefore = c.velocityBefore;
  }
  void onCollisionExit2D(const Collision2D& c) override { events.push_back("exit " + c.gameObject->name()); }
  void onTriggerEnter2D(Collider2D* o) override { events.push_back("tenter " + o->gameObject()->name()); }
  void onTriggerStay2D(Collider2D* o) override { ++stays; }
  void onTriggerExit2D(Collider2D* o) override { events.push_back("texit " + o->gameObject()->name()); }
  int stays = 0;
};

TEST_F(EngineTest, ABoxFallsAndRestsOnStaticGroundWithContactAfterTheStep) {
  box("Ground", {0, -0.5f}, {20, 1}, false, "StaticCollision");
  auto* crate = box("Crate", {0, 3}, {1, 1}, true, "DynamicCollision");
  auto* log = crate->addComponent<ContactLog>();
  frames(180);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  ASSERT_FALSE(log->events.empty());
  EXPECT_EQ(log->events[0], "enter Ground");
  EXPECT_NEAR(log->lastNormal.y, 1.0f, 1e-3);  // from the ground towards the crate
  EXPECT_LT(log->lastVelocityBefore.y, -1.0f);  // the velocity before the solver stopped it
}

TEST_F(EngineTest, ASleepingBodyPutElsewhereFallsFromThere) {
  box("Ground", {0, -0.5f}, {20, 1}, false, "StaticCollision");
  auto* crate = box("Crate", {0, 0.5f}, {1, 1}, true, "DynamicCollision");
  auto* body = crate->getComponent<Rigidbody2D>();
  frames(240);
  ASSERT_FALSE(body->isAwake()) << "at rest long enough to sleep";
  // Moving the body must wake it whichever way it is done; still asleep, it would hang at y 4.
  for (int way = 0; way < 2; ++way) {
    SCOPED_TRACE(way ? "through its transform" : "through its body");
    if (way) crate->transform().setPosition({3, 4, 0});
    else body->setPosition({3, 4});
    frames(120);
    EXPECT_NEAR(crate->transform().position().x, 3.0f, 0.05f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "fell back to the ground";
    // Gives the crate time to fall asleep again, so the second way starts from the same state.
    frames(240);
  }
}

TEST_F(EngineTest, ATriggerPutDownOnASleepingBodyIsEnteredAtOnce) {
  box("Ground", {0, -0.5f}, {20, 1}, false, "StaticCollision");
  auto* crate = box("Crate", {0, 0.5f}, {1, 1}, true, "DynamicCollision");
  frames(240);
  ASSERT_FALSE(crate->getComponent<Rigidbody2D>()->isAwake());
  auto* zone = box("Zone", {0, 0.5f}, {2, 2}, false, "Default", true);
  auto* log = zone->addComponent<ContactLog>();
  // Two frames are 0.033 s, enough for one 0.02 s physics step; a single frame of 0.017 s might
  // hold none.
  frames(2);
  // The zone spans y -0.5 to 1.5 and so overlaps the ground as well, yet only the crate is
  // expected.
  EXPECT_EQ(log->events, (std::vector<std::string>{"tenter Crate"}));
}

TEST_F(EngineTest, TriggersEnterStayAndExitAlsoWhenTheOtherColliderIsDisabledOrDestroyed) {
  auto* zone = box("Zone", {0, 0}, {4, 4}, false, "Default", true);
  auto* log = zone->addComponent<ContactLog>();
  auto* a = box("A", {0, 0}, {1, 1}, true, "DynamicCollision");
  // Without gravity A and B stay inside the zone, so an exit can come only from disabling or
  // destroying them.
  a->getComponent<Rigidbody2D>()->setGravityScale(0);
  auto* b = box("B", {1, 0}, {1, 1}, true, "DynamicCollision");
  b->getComponent<Rigidbody2D>()->setGravityScale(0);
  frames(6);
  EXPECT_EQ(log->events, (std::vector<std::string>{"tenter A", "tenter B"}));
  EXPECT_GT(log->stays, 0);
  log->events.clear();
  a->getComponent<BoxCollider2D>()->setEnabled(false);
  // The exit arrives during setEnabled(false); no frame runs before this check.
  EXPECT_EQ(log->events, (std::vector<std::string>{"texit A"}));
  e().destroy(b);
  frames(1);
  EXPECT_EQ(log->events, (std::vector<std::string>{"texit A", "texit B"}));
  // Taken after both colliders are gone, so a stay still sent for either of them would raise the
  // count.
  int stays = log->stays;
  frames(5);
  EXPECT_EQ(log->stays, stays);
}

// Destroys whatever touches it, immediately or at frame end, from inside the contact callback.
class Crusher : public Component {
  QUORK_COMPONENT(Crusher)
 public:
  bool immediate = false;
  template <class D>
  static void describe(D&) {}
  void onCollisionEnter2D(const Collision2D& c) override {
    // The name is read before the destroy, since destroyImmediate leaves no object to ask.
    testing_support::journal().push_back("crush " + c.gameObject->name());
    if (immediate) Engine::instance().destroyImmediate(c.gameObject);
    else Engine::instance().destroy(c.gameObject);
  }
};

// Writes its object's contacts to the journal, which outlives the object.
class ContactJournal : public Component {
  QUORK_COMPONENT(ContactJournal)
 public:
  template <class D>
  static void describe(D&) {}
  void onCollisionEnter2D(const Collision2D& c) override {
    testing_support::journal().push_back(gameObject()->name() + " enter " + c.gameObject->name());
  }
  void onCollisionExit2D(const Collision2D& c) override {
    testing_support::journal().push_back(gameObject()->name() + " exit " + c.gameObject->name());
  }
};

TEST_F(EngineTest, DestroyingInsideAContactCallbackIsSafeBothWays) {
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate);
    auto& journal = testing_support::journal();
    journal.clear();
    auto* ground = box("Ground", {0, -0.5f}, {20, 1}, false, "StaticCollision");
    ground->addComponent<Crusher>()->immediate = immediate;
    // Spans x 20 to 40, clear of the ground's -10 to 10, so C's contact falls in the same step as
    // the others but involves neither the crusher nor a crushed body.
    auto* floor = box("Floor", {30, -0.5f}, {20, 1}, false, "StaticCollision");
    // A and B land on the crusher and C on the plain floor in the same step
    auto* a = box("A", {0, 1}, {1, 1}, true, "DynamicCollision");
    auto* b = box("B", {3, 1}, {1, 1}, true, "DynamicCollision");
    auto* c = box("C", {30, 1}, {1, 1}, true, "DynamicCollision");
    for (auto* o : {a, b, c}) o->addComponent<ContactJournal>();
    // Refs are needed because the raw pointers a and b dangle once the bodies are crushed.
    Ref<GameObject> ra(a), rb(b), rc(c);
    frames(60);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    ASSERT_TRUE(rc);
    // The circle reaches from x -2 to 2, where A landed, so a collider left behind by A would show
    // up here.
    EXPECT_EQ(Physics2D::overlapCircleAll({0, 0.5f}, 2, e().maskFromNames({"DynamicCollision"})).size(), 0u);
    // each crushed body is crushed once and hears its own side of that contact once, with no exit from
    // its removal; removed at once it hears nothing after; the contact of the third, delivered after
    // both removals in the same step, is not lost
    for (std::string name : {"A", "B"}) {
      auto crush = std::find(journal.begin(), journal.end(), "crush " + name);
      // Has to stop the test on failure, because the loop below starts from crush + 1.
      ASSERT_NE(crush, journal.end()) << name;
      EXPECT_EQ(std::count(journal.begin(), journal.end(), "crush " + name), 1) << name;
      EXPECT_EQ(std::count(journal.begin(), journal.end(), name + " exit Ground"), 0) << name;
      if (immediate) {
        // rfind limited to position 0 returns 0 just when the entry begins with the name, so this
        // catches anything the crushed body itself wrote afterwards.
        for (auto it = crush + 1; it != journal.end(); ++it) EXPECT_NE(it->rfind(name + " ", 0), 0u) << *it;
      } else {
        EXPECT_EQ(std::count(journal.begin(), journal.end(), name + " enter Ground"), 1) << name;
      }
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "C enter Floor"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "C exit Floor"), 0);
    // a and b are gone already; the rest is removed so that the next pass starts with no old
    // boxes.
    e().destroyImmediate(ground);
    e().destroyImmediate(floor);
    e().destroyImmediate(c);
  }
}

TEST_F(EngineTest, LayerMatrixAndIgnoredPairsFilterContacts) {
  box("Ground", {0, -0.5f}, {20, 1}, false, "StaticCollision");
  auto* passes = box("Ghost", {0, 2}, {1, 1}, true, "CharacterOnly");  // never meets static collision
  auto* crate = box("Crate", {3, 2}, {1, 1}, true, "DynamicCollision");
  // The layers of these two do collide, as the first test shows, so only the ignored pair lets
  // this crate through.
  Physics2D::ignoreCollision(crate->getComponent<Collider2D>(), e().find("Ground")->getComponent<Collider2D>());
  frames(60);
  // The ground reaches down to y -1, so a centre below that has gone right through it.
  EXPECT_LT(passes->transform().position().y, -1.0f);
  EXPECT_LT(crate->transform().position().y, -1.0f);
}

// A pair stays ignored while its colliders are switched off and on, and goes when one of them is
// destroyed: bullets that pass through what they hit leave nothing behind in the list.
TEST_F(EngineTest, IgnoredPairsLastThroughADisableAndGoWithTheirCollider) {
  auto* ground = box("Ground", {0, -0.5f}, {20, 1}, false, "StaticCollision");
  auto* crate = box("Crate", {3, 2}, {1, 1}, true, "DynamicCollision");
  Collider2D* g = ground->getComponent<Collider2D>();
  Physics2D::ignoreCollision(crate->getComponent<Collider2D>(), g);
  crate->setActive(false);
  frames(2);
  crate->setActive(true);
  EXPECT_TRUE(Physics2D::isIgnored(crate->getComponent<Collider2D>(), g));
  // Includes the crate's pair, which must survive; the 50 bullets below may raise the count for a
  // while but not for good.
  size_t before = Physics2D::ignoredPairCount();
  for (int i = 0; i < 50; ++i) {
    auto* b = box("Bullet", {float(i % 10), 3}, {0.1f, 0.1f}, true, "DynamicCollision");
    Physics2D::ignoreCollision(b->getComponent<Collider2D>(), g);
    // Deferred, so each bullet and its pair still exist when the loop ends. The count is therefore
    // compared only after frames have run.
    e().destroy(b);
  }
  frames(2);
  EXPECT_EQ(Physics2D::ignoredPairCount(), before);
  EXPECT_TRUE(Physics2D::isIgnored(crate->getComponent<Collider2D>(), g));
  e().destroyImmediate(crate);
  EXPECT_EQ(Physics2D::ignoredPairCount(), before - 1);
}

TEST_F(EngineTest, QueriesSeeTriggersFilterByMaskAndReturnAStableOrder) {
  auto* ladder = box("Ladder", {0, 0}, {1, 4}, false, "Ladder", true);
  auto* wall = box("Wall", {3, 0}, {1, 4}, false, "StaticCollision");
  box("Far", {30, 0}, {1, 1}, false, "StaticCollision");
  LayerMask all = e().maskFromNames({"Ladder", "StaticCollision"});
  auto hit = Physics2D::raycast({-5, 0}, {1, 0}, 20, all);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.gameObject(), ladder);
  // The ladder is 1 wide and centred at 0, so its near face is at -0.5, which is 4.5 from the
  // start at -5.
  EXPECT_NEAR(hit.point.x, -0.5f, 1e-3);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
  auto hitWall = Physics2D::raycast({-5, 0}, {1, 0}, 20, e().maskFromNames({"StaticCollision"}));
  EXPECT_EQ(hitWall.gameObject(), wall);
  EXPECT_FALSE(Physics2D::raycast({-5, 0}, {1, 0}, 2, all));  // too short
  EXPECT_FALSE(Physics2D::raycast({0, 0}, {0, 0}, 5, all));   // no direction
  // a ray that starts inside a collider does not hit it
  EXPECT_EQ(Physics2D::raycast({0, 0}, {1, 0}, 20, all).gameObject(), wall);
  // The circle covers x -0.5 to 3.5. The facing sides of ladder and wall, at 0.5 and 2.5, both lie
  // 1 from its centre, so distance cannot decide the order of the results.
  auto near = Physics2D::overlapCircleAll({1.5f, 0}, 2.0f, all);
  ASSERT_EQ(near.size(), 2u);
  EXPECT_EQ(near[0]->gameObject(), ladder);  // creation order
  EXPECT_EQ(near[1]->gameObject(), wall);
  EXPECT_EQ(Physics2D::overlapArea({2.6f, -1}, {2.9f, 1}, all)->gameObject(), wall);
  EXPECT_EQ(Physics2D::overlapArea({2.6f, -1}, {2.9f, 1}, e().maskFromNames({"Ladder"})), nullptr);
  // moving an object moves its collider for the next query
  wall->transform().setPosition({10, 0, 0});
  EXPECT_EQ(Physics2D::overlapCircleAll({1.5f, 0}, 2.0f, all).size(), 1u);
}

TEST_F(EngineTest, TheHalfTurnAndNegativeScaleMirrorColliders) {
  auto* o = e().createObject("Char");
  o->setLayer(e().layerFromName("Player"));
  auto* rb = o->addComponent<Rigidbody2D>();
  rb->setGravityScale(0);
  auto* arm = e().createObject("Arm", o);
  arm->setLayer(e().layerFromName("Player"));
  arm->transform().setLocalPosition({1, 0, 0});
  auto* c = arm->addComponent<BoxCollider2D>();
  c->size = {0.5f, 0.5f};
  // size is assigned directly, so the shape is rebuilt to match before the queries.
  c->rebuild();
  LayerMask mask = e().maskFromNames({"Player"});
  EXPECT_TRUE(Physics2D::overlapArea({0.9f, -0.1f}, {1.1f, 0.1f}, mask));
  o->transform().setEulerAngles({0, 180, 0});
  // The arm's box covered x 0.75 to 1.25 and must already be at -1.25 to -0.75, though no frame
  // has run since the turn.
  EXPECT_FALSE(Physics2D::overlapArea({0.9f, -0.1f}, {1.1f, 0.1f}, mask));
  EXPECT_TRUE(Physics2D::overlapArea({-1.1f, -0.1f}, {-0.9f, 0.1f}, mask));
  // These frames hold several physics steps. A 2D body has an angle about z only, so a pose taken
  // over from it could lose the turn about y.
  frames(5);
  EXPECT_NEAR(o->transform().eulerAngles().y, 180, 1e-3);  // the body keeps the facing
  o->transform().setEulerAngles({0, 0, 0});
  o->transform().setLocalScale({-1, 1, 1});
  EXPECT_TRUE(Physics2D::overlapArea({-1.1f, -0.1f}, {-0.9f, 0.1f}, mask));
}

}  // namespace
