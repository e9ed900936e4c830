// Scenario runs of the character selection in the menu: the character chosen in the window is the one
// spawned and drawn in the next level and comes back after a restart; a locked one cannot be taken.
// Beside it, two shop and chest details met on the same screens: the back key closes the chest window,
// and a modified weapon's entry shows its modification's name in its rarity colour.
#include <algorithm>
#include <optional>
#include <vector>
#include <cmath>
#include <cstdio>
#include <string>

#include "Scenario.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawList.h"
#include "combat/Weapon.h"
#include "game/ZRGameHandler.h"
#include "items/ItemContainer.h"
#include "menus/CharacterSelection.h"
#include "persistence/SaveKeys.h"
#include "shop/Shop.h"
#include "persistence/ZRSaveData.h"
#include "stats/Statistik.h"

namespace {

const std::string kLevelWindow = "/LevelSelect/LevelInfoWindow";
const std::string kCharButton = kLevelWindow + "/ButtonCharacter";
const std::string kWindow = "/CharacterWindow";
const std::string kPanel = kWindow + "/Panel";
const std::string kDetail = kPanel + "/Detail";
const std::string kList = kPanel + "/List";

struct Rgb {
  int r, g, b;
};
// The flat fills of the two characters' shirts (tools/art/svglib.py).
constexpr Rgb kQuorkShirt{0x2f, 0x78, 0xc4}, kRosaShirt{0xe8, 0x89, 0x2c};

}  // namespace

class CharacterScenario : public Scenario {
 protected:
  // The title screen, the map, then the first level's panel.
  void openLevelPanel(bool keepData = false) {
    open("Menu", 1, "", keepData);
    run(0.2);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.3);
    ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
    run(0.6);
    ASSERT_TRUE(shown(kLevelWindow));
  }
  void openWindow() {
    ASSERT_TRUE(click(kCharButton));
    run(0.2);
    ASSERT_TRUE(shown(kWindow));
  }
  std::string spriteOf(const std::string& path) {
    auto* img = get<engine::Image>(find(path));
    return img && img->sprite ? img->sprite->path : std::string("<none>");
  }
  // The sprite the player's body is drawn with now.
  std::string bodySprite() {
    engine::GameObject* p = player();
    auto* r = p ? p->getComponentInChildren<engine::SpriteRenderer>() : nullptr;
    return r && r->sprite ? r->sprite->path : std::string("<none>");
  }
  // The id on the spawned player's record: which character template it is a copy of.
  int playerCharacterId() {
    auto* info = get<UIItemCharacter>(player());
    return info ? info->characterID : -1;
  }
  // Pixels of the drawn frame within a few steps of `c`.
  int pixelsLike(Rgb c) {
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(1280, 720));
    rs.draw();
    int w = 0, h = 0;
    std::vector<uint32_t> px = rs.backend().capture(w, h);
    int n = 0;
    for (uint32_t p : px) {
      int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
      if (std::abs(r - c.r) + std::abs(g - c.g) + std::abs(b - c.b) <= 12) ++n;
    }
    return n;
  }
  // Plays the first level from the open panel and waits for the player.
  void play() {
    ASSERT_TRUE(click(kLevelWindow + "/ButtonPlay"));
    ASSERT_TRUE(runUntil(3, [&] { return player() != nullptr; }));
    run(0.5);
  }
};

// On a fresh save the window opens on the character with id 0, and the panel's button shows it.
TEST_F(CharacterScenario, AFreshSaveShowsTheFirstCharacter) {
  openLevelPanel();
  EXPECT_EQ(spriteOf(kCharButton + "/Picture"), "Sprites/Player/idle_0");
  openWindow();
  run(0.1);
  EXPECT_EQ(textOf(kDetail + "/Name"), "Quork");
  EXPECT_EQ(spriteOf(kDetail + "/Picture"), "Sprites/Player/idle_0");
  ASSERT_TRUE(find(kList + "/Entry_0") && find(kList + "/Entry_1"));
  EXPECT_FLOAT_EQ(find(kList + "/Entry_0")->transform().localScale().x, 1.07f) << "the chosen entry stands out";
  auto* select = get<engine::Button>(find(kPanel + "/ButtonSelect"));
  ASSERT_NE(select, nullptr);
  EXPECT_TRUE(select->interactable);
}

