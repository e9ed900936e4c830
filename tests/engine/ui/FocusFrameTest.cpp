#include "UiFixture.h"
#include <algorithm>

#include "engine/ui/UiDrawList.h"

using namespace engine;
using uitest::UiTest;

namespace {
// The plain rectangles of the focus colour in the draw list.
std::vector<UiDrawItem> framesIn(const std::vector<UiDrawItem>& items, Color c) {
  std::vector<UiDrawItem> out;
  for (const UiDrawItem& it : items)
    if (it.kind == UiDrawItem::Kind::Image && !it.sprite && it.color == c) out.push_back(it);
  return out;
}
}  // namespace

TEST_F(UiTest, TheFocusedWidgetIsFramedRightAfterItsGraphicAndOnlyWhileKeysCouldReachIt) {
  Button* a = button("A", {200, 300}, {100, 40});
  Button* b = button("B", {500, 300}, {100, 40});
  a->gameObject()->getComponent<Image>()->color = Color::rgba(0, 0, 1, 1);
  b->gameObject()->getComponent<Image>()->color = Color::rgba(0, 0, 1, 1);
  Color gold = a->focusColor;
  EventSystem::current()->setSelectedGameObject(b->gameObject());
  auto items = collectUiDrawList(800, 600);
  auto frames = framesIn(items, gold);
  ASSERT_EQ(frames.size(), 4u);
  // B is at x 450..550, y 280..320 on the screen: the bars lie 2 pixels out, 3 thick, all round it
  glm::vec2 lo{1e9f}, hi{-1e9f};
  for (const UiDrawItem& f : frames) {
    lo = glm::min(lo, f.min);
    hi = glm::max(hi, f.max);
    bool outside = f.max.x <= 448 || f.min.x >= 552 || f.max.y <= 278 || f.min.y >= 322;
    EXPECT_TRUE(outside) << "a bar covers none of the button";
  }
  EXPECT_EQ(lo, glm::vec2(445, 275));
  EXPECT_EQ(hi, glm::vec2(555, 325));
  ASSERT_EQ(items.size(), 2u + 8u) << "two buttons, a dark rim and the frame";
  EXPECT_LT(items[2].color.r, 0.2f) << "the dark rim follows the focused button's image";
  EXPECT_EQ(items[6].color, gold) << "the frame lies on its rim";

  struct Case {
    const char* what;
    std::function<void()> change, undo;
  } cases[] = {
      {"no focus colour", [&] { b->focusColor.a = 0; }, [&] { b->focusColor.a = 1; }},
      {"not navigable", [&] { b->navigable = false; }, [&] { b->navigable = true; }},
      {"not interactable", [&] { b->interactable = false; }, [&] { b->interactable = true; }},
      {"hidden", [&] { b->gameObject()->setActive(false); }, [&] { b->gameObject()->setActive(true); }},
      {"focus elsewhere", [&] { EventSystem::current()->setSelectedGameObject(nullptr); },
       [&] { EventSystem::current()->setSelectedGameObject(b->gameObject()); }},
  };
  for (auto& c : cases) {
    c.change();
    EXPECT_TRUE(framesIn(collectUiDrawList(800, 600), gold).empty()) << c.what;
    c.undo();
    EXPECT_EQ(framesIn(collectUiDrawList(800, 600), gold).size(), 4u) << c.what << ", undone";
  }
}

