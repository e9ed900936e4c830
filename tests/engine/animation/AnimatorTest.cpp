/*
 * Runs animator controllers written as JSON through an engine with fixed frame times, and checks
 * the states they reach, what their clips do and the errors faulty ones raise. The fixture puts a
 * probe and an Animator on one object; a test changes parameters, then runs a frame, in which
 * transitions are taken. Clip events and curves reach the probe by name, and it lists its calls in
 * order. The last test needs no engine and reads the text of the exceptions.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using engine::Animator;
using engine::AnimatorController;

namespace {

// Records the animation events it receives.
class EventProbe : public engine::Component {
  QUORK_COMPONENT(EventProbe)
 public:
  std::vector<std::string> calls;
  float glow = 0;
  engine::Color tint;
  bool lit = false;
  // The JSON reaches this class through these names: an event with the function Count ends in
  // count(), and a curve for the field glow writes that member.
  template <class D>
  static void describe(D& d) {
    d.field("glow", &EventProbe::glow);
    d.field("tint", &EventProbe::tint);
    d.field("lit", &EventProbe::lit);
    d.op("Step", &EventProbe::step);
    d.op("Count", &EventProbe::count);
    d.op("Scale", &EventProbe::scale);
    d.op("Say", &EventProbe::say);
    d.op("Aim", &EventProbe::aim);
    d.op("Finish", &EventProbe::finish);
  }
  void step() { calls.push_back("Step"); }
  void count(int n) { calls.push_back("Count " + std::to_string(n)); }
  // std::to_string gives six decimals, so 0.5 becomes 0.500000 and the first four characters leave
  // 0.50.
  void scale(float f) { calls.push_back("Scale " + std::to_string(f).substr(0, 4)); }
  void say(const std::string& s) { calls.push_back("Say " + s); }
  void aim(engine::GameObject* o) { calls.push_back(std::string("Aim ") + (o ? o->name() : "nothing")); }
  // Changes the state from inside an event, while the Animator is still working through that
  // clip's events.
  void finish() {
    calls.push_back("Finish");
    getComponent<Animator>()->play("Idle");
  }
};
QUORK_REGISTER_COMPONENT(EventProbe);

class Animation : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    eng = std::make_unique<engine::Engine>();
  }
  // Makes a new Hero and points obj and probe at it. The file name is a label for error messages;
  // the JSON comes from the string.
  Animator* make(const std::string& json) {
    obj = eng->createObject("Hero");
    probe = obj->addComponent<EventProbe>();
    auto* a = obj->addComponent<Animator>();
    a->setController(AnimatorController::parse(json, "Test.controller.json"));
    return a;
  }
  std::unique_ptr<engine::Engine> eng;
  engine::GameObject* obj = nullptr;
  EventProbe* probe = nullptr;
};

// With no defaultState given, the tests expect to begin in Idle, the first state listed.
// Conditions of one transition must hold together: Jump goes to Fall once phase is 2 and grounded,
// which starts true, is false.
const char* kMachine = R"({
  "parameters": [{"name": "running", "type": "bool"}, {"name": "speed", "type": "float"},
                 {"name": "phase", "type": "int"}, {"name": "TriggerDeath", "type": "trigger"},
                 {"name": "grounded", "type": "bool", "default": true}],
  "states": [
    {"name": "Idle", "transitions": [{"to": "Run", "conditions": [{"parameter": "running", "mode": "If"}]},
                                     {"to": "Jump", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 0.5}]}]},
    {"name": "Run", "transitions": [{"to": "Idle", "conditions": [{"parameter": "running", "mode": "IfNot"}]}]},
    {"name": "Jump", "transitions": [{"to": "Fall", "conditions": [{"parameter": "phase", "mode": "Equals", "threshold": 2},
                                                                   {"parameter": "grounded", "mode": "IfNot"}]}]},
    {"name": "Fall", "transitions": [{"to": "Idle", "conditions": [{"parameter": "phase", "mode": "NotEqual", "threshold": 2}]}]},
    {"name": "Dead", "transitions": [{"to": "Idle", "conditions": [{"parameter": "speed", "mode": "Less", "threshold": -1}]}]}
  ],
  "anyState": [{"to": "Dead", "conditions": [{"parameter": "TriggerDeath", "mode": "If"}]}]
})";

TEST_F(Animation, ParameterChangesMoveBetweenStates) {
  Animator* a = make(kMachine);
  EXPECT_EQ(a->currentStateName(), "Idle");
  struct Step {
    std::function<void(Animator*)> change;
    const char* state;
  };
  // The steps build on each other, because parameters keep their values. After the third, running
  // is false and speed is still 0.9, yet the frame ends in Idle and Jump follows one frame later:
  // that frame takes one transition although the next is already open.
  const std::vector<Step> steps = {
      {[](Animator* a) { a->setBool("running", true); }, "Run"},
      {[](Animator* a) { a->setFloat("speed", 0.9f); }, "Run"},  // Run has no way to Jump
      {[](Animator* a) { a->setBool("running", false); }, "Idle"},
      {[](Animator* a) {}, "Jump"},                                // speed is still above 0.5
      {[](Animator* a) { a->setInteger("phase", 2); }, "Jump"},    // grounded is still true
      {[](Animator* a) { a->setBool("grounded", false); }, "Fall"},
      {[](Animator* a) { a->setInteger("phase", 3); }, "Idle"},
      {[](Animator* a) { a->setFloat("speed", 0.5f); }, "Idle"},  // not greater than 0.5
      {[](Animator* a) { a->setTrigger("TriggerDeath"); }, "Dead"},
      {[](Animator* a) { a->setFloat("speed", -1); }, "Dead"},  // not less than -1
      {[](Animator* a) { a->setFloat("speed", -2); }, "Idle"},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].change(a);
    eng->frame(0.1f);
    EXPECT_EQ(a->currentStateName(), steps[i].state) << "step " << i;
    EXPECT_TRUE(a->isInState(steps[i].state));
  }
  EXPECT_EQ(a->getInteger("phase"), 3);
  EXPECT_FLOAT_EQ(a->getFloat("speed"), -2);
  EXPECT_FALSE(a->getBool("nothing"));  // unknown names read false and are logged once
}

TEST_F(Animation, ATriggerStaysSetUntilATransitionUsesIt) {
  Animator* a = make(R"({
    "parameters": [{"name": "TriggerPause", "type": "trigger"}, {"name": "open", "type": "bool"}],
    "states": [{"name": "Closed", "transitions": [{"to": "Open", "conditions": [{"parameter": "open", "mode": "If"},
                                                                                 {"parameter": "TriggerPause", "mode": "If"}]}]},
               {"name": "Open", "transitions": [{"to": "Closed", "conditions": [{"parameter": "TriggerPause", "mode": "If"}]}]}]
  })");
  a->setTrigger("TriggerPause");
  for (int i = 0; i < 3; ++i) eng->frame(0.1f);
  EXPECT_TRUE(a->isInState("Closed"));
  EXPECT_TRUE(a->getBool("TriggerPause"));  // nothing used it yet
  a->setBool("open", true);
  // Both conditions now hold. Had the trigger survived the move to Open, the next frame would
  // satisfy Open's own transition and send the machine back to Closed.
  eng->frame(0.1f);
  EXPECT_TRUE(a->isInState("Open"));
  EXPECT_FALSE(a->getBool("TriggerPause"));  // consumed: Open does not go straight back
  eng->frame(0.1f);
  EXPECT_TRUE(a->isInState("Open"));
  a->setTrigger("TriggerPause");
  // Set and withdrawn between two frames, the trigger is gone before a transition can see it.
  // Without the reset, the same trigger closes the state below.
  a->resetTrigger("TriggerPause");
  eng->frame(0.1f);
  EXPECT_TRUE(a->isInState("Open"));
  a->setTrigger("TriggerPause");
  eng->frame(0.1f);
  EXPECT_TRUE(a->isInState("Closed"));
}

TEST_F(Animation, AnyStateDoesNotRestartItsOwnTarget) {
  Animator* a = make(kMachine);
  a->setTrigger("TriggerDeath");
  eng->frame(0.1f);
  ASSERT_TRUE(a->isInState("Dead"));
  a->setTrigger("TriggerDeath");
  eng->frame(0.1f);
  eng->frame(0.1f);
  EXPECT_TRUE(a->isInState("Dead"));
  // Dead was entered with its time at 0, and two frames of 0.1 s followed. Had the second trigger
  // entered Dead again, the clock would have started over and read 0.1.
  EXPECT_NEAR(a->stateTime(), 0.2f, 1e-5);
}

// Exit times count in clip lengths, not seconds: 1 on a clip of 1 s and 2 on a clip of 0.5 s both
// mean one second. Idle gives no loop setting, and the test relies on it repeating.
const char* kTimed = R"({
  "parameters": [{"name": "done", "type": "bool"}],
  "states": [
    {"name": "Attack", "clip": {"length": 1, "loop": false},
     "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]},
    {"name": "Idle", "clip": {"length": 0.5},
     "transitions": [{"to": "Attack", "hasExitTime": true, "exitTime": 2, "conditions": [{"parameter": "done", "mode": "If"}]}]}
  ]
})";

TEST_F(Animation, ExitTimeWaitsForTheClipAndForTheConditions) {
  Animator* a = make(kTimed);
  // 0.125 has an exact binary form, so the frame times add up without rounding: seven frames give
  // 0.875 and the eighth reaches 1.
  for (int i = 0; i < 7; ++i) eng->frame(0.125f);
  EXPECT_TRUE(a->isInState("Attack"));
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.875f);
  eng->frame(0.125f);
  EXPECT_TRUE(a->isInState("Idle"));
  for (int i = 0; i < 9; ++i) eng->frame(0.125f);
  EXPECT_TRUE(a->isInState("Idle"));  // past the exit time but not done
  a->setBool("done", true);
  // The exit time is a lower bound, not a single moment: Idle has already run 1.125 s, and the
  // first frame with done set lets it go.
  eng->frame(0.125f);
  EXPECT_TRUE(a->isInState("Attack"));
  a->play("Idle");
  for (int i = 0; i < 7; ++i) eng->frame(0.125f);  // two loops of 0.5 s take eight frames
  EXPECT_TRUE(a->isInState("Idle"));
  eng->frame(0.125f);
  EXPECT_TRUE(a->isInState("Attack"));
}

TEST_F(Animation, UnscaledAnimatorsRunWhileTimeStands) {
  Animator* scaled = make(kTimed);
  auto* other = eng->createObject("Menu");
  auto* unscaled = other->addComponent<Animator>();
  // Both animators use one controller but keep their own state and clock, as the different results
  // below show.
  unscaled->setController(scaled->controller);
  unscaled->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  engine::Time::setTimeScale(0);
  // Eleven frames make 1.1 s of unscaled time, a little past Attack's exit at 1 s. The unscaled
  // animator then rests in Idle because done is false.
  for (int i = 0; i < 11; ++i) eng->frame(0.1f);
  EXPECT_TRUE(scaled->isInState("Attack"));
  EXPECT_EQ(scaled->stateTime(), 0);
  EXPECT_TRUE(unscaled->isInState("Idle"));
  engine::Time::setTimeScale(0.5f);
  for (int i = 0; i < 10; ++i) eng->frame(0.1f);
  EXPECT_NEAR(scaled->stateTime(), 0.5f, 1e-4);
}

TEST_F(Animation, ClipsCallOperationsAndSwitchChildrenAndAnimateFields) {
  auto* muzzle = eng->createObject("Target");
  (void)muzzle;
  Animator* a = make(R"({
    "states": [
      {"name": "Idle"},
      {"name": "Shoot", "clip": {"length": 1, "loop": true,
        "activate": [{"time": 0, "target": "Muzzle", "active": false}, {"time": 0.5, "target": "Muzzle", "active": true}],
        "properties": [{"component": "EventProbe", "field": "glow", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]},
                       {"component": "EventProbe", "field": "lit", "keys": [{"time": 0, "value": false}, {"time": 0.3, "value": true}]},
                       {"component": "EventProbe", "field": "tint", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [0, 0, 1, 0]}]}],
        "events": [{"time": 0, "function": "Count", "int": 7}, {"time": 0.25, "function": "Scale", "float": 0.5},
                   {"time": 0.5, "function": "Say", "string": "bang"}, {"time": 0.75, "function": "Aim", "object": "Target"},
                   {"time": 0.8, "function": "Step"}, {"time": 0.9, "function": "Nobody"}]}},
      {"name": "End", "clip": {"length": 1, "events": [{"time": 0.2, "function": "Finish"}, {"time": 0.2, "function": "Step"}]}}
    ]
  })");
  // Muzzle is added under Hero after the controller is set but before Shoot starts, in time for
  // the clip's activate entries.
  auto* child = eng->createObject("Muzzle", obj);
  a->play("Shoot");
  // play() applies time 0 at once: before a frame has run, Muzzle is off and the event at 0 has
  // been called.
  EXPECT_FALSE(child->activeSelf());
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Count 7"});
  for (int i = 0; i < 6; ++i) eng->frame(0.1f);  // 0.6 s
  EXPECT_TRUE(child->activeSelf());
  EXPECT_NEAR(probe->glow, 6, 1e-3);
  EXPECT_TRUE(probe->lit);
  EXPECT_NEAR(probe->tint.b, 1, 1e-5);
  // Red runs from 1 to 0 and stands at 1 - 0.6 = 0.4. Alpha does the same, because the first key
  // has three numbers and its missing alpha counts as 1.
  EXPECT_NEAR(probe->tint.r, 0.4f, 1e-3);
  EXPECT_NEAR(probe->tint.a, 0.4f, 1e-3);
  for (int i = 0; i < 5; ++i) eng->frame(0.1f);  // 1.1 s: the loop starts over
  // At 1.1 s the clip is 0.1 s into its second pass, so Count at time 0 has been called again and
  // glow is back at 1. Nobody, at 0.9, matches no operation and leaves no entry.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Count 7", "Scale 0.50", "Say bang", "Aim Target", "Step", "Count 7"}));
  EXPECT_FALSE(child->activeSelf());
  EXPECT_NEAR(probe->glow, 1, 1e-3);

  // an event that changes the state stops the rest of that clip's events
  probe->calls.clear();
  a->play("End");
  // Finish and Step share the time 0.2 and are taken in the order written. Finish plays Idle,
  // which leaves End, so Step is dropped although its time has come.
  for (int i = 0; i < 3; ++i) eng->frame(0.1f);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Finish"});
  EXPECT_TRUE(a->isInState("Idle"));
}

TEST(AnimatorContent, BrokenControllersNameTheFault) {
  struct Case {
    const char* json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"states": []})", "states: a controller needs at least one state"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "B", "hasExitTime": true}]}]})", "states[0].transitions[0].to: unknown state 'B'"},
      {R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})", "states[0].transitions[0]: a transition needs conditions or an exit time"},
      {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "n", "mode": "If"}]}]}]})",
       "'If' does not apply to the parameter 'n'"},
      {R"({"parameters": [{"name": "f", "type": "float"}], "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "f", "mode": "Equals", "threshold": 1}]}]}]})",
       "'Equals' applies to int parameters"},
      {R"({"states": [{"name": "A", "clip": {"events": [{"time": 0, "function": "F", "int": 1, "string": "x"}]}}]})", "one argument at most"},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState: unknown state 'B'"},
  };
  for (auto& c : cases) {
    try {
      AnimatorController::parse(c.json, "X.controller.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // rfind with position 0 can match at the start alone, so this asks for the file name as a
      // prefix.
      EXPECT_EQ(std::string(e.what()).rfind("X.controller.json: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