// Rosa, chosen in the window, is the one in the first level: her template, her frames, her colours on
// screen. A fresh start of the game with the same data brings her back.
TEST_F(CharacterScenario, TheChosenCharacterIsSpawnedAndRestoredAfterARestart) {
  openLevelPanel();
  openWindow();
  ASSERT_TRUE(click(kList + "/Entry_1"));
  run(0.1);
  EXPECT_EQ(textOf(kDetail + "/Name"), "Rosa");
  EXPECT_EQ(spriteOf(kDetail + "/Picture"), "Sprites/Player/runner_idle_0");
  EXPECT_EQ(spriteOf(kCharButton + "/Picture"), "Sprites/Player/runner_idle_0") << "the panel's button follows";
  EXPECT_EQ(ZRSaveData::instance->getValue<int32_t>(SaveKeys::KEY_CURRENT_CHARACTER_ID), 1);
  ASSERT_TRUE(click(kPanel + "/ButtonSelect"));
  run(0.2);
  EXPECT_FALSE(shown(kWindow));
  EXPECT_EQ(spriteOf(kCharButton + "/Picture"), "Sprites/Player/runner_idle_0");
  play();
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(playerCharacterId(), 1) << player()->name();
  EXPECT_EQ(bodySprite().rfind("Sprites/Player/runner_", 0), 0u) << bodySprite();
  axis("Horizontal", 1);
  run(0.5);
  EXPECT_EQ(bodySprite().rfind("Sprites/Player/runner_run_", 0), 0u) << "her run cycle: " << bodySprite();
  axis("Horizontal", 0);
  run(0.3);
  EXPECT_GT(pixelsLike(kRosaShirt), 80) << "her amber jacket is on screen";
  EXPECT_LT(pixelsLike(kQuorkShirt), 20) << "the blue shirt of the first character is not";

  // a fresh start of the game on the kept data
  openLevelPanel(true);
  EXPECT_EQ(spriteOf(kCharButton + "/Picture"), "Sprites/Player/runner_idle_0");
  play();
  ASSERT_NE(player(), nullptr);
  EXPECT_EQ(playerCharacterId(), 1) << player()->name();
  EXPECT_EQ(bodySprite().rfind("Sprites/Player/runner_", 0), 0u) << bodySprite();
}

// The Major opens after four completed levels. Before that his entry is black, his name reads "Locked" in
// red over what it takes, Select refuses him and the saved choice stays; leaving the window brings the
// saved character back, and he is not the one who plays.
TEST_F(CharacterScenario, ALockedCharacterCannotBeChosen) {
  openLevelPanel();
  openWindow();
  auto* entryPicture = get<engine::Image>(find(kList + "/Entry_2/Picture"));
  ASSERT_NE(entryPicture, nullptr);
  EXPECT_EQ(entryPicture->color.r + entryPicture->color.g + entryPicture->color.b, 0) << "drawn black";
  ASSERT_TRUE(click(kList + "/Entry_2"));
  run(0.1);
  auto* name = get<engine::Text>(find(kDetail + "/Name"));
  auto* desc = get<engine::Text>(find(kDetail + "/Description"));
  ASSERT_TRUE(name && desc);
  EXPECT_EQ(name->text, "Locked");
  EXPECT_EQ(desc->text, "Complete at least 4 levels!");
  EXPECT_TRUE(name->color.r == 1 && name->color.g == 0 && name->color.b == 0) << "in red";
  EXPECT_TRUE(desc->color.r == 1 && desc->color.g == 0 && desc->color.b == 0);
  auto* picture = get<engine::Image>(find(kDetail + "/Picture"));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->color.r + picture->color.g + picture->color.b, 0);
  auto* select = get<engine::Button>(find(kPanel + "/ButtonSelect"));
  ASSERT_NE(select, nullptr);
  EXPECT_FALSE(select->interactable);
  click(kPanel + "/ButtonSelect");
  run(0.1);
  EXPECT_TRUE(shown(kWindow)) << "Select takes no locked character";
  EXPECT_EQ(SaveKeys::getCurrentCharacterID(), 0);
  press("Escape");
  run(0.2);
  EXPECT_FALSE(shown(kWindow));
  EXPECT_EQ(spriteOf(kCharButton + "/Picture"), "Sprites/Player/idle_0") << "the saved character is back";
  play();
  EXPECT_EQ(playerCharacterId(), 0);
}

