/*
 * Checks the order of component hooks, deferred and delayed destruction, sequences, delayed calls,
 * copying, scene loads, lookup and transforms. The test components write short strings into one
 * shared journal as the engine calls them; a test sets up objects, advances time with frames(n),
 * then compares what take() returns with the expected list. take() also empties the journal, so
 * calling it before the step of interest throws away the entries of the setup. The expected counts
 * rest on 60 frames making one second.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"

using namespace engine;
using testing_support::journal;

namespace {

// Writes every hook it receives into the journal as "name:hook".
class Recorder : public Component {
  QUORK_COMPONENT(Recorder)
 public:
  std::string label = "r";
  Ref<GameObject> spawnOnUpdate;  // a template to copy during the first update
  bool destroySelfInUpdate = false;
  // Names the members that are reached by string: invoke("Ping") and callOperation("Say") use
  // these operation names, and label must carry over to a copy for its hooks to appear as
  // "copy:awake".
  template <class D>
  static void describe(D& d) {
    d.field("label", &Recorder::label);
    d.op("Ping", &Recorder::ping);
    d.op("Say", &Recorder::say);
  }
  void note(const std::string& what) { journal().push_back(label + ":" + what); }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override {
    note("update");
    if (GameObject* t = spawnOnUpdate.get()) {
      // Cleared before copying so that one copy is made; left set, each later update would make
      // another. t still points at the template.
      spawnOnUpdate = nullptr;
      GameObject* copy = Engine::instance().instantiate(t);
      // The template is inactive, so the copy is switched on here. Its awake and enable must be in
      // the journal before the "copied" entry below.
      copy->setActive(true);
      note("copied " + copy->name());
    }
    if (destroySelfInUpdate) Engine::instance().destroy(gameObject());
  }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void ping() { note("ping"); }
  void say(const std::string& s) { note("say " + s); }
};

class Looper : public Component {
  QUORK_COMPONENT(Looper)
 public:
  int steps = 0;
  template <class D>
  static void describe(D& d) {}
  // Has no exit of its own: it suspends for 0.1 s of scaled time per turn and ends only when the
  // engine drops it, as when its object is deactivated or destroyed.
  Sequence run() {
    for (;;) {
      co_await wait(0.1f);
      ++steps;
      journal().push_back("step " + std::to_string(steps));
    }
  }
  // Awaiting another Sequence holds this one until that has finished, then goes on in the same
  // frame, so one frame yields both "inner done" and "outer ends".
  Sequence nested() {
    journal().push_back("outer begins");
    co_await inner();
    journal().push_back("outer ends");
  }
  Sequence inner() {
    co_await nextFrame();
    journal().push_back("inner done");
  }
};

// Counts physics steps and frames separately, since their rates differ: at 60 frames a second and
// a 0.02 s step, one second gives 60 updates and 50 fixed updates.
class Counter : public Component {
  QUORK_COMPONENT(Counter)
 public:
  int fixed = 0, frames = 0;
  template <class D>
  static void describe(D&) {}
  void fixedUpdate() override {
    ++fixed;
    // Inside a physics step deltaTime() must read the fixed step, not the 1/60 s frame.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
  }
  void update() override { ++frames; }
};

// Holds the references that copying a tree must tell apart: an object and a component inside the
// tree, which are redirected to the copies, and an object outside it, which stays as it is.
class Holder : public Component {
  QUORK_COMPONENT(Holder)
 public:
  Ref<GameObject> target;
  Ref<Recorder> recorder;
  Ref<GameObject> outside;
  template <class D>
  static void describe(D& d) {
    d.field("target", &Holder::target);
    d.field("recorder", &Holder::recorder);
    d.field("outside", &Holder::outside);
  }
};

std::vector<std::string> take() {
  auto j = journal();
  journal().clear();
  return j;
}

using testing_support::EngineTest;
using V = std::vector<std::string>;

TEST_F(EngineTest, CreatedAndEnabledRunInsideAddAndFirstFrameComesBeforeTheFirstUpdate) {
  auto* o = e().createObject("A");
  auto* a = o->addComponent<Recorder>();
  a->label = "a";  // set after creation: reaches only the first-frame step
  EXPECT_EQ(take(), (V{"r:awake", "r:enable"}));
  frames(1);
  EXPECT_EQ(take(), (V{"a:start", "a:update", "a:late"}));
}

TEST_F(EngineTest, ObjectsCopiedDuringAFrameStartOnTheNextFrame) {
  auto* tmpl = e().createObject("T");
  // Switched off before the recorder is added, so the template itself adds no hooks to the frames
  // below.
  tmpl->setActive(false);
  tmpl->addComponent<Recorder>()->label = "copy";
  auto* o = e().createObject("A");
  auto* a = o->addComponent<Recorder>();
  a->label = "a";
  auto* b = e().createObject("B")->addComponent<Recorder>();
  b->label = "b";
  frames(1);
  take();
  a->spawnOnUpdate = tmpl;
  frames(1);
  // Made inside a's update: created and enabled at once, but no first-frame call and no update or
  // late update in the frame that made it, though objects after it still update.
  EXPECT_EQ(take(), (V{"a:update", "copy:awake", "copy:enable", "a:copied T(Clone)", "b:update", "a:late", "b:late"}));
  frames(1);
  // first-frame calls of the frame run before its updates
  EXPECT_EQ(take(), (V{"copy:start", "a:update", "b:update", "copy:update", "a:late", "b:late", "copy:late"}));
}

TEST_F(EngineTest, DestroyIsDeferredToFrameEndAndDisablesEverythingBeforeDestroying) {
  auto* o = e().createObject("A");
  auto* child = e().createObject("B", o);
  o->addComponent<Recorder>()->label = "a1";
  o->addComponent<Recorder>()->label = "a2";
  child->addComponent<Recorder>()->label = "b";
  frames(1);
  take();
  Ref<GameObject> ref(o);
  e().destroy(o);
  EXPECT_TRUE(ref);  // still answers until the frame ends
  frames(1);
  // The doomed tree still gets a full frame. Then disable runs over the whole tree, parent first
  // and components in the order they were added, before the first destroy.
  EXPECT_EQ(take(), (V{"a1:update", "a2:update", "b:update", "a1:late", "a2:late", "b:late", "a1:disable", "a2:disable",
                       "b:disable", "a1:destroy", "a2:destroy", "b:destroy"}));
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DestroyAfterADelayAndImmediately) {
  auto* o = e().createObject("Later");
  Ref<GameObject> later(o);
  auto* n = e().createObject("Now");
  Ref<GameObject> now(n);
  e().destroy(o, 0.5f);
  e().destroyImmediate(n);
  EXPECT_FALSE(now);
  frames(29);  // 0.483 s
  EXPECT_TRUE(later);
  // 31 frames are 0.517 s, past the 0.5 s delay by more than a rounding error.
  frames(2);
  EXPECT_FALSE(later);
}

TEST_F(EngineTest, DeactivatingStopsSequencesButNotDelayedCalls) {
  auto* o = e().createObject("A");
  auto* l = o->addComponent<Looper>();
  auto* r = o->addComponent<Recorder>();
  l->startSequence(l->run());
  // Due at 0.3 s, 18 frames in, while the object is off from frame 7 onwards, so the ping can only
  // come from a call that outlives deactivation.
  r->invoke("Ping", 0.3f);
  frames(7);  // 0.1166 s: one step
  EXPECT_EQ(l->steps, 1);
  o->setActive(false);
  frames(30);
  EXPECT_EQ(l->steps, 1);
  auto j = take();
  EXPECT_NE(std::find(j.begin(), j.end(), "r:ping"), j.end());
}

TEST_F(EngineTest, SequencesWaitScaledTimeAndNestAndEndWithTheirObject) {
  auto* o = e().createObject("A");
  auto* l = o->addComponent<Looper>();
  l->startSequence(l->nested());
  // No frame has passed yet: startSequence runs the sequence up to its first suspension at once.
  EXPECT_EQ(take(), (V{"outer begins"}));
  frames(1);
  EXPECT_EQ(take(), (V{"inner done", "outer ends"}));
  l->startSequence(l->run());
  Time::setTimeScale(0);
  frames(60);
  EXPECT_EQ(l->steps, 0);  // scaled time stands still
  Time::setTimeScale(1);
  frames(60);
  EXPECT_EQ(l->steps, 10);
  e().destroy(o);
  frames(1);
  // the coroutine frame went with its owner; nothing runs afterwards
  frames(30);
  // These are the ten steps from before the destroy; a surviving sequence would have added about
  // five in the 30 frames since.
  EXPECT_EQ(journal().size(), 10u);
}

TEST_F(EngineTest, DelayedCallsByNameRepeatAndCancel) {
  auto* o = e().createObject("A");
  auto* r = o->addComponent<Recorder>();
  frames(1);
  take();
  r->invokeRepeating("Ping", 0.1f, 0.2f);
  frames(36);  // 0.6 s: at 0.1, 0.3, 0.5
  auto pings = [](const V& v) { return std::count(v.begin(), v.end(), "r:ping"); };
  EXPECT_EQ(pings(take()), 3);
  EXPECT_TRUE(r->isInvoking("Ping"));
  r->cancelInvoke("Ping");
  // Without the cancel, calls at 0.7, 0.9, 1.1, 1.3 and 1.5 s would land here.
  frames(60);
  EXPECT_EQ(pings(take()), 0);
  EXPECT_FALSE(r->callOperation("NoSuchOp"));
  EXPECT_TRUE(r->callOperation("Say", std::string("hi")));
  EXPECT_EQ(take(), (V{"r:say hi"}));
}

TEST_F(EngineTest, FrameOrderRunsPhysicsStepsOnTheFixedStepOfScaledTime) {
  auto* c = e().createObject("A")->addComponent<Counter>();
  frames(60);  // one second
  EXPECT_EQ(c->frames, 60);
  EXPECT_EQ(c->fixed, 50);
  Time::setTimeScale(0);
  frames(10);
  EXPECT_EQ(c->fixed, 50);
  Time::setTimeScale(1);
}

TEST_F(EngineTest, ReferencesInsideACopiedTreePointAtTheCopies) {
  auto* root = e().createObject("Root");
  auto* child = e().createObject("Child", root);
  auto* rec = child->addComponent<Recorder>();
  auto* h = root->addComponent<Holder>();
  auto* other = e().createObject("Other");
  h->target = child;
  h->recorder = rec;
  h->outside = other;
  GameObject* copy = e().instantiate(root);
  auto* hc = copy->getComponent<Holder>();
  EXPECT_EQ(hc->target.get(), copy->child(0));
  EXPECT_EQ(hc->recorder.get(), copy->child(0)->getComponent<Recorder>());
  EXPECT_EQ(hc->outside.get(), other);
}

TEST_F(EngineTest, SceneLoadKeepsSurvivorsAndNotifiesBeforeAnyFirstFrame) {
  auto* keeper = e().createObject("Keeper");
  keeper->addComponent<Recorder>()->label = "keeper";
  e().dontDestroyOnLoad(keeper);
  auto* gone = e().createObject("Gone");
  gone->addComponent<Recorder>()->label = "gone";
  frames(1);
  take();
  std::vector<std::string> seen;
  auto sub = e().sceneLoaded().connect([&](Scene* s, LoadSceneMode) {
    seen.push_back(s->name);
    journal().push_back("loaded " + s->name);
  });
  e().loadScene("Sandbox");
  EXPECT_FALSE(e().find("Crate"));  // deferred to the end of the frame
  frames(1);
  ASSERT_EQ(seen, (V{"Sandbox"}));
  auto j = take();
  // Gives the index of an entry, or j.size() when it is absent, so an absent left side fails the
  // EXPECT_LT checks below.
  auto pos = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
  EXPECT_LT(pos("gone:disable"), pos("gone:destroy"));
  EXPECT_LT(pos("gone:destroy"), pos("loaded Sandbox"));
  EXPECT_TRUE(e().find("Crate"));
  EXPECT_TRUE(e().find("Keeper"));
  EXPECT_FALSE(e().find("Gone"));
}

TEST_F(EngineTest, FindSeesActiveObjectsOnlyAndTransformsReadBackNormalisedAngles) {
  auto* a = e().createObject("Enemy A");
  a->setTag("Enemy");
  auto* b = e().createObject("Enemy B");
  b->setTag("Enemy");
  auto* bar = e().createObject("Bar", b);
  EXPECT_EQ(e().findGameObjectsWithTag("Enemy").size(), 2u);
  b->setActive(false);
  EXPECT_EQ(e().findGameObjectsWithTag("Enemy").size(), 1u);
  // Bar was not switched off itself, but its parent B was, which hides it from find().
  EXPECT_EQ(e().find("Bar"), nullptr);
  EXPECT_FALSE(bar->activeInHierarchy());
  // -180 and -90 name the same turns as 180 and 270, the form the getter must return.
  a->transform().setEulerAngles({0, -180, -90});
  glm::vec3 euler = a->transform().eulerAngles();
  EXPECT_NEAR(euler.y, 180, 1e-3);
  EXPECT_NEAR(euler.z, 270, 1e-3);
  a->transform().setEulerAngles({0, 180, 0});
  a->transform().setLocalScale({2, 1, 1});
  glm::vec3 p = a->transform().transformPoint({1, 0, 0});
  EXPECT_NEAR(p.x, -2, 1e-5);  // the half turn mirrors x, scale included
  auto* c = e().createObject("Child", a);
  // Local x 1 is doubled by the parent's scale and flipped by its half turn, giving -2.
  c->transform().setLocalPosition({1, 1, 0});
  EXPECT_NEAR(c->transform().position().x, -2, 1e-5);
  EXPECT_EQ(e().find("/Enemy A/Child"), c);
}

}  // namespace
