#include <cmath>

#include "UiFixture.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using uitest::UiTest;

TEST_F(UiTest, SliderClampsRoundsAndNotifiesOnlyOnChange) {
  auto* o = rect("Slider", nullptr, {0, 0}, {0, 0}, {400, 300}, {200, 20});
  o->addComponent<Image>();
  auto* s = o->addComponent<Slider>();
  s->minValue = 1;
  s->maxValue = 5;
  std::vector<float> seen;
  s->addValueListener([&](float v) { seen.push_back(v); });
  struct Case {
    float in;
    bool whole;
    float out;
  } cases[] = {{3, false, 3}, {9, false, 5}, {-2, false, 1}, {NAN, false, 1}, {2.6f, true, 3}, {4.4f, true, 4}};
  for (const Case& c : cases) {
    s->wholeNumbers = c.whole;
    s->setValue(c.in);
    EXPECT_FLOAT_EQ(s->value, c.out) << c.in;
  }
  EXPECT_EQ(seen, (std::vector<float>{3, 5, 1, 3, 4}));  // the NaN left it at 1: no change
  s->setValueWithoutNotify(2);
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_FLOAT_EQ(s->normalizedValue(), 0.25f);
}

TEST_F(UiTest, SliderFollowsThePointerAndStretchesItsFill) {
  auto* o = rect("Slider", nullptr, {0, 0}, {0, 0}, {400, 300}, {200, 20});
  o->addComponent<Image>();
  auto* fill = rect("Fill", o, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* s = o->addComponent<Slider>();
  s->fillRect = Ref<RectTransform>(fill->getComponent<RectTransform>());
  glm::vec2 at = screenOf({350, 300});  // a quarter of the way along
  UiInput::pointer(0, at.x, at.y, true);
  EXPECT_NEAR(s->value, 0.25f, 1e-4);
  EXPECT_NEAR(fill->getComponent<RectTransform>()->anchorMax.x, 0.25f, 1e-4);
  glm::vec2 far = screenOf({700, 300});  // dragged past the end
  UiInput::pointer(0, far.x, far.y, true);
  EXPECT_FLOAT_EQ(s->value, 1);
  UiInput::pointer(0, far.x, far.y, false);
}

namespace {
struct ScrollSetup {
  ScrollRect* scroll;
  RectTransform* content;
};
}  // namespace

class ScrollTest : public UiTest {
 protected:
  // A 200x100 view centred on the screen with a 600x400 content pinned at its top-left.
  ScrollSetup make() {
    auto* view = rect("Scroll", nullptr, {0, 0}, {0, 0}, {400, 300}, {200, 100});
    view->addComponent<Image>();
    auto* content = rect("Content", view, {0, 1}, {0, 1}, {0, 0}, {600, 400}, {0, 1});
    auto* s = view->addComponent<ScrollRect>();
    s->content = Ref<RectTransform>(content->getComponent<RectTransform>());
    s->movementType = ScrollMovement::Clamped;
    s->inertia = false;
    return {s, content->getComponent<RectTransform>()};
  }
};

TEST_F(ScrollTest, NormalizedPositionsAreClampedAndPlaceTheContent) {
  auto [s, content] = make();
  EXPECT_FLOAT_EQ(s->verticalNormalizedPosition(), 1);  // top edge in view
  EXPECT_FLOAT_EQ(s->horizontalNormalizedPosition(), 0);
  s->setVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300);  // bottom in view: moved up by the hidden part
  s->setVerticalNormalizedPosition(7);
  EXPECT_FLOAT_EQ(s->verticalNormalizedPosition(), 1);
  s->setHorizontalNormalizedPosition(-3);
  EXPECT_FLOAT_EQ(s->horizontalNormalizedPosition(), 0);
  s->setNormalizedPosition({0.5f, 0.5f});
  EXPECT_NEAR(s->horizontalNormalizedPosition(), 0.5f, 1e-5);
  EXPECT_NEAR(content->anchoredPosition.x, -200, 1e-4);
  EXPECT_NEAR(content->anchoredPosition.y, 150, 1e-4);
}