// With four levels completed the same entry is the Major, and Select takes him into the next level.
TEST_F(CharacterScenario, FourCompletedLevelsOpenTheThirdCharacter) {
  openLevelPanel();
  ZRGameHandler::instance->statistikObject->totalLevelsCompleted(4);
  openWindow();
  ASSERT_TRUE(click(kList + "/Entry_2"));
  run(0.1);
  EXPECT_EQ(textOf(kDetail + "/Name"), "Major");
  ASSERT_TRUE(click(kPanel + "/ButtonSelect"));
  run(0.2);
  EXPECT_FALSE(shown(kWindow));
  EXPECT_EQ(SaveKeys::getCurrentCharacterID(), 2);
  play();
  EXPECT_EQ(playerCharacterId(), 2);
  EXPECT_EQ(bodySprite().rfind("Sprites/Player/major_", 0), 0u) << bodySprite();
}

// Keys alone: from the panel's Play button to the character button, into the window, Right to Rosa,
// Return, then down to Select and Return.
TEST_F(CharacterScenario, KeysAloneChooseTheSecondCharacter) {
  openLevelPanel();
  engine::EventSystem* es = engine::EventSystem::current();
  ASSERT_NE(es, nullptr);
  ASSERT_TRUE(keysTo(kCharButton, 20));
  press("Return");
  run(0.3);
  ASSERT_TRUE(shown(kWindow));
  ASSERT_TRUE(keysTo(kList + "/Entry_1", 20));
  press("Return");
  run(0.1);
  EXPECT_EQ(textOf(kDetail + "/Name"), "Rosa");
  ASSERT_TRUE(keysTo(kPanel + "/ButtonSelect", 20));
  press("Return");
  run(0.2);
  EXPECT_FALSE(shown(kWindow));
  EXPECT_EQ(SaveKeys::getCurrentCharacterID(), 1);
  play();
  EXPECT_EQ(playerCharacterId(), 1) << player()->name();
}

// The back key leaves the window and keeps the level panel open.
TEST_F(CharacterScenario, TheBackKeyClosesTheWindowOnly) {
  openLevelPanel();
  openWindow();
  press("Escape");
  run(0.2);
  EXPECT_FALSE(shown(kWindow));
  EXPECT_TRUE(shown(kLevelWindow));
}

// The window drawn at 16:9, 16:10 and 21:9: every text lies in the view and fits its box, and every
// entry lies inside the panel.
TEST_F(CharacterScenario, TheWindowFitsAtEveryWindowSize) {
  openLevelPanel();
  openWindow();
  run(0.1);
  struct Size {
    int w, h;
  };
  for (Size size : {Size{1280, 720}, Size{1440, 900}, Size{2560, 1080}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    expectTextsFit(size.w, size.h);
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(size.w, size.h));
    engine::RenderSystem::Viewport vp = rs.viewport();
    engine::UiRect panel;
    ASSERT_TRUE(engine::screenRectOf(find(kPanel), vp.w, vp.h, panel));
    EXPECT_TRUE(panel.x >= 0 && panel.y >= 0 && panel.x + panel.width <= float(vp.w) && panel.y + panel.height <= float(vp.h));
    for (auto& c : find(kList)->children()) {
      engine::UiRect r;
      ASSERT_TRUE(engine::screenRectOf(c.get(), vp.w, vp.h, r));
      EXPECT_TRUE(r.x >= panel.x && r.x + r.width <= panel.x + panel.width && r.y >= panel.y &&
                  r.y + r.height <= panel.y + panel.height)
          << c->name() << " lies outside the panel";
    }
  }
  engine::UiInput::setScreenSize(1280, 720);
}

// The back key closes the chest window and leaves the map open. While the roll bar runs it does not:
// the key and the chest are spent by then, and the roll ends in the comparison window.
TEST_F(CharacterScenario, TheBackKeyClosesTheChestWindowButNotDuringARoll) {
  const std::string chests = "/ChestWindow", panel = chests + "/Panel", compare = panel + "/Compare";
  open("Menu");
  run(0.2);
  SaveKeys::addChest(1);
  ItemContainer::addRandomKeys(1);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/ButtonChests"));
  run(0.2);
  ASSERT_TRUE(shown(chests));
  press("Escape");
  run(0.1);
  EXPECT_FALSE(shown(chests));
  EXPECT_TRUE(shown("/LevelSelect"));
  EXPECT_FALSE(shown("/TitleScreen")) << "the map stays: the key closed only the chest window";

  ASSERT_TRUE(click("/LevelSelect/ButtonChests"));
  run(0.2);
  ASSERT_TRUE(click(panel + "/ButtonOpenKey"));
  run(0.3);
  ASSERT_FALSE(shown(compare)) << "the roll bar is still running";
  press("Escape");
  run(0.1);
  EXPECT_TRUE(shown(chests)) << "no back key in the middle of a roll";
  ASSERT_TRUE(runUntil(15, [&] { return shown(compare); }));
  ASSERT_TRUE(click(compare + "/ButtonKeep"));
  run(0.1);
  press("Escape");
  run(0.1);
  EXPECT_FALSE(shown(chests));
  EXPECT_TRUE(shown("/LevelSelect"));
}

