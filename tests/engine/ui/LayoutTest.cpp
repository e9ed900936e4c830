/*
 * Checks how a canvas and its rectangles turn anchors, pivots, offsets and scales into screen
 * pixels, and in what order and colours the result is drawn. The plain tests work on a bare
 * CanvasScaler or RectTransform and need no engine. The fixture tests build a small tree under an
 * 800x600 canvas, then read it back through screenRect(), raycastUi() or collectUiDrawList().
 * Expected positions are written out as sums, so the step from canvas units (y up) to pixels (y
 * down) can be followed.
 */
#include <cmath>

#include "UiFixture.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;
using uitest::UiTest;

// For 1600x600 against 800x600 the ratios are 2 for the width and 1 for the height. A plain
// average would give 1.5 at match 0.5, so the square root of 2 tells the two ways of blending
// apart.
TEST(CanvasScaler, BlendsWidthAndHeightGeometrically) {
  struct Case {
    int w, h;
    float match;
    float scale;
  } cases[] = {
      {1600, 600, 0.0f, 2.0f},              // follows the width
      {1600, 600, 1.0f, 1.0f},              // follows the height
      {1600, 600, 0.5f, std::sqrt(2.0f)},   // halfway in log space
      {400, 300, 0.5f, 0.5f},
      {1600, 600, 7.0f, 1.0f},              // the match is clamped to 0..1
  };
  for (const Case& c : cases) {
    CanvasScaler s;
    s.uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {800, 600};
    s.matchWidthOrHeight = c.match;
    EXPECT_NEAR(s.scaleFor(c.w, c.h), c.scale, 1e-5) << c.w << "x" << c.h << " match " << c.match;
  }
}

TEST_F(UiTest, AnchorsPivotAndCanvasScalePlaceARectangleOnTheScreen) {
  auto* scaler = canvasObject->addComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {400, 300};  // the 800x600 screen is at scale 2
  // top-right corner, pivot at its own top-right, 10 units in from both edges
  auto* o = rect("Corner", nullptr, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {1, 1});
  o->addComponent<Image>();
  UiRect r = o->getComponent<RectTransform>()->screenRect();
  // The canvas is 400 units wide here. The pivot sits on the right edge, at 390, so the left edge
  // is at 290 units, or 580 pixels.
  EXPECT_FLOAT_EQ(r.x, (400 - 10 - 100) * 2.0f);
  EXPECT_FLOAT_EQ(r.y, 10 * 2.0f);
  EXPECT_FLOAT_EQ(r.width, 200);
  EXPECT_FLOAT_EQ(r.height, 100);
  // One point 5 pixels inside the left edge and one 5 pixels outside it; nothing else here has a
  // graphic, so the miss gives null.
  EXPECT_EQ(raycastUi({r.x + 5, r.y + 5}, 800, 600), o->getComponent<Image>());
  EXPECT_EQ(raycastUi({r.x - 5, r.y + 5}, 800, 600), nullptr);

  // a stretched child: the anchors span the parent, the size delta shrinks it by 20 each way
  auto* inner = rect("Inner", o, {0, 0}, {1, 1}, {0, 0}, {-40, -40});
  // rect() answers in canvas units, without the scale of 2: 100 - 40 = 60 wide and 50 - 40 = 10
  // high.
  UiRect ir = inner->getComponent<RectTransform>()->rect();
  EXPECT_FLOAT_EQ(ir.width, 60);
  EXPECT_FLOAT_EQ(ir.height, 10);
}

