// The engine's indexes and lists against what they stand for: first frames of components on
// inactive objects, finding by tag and name, the cached active flag, moved branches reaching
// physics, per-hook dispatch and sequence ids.
#include <gtest/gtest.h>

#include "TestWorld.h"
#include <box2d/box2d.h>

#include "engine/render/Camera.h"
#include "engine/core/EngineInternal.h"

using namespace engine;
using testing_support::journal;

namespace {

// The label is read when start runs, not when the component is added, so a test may set it after
// addComponent. The journal then shows who started and in which order.
class Starter : public Component {
  QUORK_COMPONENT(Starter)
 public:
  std::string label = "s";
  template <class D>
  static void describe(D& d) {}
  void start() override { journal().push_back(label + ":start"); }
};

// Only a late hook, and one that gets its update from a base between it and Component.
class LateOnly : public Component {
  QUORK_COMPONENT(LateOnly)
 public:
  int late = 0;
  template <class D>
  static void describe(D& d) {}
  void lateUpdate() override { ++late; }
};
// It has no QUORK_COMPONENT of its own; the tests add it through DerivedTicking, whose dispatch
// mask must still pick up this inherited update.
class Ticking : public Component {
 public:
  int ticks = 0;
  void update() override { ++ticks; }
};
class DerivedTicking : public Ticking {
  QUORK_COMPONENT(DerivedTicking)
 public:
  template <class D>
  static void describe(D& d) {}
};
// Overrides no hook at all, so its dispatch mask must come out as 0.
class Quiet : public Component {
  QUORK_COMPONENT(Quiet)
 public:
  template <class D>
  static void describe(D& d) {}
};

// Tests here compare the whole journal, so it has to be empty when each of them begins.
class Bookkeeping : public testing_support::EngineTest {};

TEST_F(Bookkeeping, AComponentRemovedWhileItsInactiveObjectAwaitsItsFirstFrameNeverStarts) {
  GameObject* o = e().createObject("Off");
  o->setActive(false);
  auto* gone = o->addComponent<Starter>();
  gone->label = "gone";
  o->addComponent<Starter>()->label = "kept";
  frames(3);
  EXPECT_TRUE(journal().empty());
  // Removed while still waiting for a first frame. The frame after it runs with the object still
  // inactive, so a leftover entry for the removed component would be met before the reactivation
  // as well as after it.
  e().destroyImmediate(gone);
  frames(1);
  o->setActive(true);
  frames(2);
  // Comparing the full list also catches a late gone:start or a second kept:start.
  EXPECT_EQ(journal(), (std::vector<std::string>{"kept:start"}));
}

TEST_F(Bookkeeping, FirstFramesAfterReactivationRunOnceInTheOrderTheComponentsWentLive) {
  GameObject* a = e().createObject("A");
  a->setActive(false);
  a->addComponent<Starter>()->label = "a";
  GameObject* b = e().createObject("B");
  b->addComponent<Starter>()->label = "b";
  auto* c = b->addComponent<Starter>();
  c->label = "c";
  c->setEnabled(false);
  a->setActive(true);  // before any frame: a went live first, so it starts first
  frames(1);
  // c is missing because it was disabled before the frame ran, although its object is active.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:start", "b:start"}));
  // off and on again before its first frame: one start when it is enabled at last
  a->setActive(false);
  c->setEnabled(true);
  // Enabled and disabled with no frame between, so the next frame must log nothing for c and no
  // waiting entry may be left to start it twice later.
  c->setEnabled(false);
  frames(1);
  c->setEnabled(true);
  // a has already had its start; becoming active again must not log a second one.
  a->setActive(true);
  frames(3);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:start", "b:start", "c:start"}));
}

TEST_F(Bookkeeping, TheTagIndexFollowsTagChangesDestroysAndSceneOrder) {
  GameObject* world = e().createObject("World");
  GameObject* first = e().createObject("First", world);
  GameObject* second = e().createObject("Second", world);
  first->setTag("Player");
  EXPECT_EQ(e().findWithTag("Player"), first);
  second->setTag("Player");
  EXPECT_EQ(e().findWithTag("Player"), first);
  second->transform().setSiblingIndex(0);  // now ahead in scene order
  EXPECT_EQ(e().findWithTag("Player"), second);
  // The list is in scene order, not in the order of tagging: first got the tag before second.
  EXPECT_EQ(e().findGameObjectsWithTag("Player"), (std::vector<GameObject*>{second, first}));
  // second stays ahead in the scene, so the answer changes only because the tag does.
  second->setTag("Untagged");
  EXPECT_EQ(e().findWithTag("Player"), first);
  // a child under an inactive parent is not found; one deeper in an earlier branch comes first
  GameObject* holder = e().createObject("Holder", world);
  // World's children are now Holder, Second, First. The search order is depth first, so a child of
  // Holder precedes First although it lies one level deeper.
  holder->transform().setSiblingIndex(0);
  GameObject* child = e().createObject("Child", holder);
  child->setTag("Player");
  EXPECT_EQ(e().findWithTag("Player"), child);
  // Only the parent is switched off. The child keeps its tag and its own flag, so the lookup has
  // to use the state inherited from above.
  holder->setActive(false);
  EXPECT_EQ(e().findWithTag("Player"), first);
  holder->setActive(true);
  // Destroying the parent takes the tagged child with it, and the index must drop that child
  // although the call named only its parent.
  e().destroyImmediate(holder);
  EXPECT_EQ(e().findWithTag("Player"), first);
  e().destroy(first);  // going away: still found while nothing else has the tag
  EXPECT_EQ(e().findWithTag("Player"), first);
  // destroy is carried out by the frame, unlike destroyImmediate, after which the lookups change
  // at once.
  frames(1);
  EXPECT_EQ(e().findWithTag("Player"), nullptr);
  EXPECT_TRUE(e().findGameObjectsWithTag("Player").empty());
}

TEST_F(Bookkeeping, TheNameIndexAndTheMainCameraFollowChanges) {
  GameObject* o = e().createObject("Before");
  EXPECT_EQ(e().find("Before"), o);
  o->setName("After");
  EXPECT_EQ(e().find("Before"), nullptr);
  EXPECT_EQ(e().find("After"), o);
  GameObject* rig = e().createObject("Rig");
  GameObject* camObj = e().createObject("Cam", rig);
  auto* cam = camObj->addComponent<Camera>();
  // An enabled camera is not enough: without the MainCamera tag there is no main camera.
  EXPECT_EQ(e().mainCamera(), nullptr);
  camObj->setTag("MainCamera");
  EXPECT_EQ(e().mainCamera(), cam);
  cam->setEnabled(false);
  EXPECT_EQ(e().mainCamera(), nullptr);
  cam->setEnabled(true);
  GameObject* copy = e().instantiate(camObj, rig);
  // The copy carries the tag too, so two cameras qualify and scene order decides. Index 0 puts the
  // copy ahead of the original.
  copy->transform().setSiblingIndex(0);
  EXPECT_EQ(e().mainCamera(), copy->getComponent<Camera>());
  e().destroyImmediate(copy);
  EXPECT_EQ(e().mainCamera(), cam);
}

TEST_F(Bookkeeping, TheCachedActiveFlagFollowsDeactivationAndReparenting) {
  GameObject* root = e().createObject("Root");
  GameObject* mid = e().createObject("Mid", root);
  GameObject* leaf = e().createObject("Leaf", mid);
  GameObject* other = e().createObject("Other");
  EXPECT_TRUE(leaf->activeInHierarchy());
  mid->setActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  EXPECT_TRUE(root->activeInHierarchy());
  // mid is still off, so the leaf becomes active purely by changing parents, with no setActive
  // call to refresh its flag.
  leaf->setParent(other);
  EXPECT_TRUE(leaf->activeInHierarchy());
  other->setActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  leaf->setParent(root);
  EXPECT_TRUE(leaf->activeInHierarchy());
  mid->setActive(true);
  // mid was switched on while the leaf was elsewhere. Now the leaf hangs two levels below root,
  // and root's change must pass through mid to reach it.
  leaf->setParent(mid);
  root->setActive(false);
  EXPECT_FALSE(leaf->activeInHierarchy());
  root->setActive(true);
  EXPECT_TRUE(leaf->activeInHierarchy());
}

TEST_F(Bookkeeping, MovingABranchMovesTheBodiesUnderItEvenAfterReparenting) {
  GameObject* a = e().createObject("A");
  GameObject* b = e().createObject("B");
  b->transform().setPosition({10, 0, 0});
  GameObject* mid = e().createObject("Mid", a);
  GameObject* body = e().createObject("Body", mid);
  auto* rb = body->addComponent<Rigidbody2D>();
  // Kinematic, so gravity does not move it and its position shows nothing but what the transforms
  // sent to physics.
  rb->setBodyType(RigidbodyType2D::Kinematic);
  body->addComponent<BoxCollider2D>();
  frames(1);
  // Reads the Box2D body rather than the transform, which could be right even if the move never
  // reached physics.
  auto at = [&] { return glm::vec2(rb->body()->GetPosition().x, rb->body()->GetPosition().y); };
  a->transform().setPosition({3, 0, 0});
  frames(2);
  EXPECT_NEAR(at().x, 3, 1e-4);
  // Passing false keeps the local placement: local x 0 under B at 10 gives 10, while keeping the
  // world place would leave it at 3.
  mid->setParent(b, false);  // the branch now sits at B's place
  frames(2);
  EXPECT_NEAR(at().x, 10, 1e-4);
  a->transform().setPosition({-5, 0, 0});  // the old parent no longer carries it
  frames(2);
  EXPECT_NEAR(at().x, 10, 1e-4);
  b->transform().setPosition({20, 1, 0});
  frames(2);
  EXPECT_NEAR(at().x, 20, 1e-4);
  EXPECT_NEAR(at().y, 1, 1e-4);
}

TEST_F(Bookkeeping, OnlyTheHooksATypeHasAreDispatched) {
  // The masks are compared whole, so a hook listed without need fails just as a missing one does.
  EXPECT_EQ(typeInfoOf<Quiet>().callbacks, 0u);
  EXPECT_EQ(typeInfoOf<LateOnly>().callbacks, unsigned(kLateUpdate));
  EXPECT_EQ(typeInfoOf<DerivedTicking>().callbacks, unsigned(kUpdate));
  GameObject* o = e().createObject("O");
  auto* late = o->addComponent<LateOnly>();
  auto* tick = o->addComponent<DerivedTicking>();
  o->addComponent<Quiet>();
  frames(3);
  EXPECT_EQ(late->late, 3);
  EXPECT_EQ(tick->ticks, 3);
}

class Sequencer : public Component {
  QUORK_COMPONENT(Sequencer)
 public:
  int a = 0, b = 0;
  template <class D>
  static void describe(D& d) {}
  // The count goes up before the wait, so starting the sequence already adds one and each later
  // frame adds another.
  Sequence countA() {
    for (;;) {
      ++a;
      co_await nextFrame();
    }
  }
  Sequence countB() {
    for (;;) {
      ++b;
      co_await nextFrame();
    }
  }
  Sequence once() { co_return; }
};

TEST_F(Bookkeeping, AStaleSequenceIdStopsNothing) {
  auto* s = e().createObject("S")->addComponent<Sequencer>();
  frames(1);
  SequenceId first = s->startSequence(s->countA());
  frames(2);
  s->stopSequence(first);
  int a = s->a;
  // once returns without waiting, so its id is out of date by the time countB starts.
  SequenceId finished = s->startSequence(s->once());  // ends at once and frees its slot
  SequenceId second = s->startSequence(s->countB());  // may reuse a freed slot
  EXPECT_NE(second, first);
  EXPECT_NE(second, finished);
  // Both ids belong to ended sequences. If they were matched by slot alone, one of them could stop
  // countB in the reused slot.
  engine::detail::EngineInternal::stopSequence(e(), first);
  engine::detail::EngineInternal::stopSequence(e(), finished);
  frames(3);
  EXPECT_EQ(s->a, a);
  // One from startSequence itself and three from the frames; a smaller count would mean a stale id
  // had stopped it.
  EXPECT_EQ(s->b, 4);
}

TEST_F(Bookkeeping, AfterASceneLoadOnlyTheObjectsKeptAcrossItAreFound) {
  GameObject* kept = e().createObject("BookkeepingKept");
  e().dontDestroyOnLoad(kept);
  auto* s = e().createObject("BookkeepingGone")->addComponent<Sequencer>();
  frames(1);
  s->startSequence(s->countA());
  // Created after dontDestroyOnLoad and not marked itself: it survives the load through its
  // parent.
  GameObject* child = e().createObject("BookkeepingChild", kept);
  e().loadSceneNow("Sandbox");
  EXPECT_EQ(e().find("BookkeepingKept"), kept);
  EXPECT_EQ(e().find("BookkeepingChild"), child);
  EXPECT_EQ(e().find("BookkeepingGone"), nullptr);
  frames(3);  // the sequence of the unloaded scene's component is gone with it
  // The kept object's index entry must still be live after the load, so that a rename removes the
  // old name and adds the new one.
  kept->setName("BookkeepingRenamed");
  EXPECT_EQ(e().find("BookkeepingRenamed"), kept);
  EXPECT_EQ(e().find("BookkeepingKept"), nullptr);
}

}  // namespace