// A modification won from a chest shows in the shop: the weapon's entry has the modification's name in
// its rarity's colour, as drawn, and its description.
TEST_F(CharacterScenario, TheShopShowsAModifiedWeaponByItsModificationInItsRarityColour) {
  const std::string chests = "/ChestWindow/Panel", compare = chests + "/Compare";
  const std::string shopDetail = "/ShopWindow/Panel/Detail";
  open("Menu");
  run(0.2);
  // a key whose roll is above the common rarity and changes the magazine or the range (only the assault
  // rifle is owned on a fresh save)
  ItemContainer* container = ItemContainer::current();
  ASSERT_NE(container, nullptr);
  int seed = 0;
  std::optional<ItemContainer::Modification> expected;
  for (int s = 1; s < 500 && !expected; ++s)
    if (auto m = container->getRandomModification(true, s);
        m && m->rarity != ItemContainer::Rarity::COMMON && (m->getAmmoPerc() > 1.01f || m->getDistPerc() > 1.01f)) {
      seed = s;
      expected = m;
    }
  ASSERT_TRUE(expected);
  ZRSaveData::instance->saveValue(SaveKeys::KEY_CHEST_KEY_SEEDS, std::vector<int32_t>{seed});
  SaveKeys::addChest(1);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/ButtonChests"));
  run(0.2);
  ASSERT_TRUE(click(chests + "/ButtonOpenKey"));
  ASSERT_TRUE(runUntil(15, [&] { return shown(compare); }));
  ASSERT_TRUE(click(compare + "/ButtonReplace"));
  run(0.1);
  ASSERT_TRUE(click(chests + "/ButtonClose"));
  run(0.1);

  ASSERT_TRUE(click("/LevelSelect/ButtonShop"));
  run(0.3);
  ASSERT_TRUE(shown("/ShopWindow"));
  ASSERT_TRUE(click("/ShopWindow/Panel/ListView/List/Entry_fullAutoRifle"));
  run(0.1);
  const std::string colour = ItemContainer::rarityColor(expected->rarity);
  const std::string name = expected->Name();
  EXPECT_NE(name, "Assault Rifle");
  EXPECT_EQ(textOf(shopDetail + "/Name"), "<color=" + colour + ">" + name + "</color>");
  EXPECT_EQ(textOf(shopDetail + "/Description"), expected->desc);
  EXPECT_EQ(spriteOf(shopDetail + "/Picture"), expected->sprite ? expected->sprite->path : std::string("<none>"));
  // the statistics are the modified weapon's: its magazine and range by the modification's factors
  ASSERT_NE(expected->oldWeapon, nullptr);
  const std::string stats = textOf(shopDetail + "/Stats");
  const int magazine = int(std::trunc(float(expected->oldWeapon->maxAmmo) * expected->getAmmoPerc()));
  EXPECT_NE(stats.find("Magazine: " + std::to_string(magazine)), std::string::npos) << stats;
  char range[32];
  std::snprintf(range, sizeof range, "Range: %.1fm", double(expected->oldWeapon->maxDistance * expected->getDistPerc()));
  EXPECT_NE(stats.find(range), std::string::npos) << stats;

  engine::Color want;
  ASSERT_TRUE(engine::parseUiColor(colour, want));
  engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(1280, 720));
  rs.draw();
  engine::RenderSystem::Viewport vp = rs.viewport();
  bool drawn = false;
  for (const engine::UiDrawItem& it : engine::collectUiDrawList(vp.w, vp.h))
    if (it.kind == engine::UiDrawItem::Kind::Text && it.runs.size() == 1 && it.runs[0].text == name) {
      drawn = true;
      EXPECT_NEAR(it.runs[0].color.r, want.r, 0.01f);
      EXPECT_NEAR(it.runs[0].color.g, want.g, 0.01f);
      EXPECT_NEAR(it.runs[0].color.b, want.b, 0.01f);
    }
  EXPECT_TRUE(drawn) << name << " is drawn on its own in the rarity's colour";
}

