// A designer field of a body or a collider written by code takes effect by the next physics step, the
// same as through its setter: no rebuild or apply call follows the write.
#include <functional>

#include "TestWorld.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// holds is given the distance fallen, positive downwards, and the body itself for fields such as
// mass whose effect a fall does not show.
struct BodyCase {
  const char* what;
  std::function<void(Rigidbody2D&)> write;
  std::function<bool(float fallen, Rigidbody2D&)> holds;
};

// write gets the base type and casts it down, so it must be paired with an add that creates that
// same collider type.
struct ColliderCase {
  const char* what;
  std::function<Collider2D*(GameObject*)> add;   // a collider 1 x 1 at the origin
  std::function<void(Collider2D&)> write;
  glm::vec2 probe;  // a point outside the collider before the write and inside after it
};

}  // namespace

TEST_F(EngineTest, AWrittenBodyFieldTakesEffectWithoutACallAfterIt) {
  // Drag slows the fall without stopping it, hence its looser limit of 0.05; the cases that should
  // not fall at all allow 0.001 for rounding.
  const BodyCase cases[] = {
      {"gravityScale", [](Rigidbody2D& rb) { rb.gravityScale = 0; }, [](float fallen, Rigidbody2D&) { return fallen < 1e-3f; }},
      {"bodyType", [](Rigidbody2D& rb) { rb.bodyType = RigidbodyType2D::Kinematic; },
       [](float fallen, Rigidbody2D& rb) { return fallen < 1e-3f && rb.isKinematic(); }},
      {"constraints", [](Rigidbody2D& rb) { rb.constraints = FreezePositionY; }, [](float fallen, Rigidbody2D&) { return fallen < 1e-3f; }},
      {"linearDrag", [](Rigidbody2D& rb) { rb.linearDrag = 100; }, [](float fallen, Rigidbody2D&) { return fallen < 0.05f; }},
      {"mass", [](Rigidbody2D& rb) { rb.mass = 5; }, [](float, Rigidbody2D& rb) { return std::fabs(rb.getMass() - 5) < 1e-4f; }},
  };
  float x = 0;
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Stepping x by 3 keeps the unit crates apart, so none lands on or pushes another.
    GameObject* o = box(std::string("Crate ") + c.what, {x += 3, 20}, {1, 1}, true, "DynamicCollision");
    auto* rb = o->getComponent<Rigidbody2D>();
    // The body must exist before the write. Otherwise the field would merely be read at creation,
    // and the case would prove nothing about later writes.
    ASSERT_NE(rb->body(), nullptr);
    c.write(*rb);
    float y = o->transform().position().y;
    frames(30);
    float fallen = y - o->transform().position().y;
    EXPECT_TRUE(c.holds(fallen, *rb)) << "fell " << fallen;
  }
  // the control: an untouched crate falls
  GameObject* o = box("Crate", {x += 3, 20}, {1, 1}, true, "DynamicCollision");
  // Without this, the cases that expect little or no fall would also pass in a world where nothing
  // falls.
  float y = o->transform().position().y;
  frames(30);
  EXPECT_GT(y - o->transform().position().y, 0.5f);
}

TEST_F(EngineTest, AWrittenColliderFieldTakesEffectWithoutACallAfterIt) {
  auto boxOf = [](GameObject* o) -> Collider2D* { return o->addComponent<BoxCollider2D>(); };
  auto circleOf = [](GameObject* o) -> Collider2D* {
    auto* c = o->addComponent<CircleCollider2D>();
    // A radius of 0.5 gives the circle the same 1 x 1 extent as the other shapes.
    c->radius = 0.5f;
    return c;
  };
  auto polygonOf = [](GameObject* o) -> Collider2D* { return o->addComponent<PolygonCollider2D>(); };
  const ColliderCase cases[] = {
      {"box size", boxOf, [](Collider2D& c) { static_cast<BoxCollider2D&>(c).size = {3, 1}; }, {1.2f, 0}},
      {"offset", boxOf, [](Collider2D& c) { c.offset = {2, 0}; }, {2, 0}},
      {"circle radius", circleOf, [](Collider2D& c) { static_cast<CircleCollider2D&>(c).radius = 1.5f; }, {1.2f, 0}},
      {"polygon points", polygonOf,
       [](Collider2D& c) { static_cast<PolygonCollider2D&>(c).points = {{-0.5f, -0.5f}, {2, -0.5f}, {2, 0.5f}, {-0.5f, 0.5f}}; },
       {1.5f, 0}},
  };
  LayerMask mask = e().maskFromNames({"StaticCollision"});
  for (const ColliderCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = e().createObject(c.what);
    o->setLayer(e().layerFromName("StaticCollision"));
    o->transform().setPosition({0, 0, 0});
    Collider2D* col = c.add(o);
    // Puts the collider into the world with its old values, so that the write has to change an
    // existing shape.
    frames(2);
    // The probe is a square 0.1 wide. For the box size case it spans x 1.15 to 1.25: outside a box
    // reaching 0.5, inside one reaching 1.5 after the write.
    ASSERT_FALSE(Physics2D::overlapArea(c.probe - glm::vec2(0.05f), c.probe + glm::vec2(0.05f), mask));
    c.write(*col);
    frames(2);
    EXPECT_TRUE(Physics2D::overlapArea(c.probe - glm::vec2(0.05f), c.probe + glm::vec2(0.05f), mask));
    // The cases share the origin, so a collider left behind would spoil the next one. The box
    // widened to 3, for example, would already cover the circle's probe.
    e().destroyImmediate(o);
  }
}

TEST_F(EngineTest, ABodysWrittenMaterialReachesItsColliders) {
  box("Ground", {0, 0}, {60, 1}, false, "StaticCollision");
  GameObject* sliding = box("Slippery crate", {0, 1}, {1, 1}, true, "DynamicCollision");
  GameObject* control = box("Crate", {0, 3}, {1, 1}, true, "DynamicCollision");
  // Without rotation the crates slide instead of tipping, so friction decides how far they get.
  control->getComponent<Rigidbody2D>()->constraints = FreezeRotation;
  sliding->getComponent<Rigidbody2D>()->constraints = FreezeRotation;
  // Moves the control well to the side, so the two crates do not meet while sliding.
  control->transform().setPosition({-20, 1, 0});
  frames(30);
  for (GameObject* o : {sliding, control}) o->getComponent<Rigidbody2D>()->setVelocity({6, 0});
  // Written while the crate is already moving on the ground, so the new friction has to reach a
  // contact that exists.
  sliding->getComponent<Rigidbody2D>()->material = "Character";  // no friction
  frames(60);
  // Each distance is taken from the crate's own start, x 0 and x -20, hence the 20 added for the
  // control.
  float slid = sliding->transform().position().x - 0, held = control->transform().position().x + 20;
  EXPECT_GT(slid, held + 2) << "the frictionless crate slides on; the other stops";
}

TEST_F(EngineTest, GroundWrittenToBeATriggerLetsACrateFallThrough) {
  GameObject* ground = box("Ground", {0, 0}, {20, 1}, false, "StaticCollision");
  GameObject* crate = box("Crate", {0, 2}, {1, 1}, true, "DynamicCollision");
  frames(60);
  ASSERT_GT(crate->transform().position().y, 0.5f) << "it rests on the ground";
  // The crate is resting on this collider, so the write must also end the support of a contact
  // already made.
  ground->getComponent<BoxCollider2D>()->isTrigger = true;
  frames(60);
  EXPECT_LT(crate->transform().position().y, -1.0f);
}