TEST_F(UiTest, LocalScaleGrowsTheRectangleAboutItsPivotAndScalesChildren) {
  auto* parent = rect("Parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  parent->transform().setLocalScale({2, 2, 1});
  auto* child = rect("Child", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {25, 0}, {10, 10});
  child->addComponent<Image>();
  UiRect pr = parent->getComponent<RectTransform>()->screenRect();
  // The 100 unit square grows to 200 about its centre at x 400, so its left edge moves from 350 to
  // 300.
  EXPECT_FLOAT_EQ(pr.x, 300);
  EXPECT_FLOAT_EQ(pr.width, 200);
  // the child's offset and size double with the parent
  UiRect cr = child->getComponent<RectTransform>()->screenRect();
  EXPECT_FLOAT_EQ(cr.x, 400 + 50 - 10);
  EXPECT_FLOAT_EQ(cr.width, 20);
  // The scaled child covers x 440 to 460. Unscaled it would cover 420 to 430, so this hit needs
  // the raycast to honour the parent's scale.
  EXPECT_EQ(raycastUi({445, 300}, 800, 600), child->getComponent<Image>());
  // the rect in its own units is unchanged by scale
  EXPECT_FLOAT_EQ(child->getComponent<RectTransform>()->rect().width, 10);
}

// With the pivot off centre, moving one edge changes the size and has to shift the anchored
// position as well, or the opposite edge would move too. That is why the other edge is compared
// after each setter.
TEST(RectTransform, EdgeOffsetsMoveOneSideOnly) {
  RectTransform rt;
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 0.25f};
  rt.sizeDelta = {-20, -40};
  rt.anchoredPosition = {0, 5};
  glm::vec2 max0 = rt.offsetMax();
  rt.setLowerEdgeY(30);
  EXPECT_FLOAT_EQ(rt.offsetMin().y, 30);
  EXPECT_FLOAT_EQ(rt.offsetMax().y, max0.y);
  glm::vec2 min1 = rt.offsetMin();
  rt.setUpperEdgeY(-7);
  EXPECT_FLOAT_EQ(rt.offsetMax().y, -7);
  EXPECT_FLOAT_EQ(rt.offsetMin().y, min1.y);
  EXPECT_FLOAT_EQ(rt.offsetMin().x, 10);  // x untouched: 10 in from both sides
  EXPECT_FLOAT_EQ(rt.offsetMax().x, -10);
}

TEST_F(UiTest, DrawListIsBackToFrontWithGroupAlphaAndResolvedText) {
  auto* back = engine.createObject("Back");
  back->addComponent<RectTransform>();
  back->addComponent<Canvas>()->sortingOrder = 5;  // drawn after the fixture's canvas
  // Despite its canvas being named Back, this red image is expected last in the list, as items[1].
  auto* top = engine.createObject("Top", back);
  top->addComponent<RectTransform>();
  top->addComponent<Image>()->color = Color::rgba(1, 0, 0, 1);

  auto* group = rect("Group", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  group->addComponent<CanvasGroup>()->alpha = 0.5f;
  // Inner is given no RectTransform, yet the label below it must still stretch over the whole
  // screen.
  auto* inner = engine.createObject("Inner", group);
  inner->addComponent<CanvasGroup>()->alpha = 0.5f;
  auto* label = rect("Label", inner, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* t = label->addComponent<Text>();
  t->text = "Hi <color=#00ff00>On</color>";
  t->color = Color::rgba(1, 1, 1, 1);
  label->addComponent<Outline>()->effectColor = Color::rgba(0, 0, 0, 1);
  auto* hidden = rect("Hidden", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  hidden->addComponent<Image>();
  hidden->setActive(false);

  auto items = collectUiDrawList(800, 600);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Text);
  EXPECT_FLOAT_EQ(items[0].color.a, 0.25f);  // nested groups multiply
  EXPECT_FLOAT_EQ(items[0].outlineColor.a, 0.25f);
  EXPECT_TRUE(items[0].outline);
  ASSERT_EQ(items[0].runs.size(), 2u);
  EXPECT_EQ(items[0].runs[1].text, "On");
  // The run keeps its alpha of 1: the groups' fade is expected on the item's own colours and is
  // not multiplied into the runs.
  EXPECT_EQ(items[0].runs[1].color, Color::rgba(0, 1, 0, 1));
  EXPECT_EQ(items[0].max, glm::vec2(800, 600));
  EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Image);
  EXPECT_EQ(items[1].color, Color::rgba(1, 0, 0, 1));
}