// The shop's list is a scroll view: the primary weapons do not fit its height, the lowest entry is drawn
// only down to the view's edge and takes no click below it, and walking the focus to it by keys scrolls
// it wholly into view.
TEST_F(CharacterScenario, TheShopListScrollsWhatDoesNotFit) {
  const std::string view = "/ShopWindow/Panel/ListView", list = view + "/List";
  open("Menu");
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/ButtonShop"));
  run(0.3);
  const int W = 1280, H = 720;
  engine::UiInput::setScreenSize(W, H);
  engine::UiRect viewRect, contentRect;
  ASSERT_TRUE(engine::screenRectOf(find(view), W, H, viewRect));
  ASSERT_TRUE(engine::screenRectOf(find(list), W, H, contentRect));
  ASSERT_GT(contentRect.height, viewRect.height) << "the primary weapons need more room than the view has";
  // the lowest entry of the list
  engine::GameObject* last = nullptr;
  float lowest = -1;
  for (auto& c : find(list)->children()) {
    engine::UiRect r;
    if (c->getComponent<engine::Button>() && engine::screenRectOf(c.get(), W, H, r) && r.y + r.height > lowest) {
      lowest = r.y + r.height;
      last = c.get();
    }
  }
  ASSERT_NE(last, nullptr);
  ASSERT_GT(lowest, viewRect.y + viewRect.height) << "it reaches below the view";
  // drawn only inside the view
  bool seen = false;
  for (const engine::UiDrawItem& it : engine::collectUiDrawList(W, H))
    if (it.kind == engine::UiDrawItem::Kind::Image && it.max.y == lowest && it.max.x <= viewRect.x + viewRect.width) {
      seen = true;
      EXPECT_TRUE(it.clipped);
      EXPECT_LE(it.clipMax.y, viewRect.y + viewRect.height + 0.5f);
    }
  EXPECT_TRUE(seen);
  // a pointer below the view's edge does not reach it
  engine::UiRect lastRect;
  ASSERT_TRUE(engine::screenRectOf(last, W, H, lastRect));
  engine::Graphic* hit = engine::raycastUi({lastRect.center().x, (viewRect.y + viewRect.height + lowest) / 2}, W, H);
  for (engine::GameObject* p = hit ? hit->gameObject() : nullptr; p; p = p->parent()) EXPECT_NE(p, last);

  // keys: the focus walks down to it and the list follows
  engine::EventSystem* es = engine::EventSystem::current();
  ASSERT_NE(es, nullptr);
  auto centre = [&](engine::GameObject* o) {
    engine::UiRect r;
    engine::screenRectOf(o, W, H, r);
    return r.center();
  };
  for (int i = 0; i < 30 && es->currentSelectedGameObject() != last; ++i) {
    glm::vec2 d = centre(last) - centre(es->currentSelectedGameObject());
    if (std::abs(d.x) > std::abs(d.y)) press(d.x > 0 ? "Right" : "Left");
    else press(d.y > 0 ? "Down" : "Up");
  }
  ASSERT_EQ(es->currentSelectedGameObject(), last) << "keys reach an entry hidden by the view's edge";
  run(0.1);
  engine::UiRect r;
  ASSERT_TRUE(engine::screenRectOf(last, W, H, r));
  EXPECT_LE(r.y + r.height, viewRect.y + viewRect.height + 0.5f) << "scrolled wholly into view";
  EXPECT_GE(r.y, viewRect.y - 0.5f);
  press("Return");
  run(0.1);
  auto* entry = get<ButtonSelectWeapon>(last);
  ASSERT_TRUE(entry && entry->linkedInfo);
  EXPECT_EQ(get<SelectWeaponList>(find("/ShopWindow"))->shown(), entry->linkedInfo.get());
}