TEST_F(ScrollTest, DragsStopAtTheEdgesAndADisabledAxisStaysPut) {
  auto [s, content] = make();
  glm::vec2 start = screenOf({400, 300});
  UiInput::pointer(0, start.x, start.y, true);
  UiInput::pointer(0, start.x - 50, start.y - 80, true);  // left and up (screen y is down)
  EXPECT_TRUE(s->dragging());
  EXPECT_NEAR(content->anchoredPosition.x, -50 + 10 * 0, 60);  // moved left
  EXPECT_LT(content->anchoredPosition.x, 0);
  EXPECT_GT(content->anchoredPosition.y, 0);
  UiInput::pointer(0, start.x + 900, start.y + 900, true);  // far right and down: past both edges
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
  UiInput::pointer(0, start.x + 900, start.y + 900, false);

  s->horizontal = false;
  UiInput::pointer(1, start.x, start.y, true);
  UiInput::pointer(1, start.x - 100, start.y - 50, true);
  UiInput::pointer(1, start.x - 100, start.y - 50, false);
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
  EXPECT_GT(content->anchoredPosition.y, 0);
}

TEST_F(ScrollTest, AButtonInTheListDoesNotClickWhenTheListIsDragged) {
  auto [s, content] = make();
  auto* b = button("Item", {100, -40}, {180, 60}, content->gameObject());
  b->gameObject()->getComponent<RectTransform>()->anchorMin = {0, 1};
  b->gameObject()->getComponent<RectTransform>()->anchorMax = {0, 1};
  UiRect r = b->gameObject()->getComponent<RectTransform>()->screenRect();
  glm::vec2 c = r.center();
  UiInput::pointer(0, c.x, c.y, true);
  UiInput::pointer(0, c.x, c.y - 40, true);
  UiInput::pointer(0, c.x, c.y - 40, false);
  EXPECT_TRUE(clicks.empty());
  UiInput::pointer(0, c.x, c.y - 40, true);  // a tap still clicks it where it now is
  UiInput::pointer(0, c.x, c.y - 40, false);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Item"}));
}

// The keys walk from one item of the content to another: the one they reach is brought to the middle of the
// view as far as the edges allow; a first selection, one that comes from outside the content or goes out of
// it, and any selection without followSelection leave the content where it is.
TEST_F(ScrollTest, ASelectionMovingWithinTheContentIsBroughtIntoView) {
  auto [s, content] = make();
  s->followSelection = true;
  // content units, from its bottom-left: A in the view's corner, B far right and low, C far right and high
  Button* a = button("A", {50, 350}, {40, 40}, content->gameObject());
  Button* b = button("B", {500, 100}, {40, 40}, content->gameObject());
  Button* c = button("C", {480, 360}, {40, 40}, content->gameObject());
  Button* outside = button("Outside", {700, 500}, {40, 40});
  EventSystem* es = EventSystem::current();
  ASSERT_NE(es, nullptr);
  Time::state().unscaledDeltaTime = 1 / 60.0f;
  auto select = [&](Button* x) {
    es->setSelectedGameObject(x->gameObject());
    s->lateUpdate();
  };
  auto inView = [&](Button* x) {
    UiRect v = s->gameObject()->getComponent<RectTransform>()->screenRect();
    UiRect r = x->gameObject()->getComponent<RectTransform>()->screenRect();
    return r.x >= v.x - 0.01f && r.x + r.width <= v.x + v.width + 0.01f && r.y >= v.y - 0.01f &&
           r.y + r.height <= v.y + v.height + 0.01f;
  };
  select(b);  // the first selection: where the content opened stays
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
  select(a);  // in view already
  EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
  select(b);  // centred would be (-400, 250); the right edge stops it at x -400
  EXPECT_NEAR(content->anchoredPosition.x, -400, 1e-3);
  EXPECT_NEAR(content->anchoredPosition.y, 250, 1e-3);
  EXPECT_TRUE(inView(b));
  select(c);  // only the axis on which C lies outside moves: x 480 is in view, y 360 is not
  EXPECT_NEAR(content->anchoredPosition.x, -400, 1e-3);
  EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);  // clamped at the top edge
  EXPECT_TRUE(inView(c));
  select(outside);
  select(a);  // came from outside the content
  EXPECT_NEAR(content->anchoredPosition.x, -400, 1e-3);
  EXPECT_FALSE(inView(a));
  s->followSelection = false;
  select(b);
  select(a);
  EXPECT_NEAR(content->anchoredPosition.x, -400, 1e-3);
}

TEST_F(ScrollTest, StopMovementEndsAGlide) {
  auto [s, content] = make();
  s->inertia = true;
  s->velocity = {0, 500};
  s->stopMovement();
  Time::state().unscaledDeltaTime = 0.1f;
  s->lateUpdate();
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
  s->velocity = {0, 500};
  s->lateUpdate();
  EXPECT_GT(content->anchoredPosition.y, 0);
}
