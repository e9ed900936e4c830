// Scenario runs of the menus as a player meets them between levels, with the keys and the mouse: the
// shop's tabs, the chest window and the windows around the map.
#include <string>

#include "Scenario.h"
#include <algorithm>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

namespace {

const std::string kShop = "/ShopWindow", kShopPanel = kShop + "/Panel", kDetail = kShopPanel + "/Detail";

}  // namespace

class MenuPlaytestScenario : public Scenario {
 protected:
  bool shown(const std::string& path) {
    engine::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string textOf(const std::string& path) {
    auto* t = get<engine::Text>(find(path));
    return t ? t->text : std::string("<no text>");
  }
  // The title screen, the map and the shop from the map's top bar, as clicked.
  void openShop(int cash = 0) {
    open("Menu");
    run(0.2);
    if (cash) SaveKeys::addCash(cash);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.3);
    ASSERT_TRUE(click("/LevelSelect/ButtonShop"));
    run(0.3);
    ASSERT_TRUE(shown(kShop));
  }
};

// A tab of the shop shows one of its own entries: with no perk chosen yet, the perk tab opens on its
// first perk, whichever tab was open before, and its buy button buys that perk, not the weapon of the
// tab before.
TEST_F(MenuPlaytestScenario, ThePerkTabShowsAPerkWhicheverTabWasOpenBefore) {
  for (const char* before : {"TabPrimary", "TabSecondary", "TabItem"}) {
    SCOPED_TRACE(before);
    openShop(800);
    ASSERT_TRUE(click(kShopPanel + "/" + before));
    run(0.3);
    const std::string earlier = textOf(kDetail + "/Name");
    ASSERT_TRUE(click(kShopPanel + "/TabPerk"));
    run(0.3);
    EXPECT_EQ(textOf(kShopPanel + "/Heading"), "Choose perk!");
    EXPECT_EQ(textOf(kDetail + "/Name"), "Lucky Charm") << "still on show: " << earlier;
    ASSERT_TRUE(click(kDetail + "/ButtonBuyCash"));
    run(0.3);
    EXPECT_EQ(ZRSaveData::instance->getValue<int32_t>(SaveKeys::itemLevelKey("perkNone")), 1);
  }
}

// The control-size bar of the pause menu's options shows how far it is set while another control has
// the focus: the part of the bar beyond its fill stands out from the window around it.
TEST_F(MenuPlaytestScenario, TheControlSizeBarShowsItsEmptyPartWhenNotFocused) {
  const std::string options = "/IngameAndPauseGUI(Clone)/OptionsCanvas/OptionsWindow/Box";
  open("Desert1");
  run(1.0);
  press("Escape");
  run(0.5);
  ASSERT_TRUE(click("/IngameAndPauseGUI(Clone)/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonOptions"));
  run(0.5);
  ASSERT_TRUE(shown(options));
  ASSERT_NE(focused(), find(options + "/ControlSize/Slider")) << "the bar is looked at, not focused";
  engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(1280, 720));
  rs.draw();
  int w = 0, h = 0;
  std::vector<uint32_t> px = rs.backend().capture(w, h);
  auto at = [&](glm::vec2 p) {
    uint32_t c = px[size_t(std::clamp(int(p.y), 0, h - 1)) * size_t(w) + size_t(std::clamp(int(p.x), 0, w - 1))];
    return glm::ivec3(int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff));
  };
  auto* bar = get<engine::RectTransform>(find(options + "/ControlSize/Slider"));
  ASSERT_NE(bar, nullptr);
  engine::UiRect r = bar->screenRect(w, h);
  // the default size 1 of 0.5..1.25 fills two thirds: the last sixth is empty
  glm::ivec3 empty = at({r.x + r.width * 0.95f, r.y + r.height / 2});
  glm::ivec3 window = at({r.x + r.width * 0.95f, r.y + r.height + 14});
  glm::ivec3 d = glm::abs(empty - window);
  EXPECT_GT(d.x + d.y + d.z, 45) << "empty part " << empty.x << "," << empty.y << "," << empty.z << " on the window's "
                                 << window.x << "," << window.y << "," << window.z;
}

