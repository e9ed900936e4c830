/*
 * Tests that interface events reach component operations chosen by name. Receiver publishes its
 * methods through describe() and notes each call as text. The tests attach UiBinding values to a
 * button or slider, trigger the control and compare the notes, covering argument kinds, broken
 * bindings and the value a slider passes on.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"

using namespace engine;
using uitest::UiTest;

namespace {
class Receiver : public Component {
  QUORK_COMPONENT(Receiver)
 public:
  std::vector<std::string> calls;
  template <class D>
  static void describe(D& d) {
    // The names here are what UiBinding::operation must match; they differ from the method names.
    d.op("Plain", &Receiver::plain);
    d.op("Int", &Receiver::takeInt);
    d.op("Float", &Receiver::takeFloat);
    d.op("String", &Receiver::takeString);
    d.op("Object", &Receiver::takeObject);
  }
  void plain() { calls.push_back("plain"); }
  void takeInt(int v) { calls.push_back("int " + std::to_string(v)); }
  // std::to_string prints six decimals, so 2.5 is noted as "float 2.500000".
  void takeFloat(float v) { calls.push_back("float " + std::to_string(v)); }
  void takeString(const std::string& s) { calls.push_back("string " + s); }
  void takeObject(GameObject* o) { calls.push_back("object " + (o ? o->name() : std::string("none"))); }
};
}  // namespace

TEST_F(UiTest, ClickBindingsCallOperationsWithEachArgumentKind) {
  auto* target = engine.createObject("Target");
  auto* r = target->addComponent<Receiver>();
  auto* other = engine.createObject("Other");
  auto* b = button("Ok", {400, 300}, {200, 100});
  // Fills every argument field whatever the kind, so the result shows that `argument` alone
  // decides which value is passed.
  auto bind = [&](const char* op, UiArgKind kind) {
    UiBinding x;
    x.target = Ref<GameObject>(target);
    x.component = "Receiver";
    x.operation = op;
    x.argument = kind;
    x.intArgument = 7;
    x.floatArgument = 2.5f;
    x.stringArgument = "shop";
    x.objectArgument = Ref<GameObject>(other);
    return x;
  };
  b->onClick = {bind("Plain", UiArgKind::None), bind("Int", UiArgKind::Int), bind("Float", UiArgKind::Float),
                bind("String", UiArgKind::String), bind("Object", UiArgKind::Object)};
  UiBinding anyComponent = bind("Int", UiArgKind::Int);
  anyComponent.component.clear();  // the first component that has the operation
  b->onClick.push_back(anyComponent);
  ASSERT_TRUE(UiInput::click("/Canvas/Ok"));
  EXPECT_EQ(r->calls, (std::vector<std::string>{"plain", "int 7", "float 2.500000", "string shop", "object Other", "int 7"}));
  EXPECT_EQ(clicks.size(), 1u);  // code listeners run after the bindings
}

TEST_F(UiTest, ABrokenBindingIsLoggedAndTheOthersStillRun) {
  auto* target = engine.createObject("Target");
  auto* r = target->addComponent<Receiver>();
  auto* gone = engine.createObject("Gone");
  auto* b = button("Ok", {400, 300}, {200, 100});
  // Three different faults: a target that is destroyed below, an operation the component does not
  // have, and a component the target does not have. The good binding comes last, so it runs only
  // if none of them ends the loop.
  UiBinding dead{Ref<GameObject>(gone), "Receiver", "Plain"};
  UiBinding missingOp{Ref<GameObject>(target), "Receiver", "NoSuchOperation"};
  UiBinding wrongType{Ref<GameObject>(target), "Slider", "Plain"};
  UiBinding good{Ref<GameObject>(target), "Receiver", "Plain"};
  b->onClick = {dead, missingOp, wrongType, good};
  engine.destroyImmediate(gone);
  // Counted after the object is destroyed, so that only lines logged by the click are compared:
  // one for each broken binding.
  size_t before = Log::lines().size();
  b->invokeClick();
  EXPECT_EQ(r->calls, (std::vector<std::string>{"plain"}));
  EXPECT_EQ(Log::lines().size() - before, 3u);
}

TEST_F(UiTest, SliderBindingWithoutArgumentReceivesTheNewValue) {
  auto* target = engine.createObject("Target");
  auto* r = target->addComponent<Receiver>();
  auto* o = rect("Volume", nullptr, {0, 0}, {0, 0}, {400, 300}, {200, 20});
  o->addComponent<Image>();
  auto* s = o->addComponent<Slider>();
  // No argument kind is given, so the operation receives the slider's own value.
  s->onValueChanged = {UiBinding{Ref<GameObject>(target), "Receiver", "Float"}};
  s->setValue(0.25f);
  s->setValue(0.25f);  // unchanged: no call
  EXPECT_EQ(r->calls, (std::vector<std::string>{"float 0.250000"}));
}
