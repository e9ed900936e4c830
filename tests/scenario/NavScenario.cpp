// Key navigation over the menus of the real content: the arrow keys move the focus frame from one control
// to the next the way a player expects on the world map, in the weapon shop and in the chest window, and
// the frame shows clearly on the map's top bar.
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>
#include <string>

#include "Scenario.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiInput.h"
#include "persistence/SaveKeys.h"

namespace {
// The relative luminance of an sRGB colour and the contrast ratio of two such (1 to 21).
float luminance(float r, float g, float b) {
  auto lin = [](float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
}
float luminance(uint32_t p) { return luminance(float(p >> 16 & 0xff) / 255, float(p >> 8 & 0xff) / 255, float(p & 0xff) / 255); }
float contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }
}  // namespace

class NavScenario : public Scenario {
 protected:
  void TearDown() override {
    Scenario::TearDown();
  }
  std::string focusedName() { return focused() ? focused()->name() : std::string("nothing"); }
  glm::vec2 centre(engine::GameObject* o) {
    engine::UiRect r;
    glm::ivec2 s = engine::UiInput::screenSize();
    engine::screenRectOf(o, s.x, s.y, r);
    return r.center();
  }
  // The title screen's Play, then the map.
  void openMap() {
    open("Menu", 1);
    run(0.2);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.5);
    ASSERT_TRUE(shown("/LevelSelect"));
  }
  // From wherever the focus is, Left and Up until it stops: the top left control.
  void focusTopLeft() {
    for (int i = 0; i < 12; ++i) press(i % 2 ? "Up" : "Left");
  }
  // The bars of the focus frame drawn around `o`'s graphic at 1280x720, and the drawn frame's pixels.
  struct Drawn {
    std::vector<engine::UiDrawItem> bars;
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    uint32_t at(glm::vec2 p) const { return px[size_t(int(p.y)) * size_t(w) + size_t(int(p.x))]; }
  };
  Drawn draw(engine::GameObject* o) {
    Drawn d;
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(1280, 720));
    rs.draw();
    d.px = rs.backend().capture(d.w, d.h);
    auto* sel = get<engine::Selectable>(o);
    if (!sel) return d;
    engine::Color fc = sel->focusColor;
    for (const engine::UiDrawItem& it : engine::collectUiDrawList(d.w, d.h))
      if (it.kind == engine::UiDrawItem::Kind::Image && !it.sprite && std::abs(it.color.r - fc.r) < 1e-3f &&
          std::abs(it.color.g - fc.g) < 1e-3f && std::abs(it.color.b - fc.b) < 1e-3f && it.color.a > 0.9f)
        d.bars.push_back(it);
    return d;
  }
};

// On the map, the arrow keys go from the top bar's buttons to the nearest control that way: Right from Shop
// to Chests along the bar, Down from Chests to the arena node straight below it, never back along the bar
// to Back; Down from the lowest control stays there.
TEST_F(NavScenario, DownFromChestsGoesToTheNearestControlBelow) {
  openMap();
  focusTopLeft();
  ASSERT_EQ(focusedName(), "ButtonBack");
  press("Right");
  ASSERT_EQ(focusedName(), "ButtonShop");
  press("Right");
  ASSERT_EQ(focusedName(), "ButtonChests") << "along the bar, not down onto the map";
  engine::GameObject* chests = find("/LevelSelect/ButtonChests");
  press("Down");
  EXPECT_EQ(focusedName(), "QuorkArena") << "the node straight below Chests";
  EXPECT_GT(centre(focused()).y, centre(chests).y);
  // with the map scrolled to its far end, Down from Chests still goes down onto the map
  for (int i = 0; i < 12; ++i) press("Right");
  run(0.8);
  for (int i = 0; i < 6 && focusedName() != "ButtonChests"; ++i) press("Up");
  ASSERT_EQ(focusedName(), "ButtonChests");
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* from = focused();
    press("Down");
    engine::GameObject* to = focused();
    ASSERT_NE(to, nullptr);
    EXPECT_NE(to->name(), "ButtonBack");
    EXPECT_NE(to->name(), "ButtonShop");
    if (to == from) break;  // the lowest control: Down stays
    EXPECT_GT(centre(to).y, centre(from).y) << to->name() << " lies below " << from->name();
  }
  engine::GameObject* last = focused();
  press("Down");
  EXPECT_EQ(focused(), last) << "nothing below: the focus stays";
}

// The chest window opened by keys with no chest to open: its first button (open with a key) is disabled, so
// the focus starts on the first control that takes it, which shows its frame at once, and Return on it works.
TEST_F(NavScenario, TheChestWindowWithNoChestFocusesAnEnabledControl) {
  openMap();
  ASSERT_EQ(SaveKeys::getAmountChests(), 0);
  focusTopLeft();
  press("Right");
  press("Right");
  ASSERT_EQ(focusedName(), "ButtonChests");
  press("Return");
  run(0.3);
  ASSERT_TRUE(shown("/ChestWindow"));
  auto* openKey = get<engine::Button>(find("/ChestWindow/Panel/ButtonOpenKey"));
  ASSERT_NE(openKey, nullptr);
  EXPECT_FALSE(openKey->interactable) << "no chest to open";
  engine::GameObject* f = focused();
  ASSERT_NE(f, nullptr);
  auto* b = get<engine::Button>(f);
  ASSERT_NE(b, nullptr) << f->name();
  EXPECT_TRUE(b->isInteractable()) << f->name();
  EXPECT_TRUE(f->name() == "ButtonClose" || f->name() == "ButtonOpenFree") << f->name();
  EXPECT_EQ(draw(f).bars.size(), 4u) << "its focus frame is drawn before any key is pressed";
  // the focus moves to Close by keys and Return closes the window, the focus back on Chests
  for (int i = 0; i < 4 && focusedName() != "ButtonClose"; ++i) press("Down");
  ASSERT_EQ(focusedName(), "ButtonClose");
  press("Return");
  run(0.5);
  EXPECT_FALSE(shown("/ChestWindow"));
  EXPECT_EQ(focusedName(), "ButtonChests");
}