// The level panel's loadout shows the perk beside the weapons and the item: none on a fresh save, the
// bought one once it is chosen in the shop, and still that one when the game is started again.
TEST_F(MenuPlaytestScenario, TheLevelPanelShowsTheChosenPerk) {
  const std::string panel = "/LevelSelect/LevelInfoWindow", perk = panel + "/Loadout/SlotPerk/Perk";
  openShop(800);
  ASSERT_TRUE(click(kShopPanel + "/ButtonClose"));
  run(0.3);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(0.6);
  ASSERT_TRUE(shown(perk));
  EXPECT_EQ(textOf(perk), "No perk");
  ASSERT_TRUE(click(panel + "/ButtonClose"));
  run(0.3);

  ASSERT_TRUE(click("/LevelSelect/ButtonShop"));
  run(0.3);
  ASSERT_TRUE(click(kShopPanel + "/TabPerk"));
  run(0.3);
  ASSERT_TRUE(click(kShopPanel + "/ListView/List/Entry_perkDamage"));
  run(0.2);
  ASSERT_TRUE(click(kDetail + "/ButtonBuyCash"));
  run(0.2);
  ASSERT_TRUE(click(kShopPanel + "/ButtonClose"));
  run(0.3);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(0.6);
  EXPECT_EQ(textOf(perk), "Power");
  expectTextsFit(1280, 720);
  expectTextsFit(800, 600);

  open("Menu", 1, "", true);
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.3);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(0.6);
  EXPECT_EQ(textOf(perk), "Power") << "after a restart";
}

// The pause menu's Restart in an arena starts the arena afresh as an arena: its wave and kill counter
// are on screen again from wave 1, the pause menu lists no level objectives, and the run still ends on
// the arena-complete screen.
TEST_F(MenuPlaytestScenario, RestartInTheArenaStartsTheArenaAgain) {
  const std::string overlay = "/IngameAndPauseGUI(Clone)", display = overlay + "/ArenaCanvas";
  open("Menu");
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.3);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Arenas/DesertArena"));
  run(0.6);
  ASSERT_TRUE(click("/LevelSelect/ArenaInfoWindow/ButtonPlay"));
  ASSERT_TRUE(runUntil(3, [&] { return player() != nullptr && shown(display + "/Wave"); }));
  run(2.5);
  EXPECT_EQ(textOf(display + "/Wave"), "Wave 1");

  tap("Pause", 0.05);
  run(0.3);
  ASSERT_TRUE(shown(overlay + "/PauseCanvas/PauseMenu"));
  ASSERT_TRUE(click(overlay + "/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonRestart"));
  ASSERT_TRUE(runUntil(3, [&] { return player() != nullptr; }));
  run(2.5);
  EXPECT_EQ(eng().activeScene()->name, "Desert Arena");
  EXPECT_TRUE(shown(display + "/Wave")) << "the wave counter is on screen";
  EXPECT_EQ(textOf(display + "/Wave"), "Wave 1");
  EXPECT_TRUE(shown(display + "/Kills"));
  EXPECT_EQ(textOf(display + "/Kills"), "Kills: 0");

  tap("Pause", 0.05);
  run(0.3);
  ASSERT_TRUE(click(overlay + "/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonQuit"));
  EXPECT_TRUE(runUntil(4, [&] { return shown(overlay + "/ArenaCompleteCanvas/ArenaComplete"); }))
      << "the restarted run ends as an arena run";
}

// Each slot of the level panel's loadout opens the shop on its own tab, by a click or by the keys, and
// Done comes back to the panel, which shows what was chosen.
TEST_F(MenuPlaytestScenario, EachLoadoutSlotOfTheLevelPanelOpensTheShopOnItsTab) {
  const std::string panel = "/LevelSelect/LevelInfoWindow", loadout = panel + "/Loadout";
  struct Slot {
    const char* name;
    const char* heading;
  };
  const Slot slots[] = {{"SlotPrimary", "Choose primary weapon!"},
                        {"SlotSecondary", "Choose secondary weapon!"},
                        {"SlotItem", "Choose item!"},
                        {"SlotPerk", "Choose perk!"}};
  open("Menu");
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.3);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(0.6);
  ASSERT_TRUE(shown(panel));
  for (bool keys : {false, true})
    for (const Slot& s : slots) {
      SCOPED_TRACE(std::string(s.name) + (keys ? " by keys" : " by a click"));
      if (keys) {
        ASSERT_TRUE(keysTo(loadout + "/" + s.name));
        press("Return");
      } else {
        ASSERT_TRUE(click(loadout + "/" + s.name));
      }
      run(0.3);
      ASSERT_TRUE(shown(kShop));
      EXPECT_EQ(textOf(kShopPanel + "/Heading"), s.heading);
      ASSERT_TRUE(keysTo(kShopPanel + "/ButtonClose"));
      press("Return");
      run(0.3);
      EXPECT_FALSE(shown(kShop));
      EXPECT_TRUE(shown(panel)) << "back on the level panel";
    }
  EXPECT_EQ(textOf(loadout + "/SlotPerk/Perk"), "No perk");
}