// A button scrolled out of the view to the right stays within reach of the keys while its own view is in
// front, and is out of their reach while a dim covering the screen (a dialog's) lies over that edge.
TEST_F(UiTest, AWidgetBeyondTheViewIsFocusableOnlyWhenNothingCoversTheEdgeNextToIt) {
  GameObject* view = rect("View", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  view->addComponent<Image>();
  Button* far = button("Far", {1000, 300}, {100, 40}, view);
  Button* near = button("Near", {400, 300}, {100, 40}, view);
  auto has = [](Button* b) {
    for (Selectable* s : EventSystem::focusable())
      if (s == b) return true;
    return false;
  };
  EXPECT_TRUE(has(far)) << "its own view lies at the edge";
  EXPECT_TRUE(has(near));
  GameObject* dim = rect("Dim", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  dim->addComponent<Image>();
  Button* ok = button("Ok", {400, 150}, {100, 40}, dim);
  EXPECT_FALSE(has(far)) << "the dim covers the edge next to it";
  EXPECT_FALSE(has(near));
  EXPECT_TRUE(has(ok));
}

// A window's button takes the focus from the button that opened it; when the window closes, the focus goes
// back to that button, not to the first widget of the screen.
TEST_F(UiTest, TheFocusGoesBackToTheOpenerWhenTheFocusedWindowCloses) {
  button("First", {100, 500}, {100, 40});
  Button* opener = button("Opener", {400, 300}, {100, 40});
  GameObject* window = rect("Window", nullptr, {0, 0}, {0, 0}, {600, 300}, {200, 200});
  Button* inside = button("Inside", {100, 100}, {100, 40}, window);
  EventSystem* es = EventSystem::current();
  ASSERT_NE(es, nullptr);
  es->setSelectedGameObject(opener->gameObject());
  es->setSelectedGameObject(inside->gameObject());
  window->setActive(false);
  es->update();
  EXPECT_EQ(es->currentSelectedGameObject(), opener->gameObject());
  // the opener gone too: nothing is left to go back to and the selection stays as it was
  opener->gameObject()->setActive(false);
  es->update();
  EXPECT_EQ(es->currentSelectedGameObject(), opener->gameObject());
}

// Down from a button (canvas y grows upward here): the nearest one within 45 degrees first, else the
// nearest one up to twice as far aside as below; one further aside still is not below, and the focus
// stays. Left and Right follow the links a designer set, however near another button lies that way.
TEST_F(UiTest, AMoveGoesToTheNearestWidgetThatWayAndNotToOneFarAside) {
  Button* from = button("From", {400, 400}, {60, 40});
  Button* below = button("Below", {480, 200}, {60, 40});     // 200 down, 80 aside: within 45 degrees
  Button* aside = button("Aside", {560, 310}, {60, 40});     // 90 down, 160 aside: within twice
  Button* corner = button("Corner", {760, 340}, {60, 40});   // 60 down, 360 aside: not below
  struct Case {
    const char* what;
    std::vector<Button*> shown;
    Button* expected;
  } cases[] = {
      {"within 45 degrees beats the nearer one aside", {below, aside, corner}, below},
      {"only one further aside", {aside, corner}, aside},
      {"only one far aside: the focus stays", {corner}, from},
  };
  EventSystem* es = EventSystem::current();
  for (const Case& c : cases) {
    for (Button* b : {below, aside, corner})
      b->gameObject()->setActive(std::find(c.shown.begin(), c.shown.end(), b) != c.shown.end());
    es->setSelectedGameObject(from->gameObject());
    es->moveFocus({0, -1});
    EXPECT_EQ(es->currentSelectedGameObject(), c.expected->gameObject()) << c.what;
  }
  // the links
  for (Button* b : {below, aside, corner}) b->gameObject()->setActive(true);
  Button* left = button("Left", {340, 400}, {40, 40});
  Button* farLeft = button("FarLeft", {100, 300}, {40, 40});
  from->selectOnLeft = Ref<GameObject>(farLeft->gameObject());
  from->selectOnRight = Ref<GameObject>(corner->gameObject());
  es->setSelectedGameObject(from->gameObject());
  es->moveFocus({-1, 0});
  EXPECT_EQ(es->currentSelectedGameObject(), farLeft->gameObject());
  es->setSelectedGameObject(from->gameObject());
  es->moveFocus({1, 0});
  EXPECT_EQ(es->currentSelectedGameObject(), corner->gameObject());
  // a link to a widget that cannot take the focus leaves the nearest one that way
  farLeft->interactable = false;
  es->setSelectedGameObject(from->gameObject());
  es->moveFocus({-1, 0});
  EXPECT_EQ(es->currentSelectedGameObject(), left->gameObject());
}