// The arenas' upgrade shop sells numbered upgrades: the first tier of Damage at its base price, the next
// at the price times the factor, the level kept in the save; the top tier reads "max" and sells nothing;
// an upgrade the wallet cannot pay is refused. It opens from the Desert Arena's panel.
TEST_F(CharacterScenario, NumberedUpgradesAreSoldTierByTier) {
  const std::string win = "/ArenaUpgrades", panel = win + "/Panel", confirm = panel + "/Confirm";
  const std::string damage = panel + "/Upgrades/Damage", cashButton = confirm + "/ButtonBuyCash";
  open("Menu");
  run(0.2);
  SaveKeys::addCash(500 + 750 + 10);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Arenas/DesertArena"));
  run(0.6);
  ASSERT_TRUE(click("/LevelSelect/ArenaInfoWindow/ButtonUpgrades"));
  run(0.4);
  ASSERT_TRUE(shown(win));
  EXPECT_EQ(textOf(panel + "/Cash"), "1260$");
  EXPECT_EQ(textOf(confirm + "/Title"), "Damage tier 1") << "the first upgrade is on show when the shop opens";
  EXPECT_EQ(textOf(damage + "/Level"), "Lvl. 1");
  EXPECT_EQ(textOf(cashButton + "/Label"), "500$");
  EXPECT_FALSE(shown(confirm + "/ButtonBuyQuorkCoins")) << "no quorkCoins price for this one";
  ASSERT_TRUE(click(cashButton));
  run(0.1);
  EXPECT_EQ(ZRSaveData::instance->getValue<int32_t>("arenaDamageMult"), 1);
  EXPECT_EQ(SaveKeys::getCash(), 760);
  EXPECT_EQ(textOf(confirm + "/Title"), "Damage tier 2");
  EXPECT_EQ(textOf(damage + "/Level"), "Lvl. 2");
  EXPECT_EQ(textOf(cashButton + "/Label"), "750$") << "500 x 1.5";
  ASSERT_TRUE(click(cashButton));
  run(0.1);
  EXPECT_EQ(SaveKeys::getCash(), 10);
  EXPECT_EQ(textOf(cashButton + "/Label"), "1125$");
  auto* b = get<engine::Button>(find(cashButton));
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->interactable) << "the wallet does not cover the third tier";
  click(cashButton);
  run(0.1);
  EXPECT_EQ(ZRSaveData::instance->getValue<int32_t>("arenaDamageMult"), 2);
  EXPECT_EQ(SaveKeys::getCash(), 10);

  // another upgrade, at its top tier: "max", nothing sold
  ZRSaveData::instance->saveValue("arenaExtraHP", int32_t(5));
  SaveKeys::addQuorkCoins(1000);
  ASSERT_TRUE(click(panel + "/Upgrades/ExtraHeart"));
  run(0.1);
  EXPECT_EQ(textOf(confirm + "/Title"), "Extra heart tier 6");
  EXPECT_EQ(textOf(confirm + "/ButtonBuyQuorkCoins/Label"), "max");
  click(confirm + "/ButtonBuyQuorkCoins");
  run(0.1);
  EXPECT_EQ(ZRSaveData::instance->getValue<int32_t>("arenaExtraHP"), 5);
  EXPECT_EQ(SaveKeys::getQuorkCoins(), 1000);

  // the back key closes the shop; the levels are on disk for the next start
  press("Escape");
  run(0.1);
  EXPECT_FALSE(shown(win));
  EXPECT_TRUE(shown("/LevelSelect/ArenaInfoWindow")) << "back on the arena panel";
  open("Menu", 1, "", true);
  run(0.2);
  EXPECT_EQ(ZRSaveData::instance->getValue<int32_t>("arenaDamageMult"), 2);
}

// The arena panel has its own character button: after a restart it shows the saved character, and the
// game handler holds it for the arena, without a visit to a level panel.
TEST_F(CharacterScenario, TheArenaPanelRestoresTheChosenCharacter) {
  openLevelPanel();
  openWindow();
  ASSERT_TRUE(click(kList + "/Entry_1"));
  run(0.1);
  ASSERT_TRUE(click(kPanel + "/ButtonSelect"));
  run(0.2);
  open("Menu", 1, "", true);
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.3);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Arenas/DesertArena"));
  run(0.6);
  const std::string button = "/LevelSelect/ArenaInfoWindow/ButtonCharacter";
  ASSERT_TRUE(shown(button));
  EXPECT_EQ(spriteOf(button + "/Picture"), "Sprites/Player/runner_idle_0");
  auto* chosen = get<UIItemCharacter>(ZRGameHandler::instance->currentSelectedCharacter.get());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->characterID, 1);
  // the window opens from here too, and its choice shows on this button
  ASSERT_TRUE(click(button));
  run(0.2);
  ASSERT_TRUE(shown(kWindow));
  ASSERT_TRUE(click(kList + "/Entry_0"));
  run(0.1);
  EXPECT_EQ(spriteOf(button + "/Picture"), "Sprites/Player/idle_0");
}