// The focus frame on the map's tan top bar stands out from the bar (a contrast of at least 3 to 1 between
// the frame's drawn pixels and the bar's), while a control on the map keeps the usual gold frame.
TEST_F(NavScenario, TheFocusFrameOnTheTopBarStandsOutFromIt) {
  openMap();
  focusTopLeft();
  engine::GameObject* bar = find("/LevelSelect/TopBar");
  ASSERT_NE(bar, nullptr);
  for (const char* name : {"ButtonBack", "ButtonShop", "ButtonChests"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(focusedName(), name);
    Drawn d = draw(focused());
    ASSERT_EQ(d.bars.size(), 4u) << "four bars";
    // the frame's top bar, and the top bar's own pixels just above the frame
    const engine::UiDrawItem* top = &d.bars[0];
    for (auto& it : d.bars)
      if (it.min.y < top->min.y) top = &it;
    glm::vec2 mid = (top->min + top->max) * 0.5f;
    float frame = luminance(d.at(mid));
    float behind = luminance(d.at({mid.x, std::max(0.0f, top->min.y - 4)}));
    EXPECT_GE(contrast(frame, behind), 3.0f);
    press("Right");
  }
  // on the map: the usual gold frame
  press("Down");
  ASSERT_NE(focused(), nullptr);
  auto* s = get<engine::Selectable>(focused());
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->focusColor.g, 0.84f, 1e-3f) << focusedName();
}

// In the weapon shop, Right from the entry chosen (Return on it shows it in the detail panel) goes straight
// to its buy button wherever the entry lies in the grid (the middle of a row, a short row, the bottom row
// beside Close); an entry not chosen keeps Right for its row.
TEST_F(NavScenario, RightFromTheChosenShopEntryGoesToItsBuyButton) {
  open("Menu", 1);
  SaveKeys::addCash(100000);
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.5);
  focusTopLeft();
  press("Right");
  ASSERT_EQ(focusedName(), "ButtonShop");
  press("Return");
  run(0.5);
  ASSERT_TRUE(shown("/ShopWindow"));
  const std::string list = "/ShopWindow/Panel/ListView/List/";
  // the focus walked by keys to an entry, the longer way first
  auto walkTo = [&](const std::string& name) {
    engine::GameObject* target = find(list + name);
    for (int i = 0; i < 20 && target && focused() != target; ++i) {
      if (!focused()) {
        press("Down");
        continue;
      }
      glm::vec2 d = centre(target) - centre(focused());
      if (std::abs(d.x) > std::abs(d.y)) press(d.x > 0 ? "Right" : "Left");
      else press(d.y > 0 ? "Down" : "Up");
    }
    return target && focused() == target;
  };
  ASSERT_TRUE(walkTo("Entry_shotgun"));
  press("Right");
  EXPECT_EQ(focusedName(), "Entry_sniperRifle") << "an entry not chosen: Right goes along its row";
  // every entry of the tab that can be bought (the locked ones have no buy button to go to)
  int bought = 0;
  std::vector<std::string> names;
  for (auto& c : find(list)->children())
    if (c->name().rfind("Entry_", 0) == 0) names.push_back(c->name());
  ASSERT_GE(names.size(), 6u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(walkTo(name)) << "on " << focusedName();
    press("Return");
    run(0.1);
    ASSERT_EQ(focusedName(), name);
    engine::GameObject* buyObject = find("/ShopWindow/Panel/Detail/ButtonBuyCash");
    auto* buy = buyObject && buyObject->activeInHierarchy() ? get<engine::Button>(buyObject) : nullptr;
    if (!buy || !buy->isInteractable()) continue;
    ++bought;
    press("Right");
    EXPECT_EQ(focusedName(), "ButtonBuyCash");
    press("Left");
  }
  EXPECT_GE(bought, 4);
}

// An arrow key tapped and let go again before the next frame (a quick tap at a low frame rate, or keys
// sent by a tool) moves the focus as a held press does, both ways and on both axes.
TEST_F(NavScenario, AnArrowTappedWithinOneFrameMovesTheFocus) {
  openMap();
  engine::GameObject* start = focused();
  ASSERT_NE(start, nullptr);
  auto tapWithinAFrame = [&](const std::string& k) {
    key(k, true);
    key(k, false);
    frames(2);
  };
  tapWithinAFrame("Right");
  engine::GameObject* right = focused();
  EXPECT_NE(right, start) << "Right from " << start->name();
  tapWithinAFrame("Left");
  EXPECT_EQ(focused(), start) << "back Left from " << (right ? right->name() : std::string("nothing"));
  tapWithinAFrame("Up");
  engine::GameObject* up = focused();
  EXPECT_NE(up, start) << "Up from " << start->name();
  tapWithinAFrame("Down");
  EXPECT_NE(focused(), up) << "Down from " << (up ? up->name() : std::string("nothing"));
}
