// Scenario runs of the menus as a player meets them between levels, with the keys and the mouse: the
// shop's tabs, the chest window and the windows around the map.
#include <string>

#include "Scenario.h"
#include "engine/ui/Graphic.h"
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
