// A RectMask2D clips what lies below it: drawn only inside its rectangle, touched only there, and not
// drawn at all when wholly outside; a widget it hides still takes the focus by keys.
#include "UiFixture.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;
using uitest::UiTest;

TEST_F(UiTest, AMaskClipsDrawingAndTouchesToItsRectangle) {
  // a 200 x 100 view at (100..300, 100..200) of the canvas (y up)
  GameObject* view = rect("View", nullptr, {0, 0}, {0, 0}, {200, 150}, {200, 100});
  view->addComponent<RectMask2D>();
  button("Half", {100, 0}, {100, 60}, view);  // at (200, 100) of the canvas: its lower half below the edge
  button("Outside", {100, -150}, {100, 60}, view);  // wholly below it
  const std::vector<UiDrawItem>& items = collectUiDrawList(800, 600);
  ASSERT_EQ(items.size(), 1u) << "the entry wholly outside is not drawn";
  EXPECT_TRUE(items[0].clipped);
  EXPECT_FLOAT_EQ(items[0].clipMin.y, 400);  // screen y grows downwards: the view spans 400..500
  EXPECT_FLOAT_EQ(items[0].clipMax.y, 500);
  EXPECT_FLOAT_EQ(items[0].max.y, 530) << "the entry keeps its own rectangle; the back end clips it";

  glm::vec2 in = screenOf({200, 110}), out = screenOf({200, 80});
  UiInput::mouse(out.x, out.y, true);
  UiInput::mouse(out.x, out.y, false);
  EXPECT_TRUE(clicks.empty()) << "a click on the hidden half reaches nothing";
  UiInput::mouse(in.x, in.y, true);
  UiInput::mouse(in.x, in.y, false);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Half"}));
  EXPECT_TRUE(EventSystem::reachable(engine.find("/Canvas/View/Outside"))) << "focus moves reach it still";
}
