// A newcomer's first hour, played three times over: with the mouse alone (clicks, and the on-screen
// buttons in the level), with the keyboard alone (the arrow keys move the focus frame, Return and Escape)
// and with a game pad alone (the pad bindings of the project: the pad's cross moves the focus, A submits
// and jumps, B goes back, the stick runs and X fires). From a fresh save at the title screen: Desert1
// played to its end, the cash on the complete screen and in the shop's wallet, a weapon bought and
// upgraded and in the player's hands in the next level, a chest opened with the day's free key from the
// project's own date server, and another character chosen and spawned.
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "DateServer.h"
#include "Scenario.h"
#include "combat/Weapon.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/ZRGameHandler.h"
#include "items/Item.h"
#include "items/UIItemCharacter.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRPlayerController.h"
#include "services/DateTimeService.h"
#include "stats/Statistik.h"

namespace {

enum class Device { Mouse, Keys, Pad };

std::string deviceName(const ::testing::TestParamInfo<Device>& info) {
  switch (info.param) {
    case Device::Mouse: return "Mouse";
    case Device::Keys: return "Keys";
    default: return "Pad";
  }
}

constexpr const char* kLevels = "/LevelSelect/Worldmap/Content/Levels";
const std::string kPanel = "/LevelSelect/LevelInfoWindow";
const std::string kComplete = "/IngameAndPauseGUI(Clone)/CompleteCanvas/LevelComplete/Box";
const std::string kShop = "/ShopWindow/Panel";
const std::string kDetail = kShop + "/Detail";
const std::string kChest = "/ChestWindow/Panel";
const std::string kCharacters = "/CharacterWindow/Panel";

}  // namespace

class NewcomerScenario : public Scenario, public ::testing::WithParamInterface<Device> {
 protected:
  void TearDown() override {
    releaseAll();
    Scenario::TearDown();
    server.stop();
  }

  Device device() const { return GetParam(); }
  Statistik& stats() { return *ZRGameHandler::instance->statistikObject; }

  // --- the three devices ---
  void padButton(const std::string& b, bool down) { engine::Input::setPadButton(0, b, down); }
  void tapPad(const std::string& b) {
    padButton(b, true);
    frames(2);
    padButton(b, false);
    frames(2);
  }
  // One step of the focus frame: (1, 0) right, (0, 1) up.
  void step(glm::vec2 dir) {
    const char* keys[] = {"Right", "Left", "Up", "Down"};
    const char* pads[] = {"DpadRight", "DpadLeft", "DpadUp", "DpadDown"};
    int i = dir.x > 0 ? 0 : dir.x < 0 ? 1 : dir.y > 0 ? 2 : 3;
    if (device() == Device::Keys) press(keys[i]);
    else tapPad(pads[i]);
  }
  void submit() {
    if (device() == Device::Keys) press("Return");
    else tapPad("A");
  }
  glm::vec2 centre(engine::GameObject* o) {
    auto* r = o ? o->getComponent<engine::RectTransform>() : nullptr;
    return r ? r->screenRect().center() : glm::vec2(0);
  }
  // The focus frame walked to `path`, the longer way first.
  // The focus frame walked to `path`, the longer way first; from a widget already passed through, the
  // other way (as a player does whose press led round in a circle).
  bool focusOn(const std::string& path) {
    engine::GameObject* target = find(path);
    std::map<engine::GameObject*, int> passed;
    for (int i = 0; i < 40 && target && focused() != target; ++i) {
      if (!focused()) {
        step({0, -1});  // the first press puts the frame on the first widget
        continue;
      }
      glm::vec2 d = centre(target) - centre(focused());
      bool across = std::abs(d.x) > std::abs(d.y);
      if (passed[focused()]++ % 2 == 1 && d.x != 0 && d.y != 0) across = !across;
      if (across) step({d.x > 0 ? 1.0f : -1.0f, 0});
      else step({0, d.y > 0 ? -1.0f : 1.0f});  // screen y grows downward
    }
    return target && focused() == target;
  }
  // What a player does to a button: clicks it, or walks the focus frame to it and submits.
  bool use(const std::string& path) {
    if (device() == Device::Mouse) {
      bool ok = click(path);
      frames(2);
      return ok;
    }
    if (!focusOn(path)) {
      for (auto* sel : engine::EventSystem::focusable()) {
        glm::vec2 c = centre(sel->gameObject());
        std::printf("  focusable %s at %.0f,%.0f\n", sel->gameObject()->name().c_str(), c.x, c.y);
      }
      std::printf("  target at %.0f,%.0f reachable %d\n", centre(find(path)).x, centre(find(path)).y,
                  int(engine::EventSystem::reachable(find(path))));
      ADD_FAILURE() << "the focus frame does not reach " << path << "; it is on "
                    << (focused() ? focused()->name() : std::string("nothing"));
      return false;
    }
    submit();
    return true;
  }
  // Leaving a window: its close button with the mouse, the back key, the pad's B.
  void back(const std::string& closeButton) {
    if (device() == Device::Mouse) ASSERT_TRUE(click(closeButton));
    else if (device() == Device::Keys) press("Escape");
    else tapPad("B");
    run(0.2);
  }

  // In a level: run right, fire, jump.
  void run_(bool down) {
    if (device() == Device::Mouse) engine::UiInput::hold("buttonRight", down);
    else if (device() == Device::Keys) key("Right", down);
    else engine::Input::setPadAxis(0, "LeftX", down ? 1.0f : 0.0f);
  }
  void back_(bool down) {
    if (device() == Device::Mouse) engine::UiInput::hold("buttonLeft", down);
    else if (device() == Device::Keys) key("Left", down);
    else engine::Input::setPadAxis(0, "LeftX", down ? -1.0f : 0.0f);
  }
  void fire(bool down) {
    if (device() == Device::Mouse) engine::UiInput::hold("buttonShoot", down);
    else if (device() == Device::Keys) key("LeftCtrl", down);
    else padButton("X", down);
  }
  void jump(bool down) {
    if (device() == Device::Mouse) engine::UiInput::hold("buttonJump", down);
    else if (device() == Device::Keys) key("Space", down);
    else padButton("A", down);
  }
  void releaseAll() {
    if (!session) return;
    run_(false);
    back_(false);
    fire(false);
    jump(false);
  }
  // Runs right with the trigger held, hopping every 1.2 s, until `done`.
  template <class F>
  bool runAndGun(double seconds, F done) {
    run_(true);
    double nextHop = now() + 1.0;
    int frame = 0;
    bool ok = runUntil(seconds, [&] {
      // the trigger pulled again and again: the pistol, taken when the rifle runs dry, fires a shot a pull
      fire(++frame % 8 < 4);
      if (now() >= nextHop) {
        jump(true);
        nextHop += 1.2;
      } else if (now() >= nextHop - 0.8) {
        jump(false);
      }
      return done();
    });
    releaseAll();
    return ok;
  }

  // The date server of this test answers in real time: frames run on until `done` or the time is up.
  template <class F>
  bool runRealUntil(double realSeconds, F done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }


  // The player's x, or NaN once it is gone.
  float at() {
    engine::GameObject* p = player();
    return p ? position(p).x : std::nanf("");
  }
  std::string holding() {
    auto* c = get<ZRCharacterController>(player());
    return c && c->currentWeapon ? c->currentWeapon->identifier : std::string("-");
  }
  // A living enemy in front of the player, within a rifle's reach.
  bool enemyAhead() {
    float x = at();
    for (engine::GameObject* e : eng().findGameObjectsWithTag("Enemy")) {
      if (!e->activeInHierarchy() || hitpoints(e) <= 0) continue;
      float d = position(e).x - x;
      if (d > 0 && d < 10) return true;
    }
    return false;
  }
  // Runs right, shooting, until the player stands past `x`; jumps whatever stops it.
  // `shootFrom`: the trigger is pulled from that x on, before it only at an enemy ahead.
  bool runRightTo(float x, double seconds, float shootFrom = -1e9f) {
    run_(true);
    int stuck = 0, frame = 0, backing = 0;
    bool ok = runUntil(seconds, [&] {
      engine::GameObject* p = player();
      if (!p) return false;
      auto* rb = get<engine::Rigidbody2D>(p);
      if (backing > 0) {
        // stuck for long (an enemy on its head, a barrel wedged in front): a few steps back, then on
        if (--backing == 0) {
          back_(false);
          run_(true);
        }
        return at() >= x;
      }
      stuck = rb && std::fabs(rb->velocity().x) < 0.5f ? stuck + 1 : 0;
      if (stuck > 120) {
        stuck = 0;
        backing = 60;
        jump(false);
        run_(false);
        back_(true);
        return at() >= x;
      }
      jump(stuck > 6 && stuck % 60 < 30);
      // what a jump does not clear (a barrel) is shot away
      fire((at() >= shootFrom || enemyAhead() || stuck > 20) && ++frame % 8 < 4);
      return at() >= x;
    });
    releaseAll();
    run(0.4);
    return ok;
  }
  // The first level from the map: its node, its panel's play button, then the scene with the player in it.
  void startLevel(const std::string& node, const std::string& scene) {
    ASSERT_TRUE(use(std::string(kLevels) + "/" + node));
    run(0.3);
    ASSERT_TRUE(shown(kPanel));
    ASSERT_TRUE(use(kPanel + "/ButtonPlay"));
    ASSERT_TRUE(runUntil(3, [&] { return sceneName() == scene && player(); }));
    run(0.5);
  }
  // Desert1 to its end: the first three oil barrels shot on the way when `barrels`, then up to the cage
  // and it shot open; `sparing` fires only at the barrels and the cage, so the rifle lasts for more plays; the complete screen with what it paid, and Continue back to the map.
  // From where the player stands up to the cage of Desert1's hostage, and it opened; true when the hostage
  // is free. Shooting on the way, or with `sparing` only near the cage and at an enemy ahead.
  bool freeTheHostage(bool sparing) {
    // up to the cage, stopping to shoot it open: a rifle run dry leaves the pistol, a shot a pull, and
    // the knife, once bought, cuts it open from close by
    if (!runRightTo(103.5f, 40, sparing ? 95.5f : -1e9f)) return false;
    auto shootAtTheCage = [&](double seconds) {
      int frame = 0;
      runUntil(seconds, [&] {
        fire(++frame % 8 < 4);
        return stats().hostagesFreed >= 1 || !find("HostageCage");
      });
      fire(false);
    };
    shootAtTheCage(6);
    if (find("HostageCage")) {
      runRightTo(106.5f, 5, 1e9f);
      shootAtTheCage(6);
    }
    // back out of the reach of the crate man beyond the cage while the hostage runs free
    back_(true);
    runUntil(1.0, [&] { return stats().hostagesFreed >= 1; });
    back_(false);
    runUntil(5, [&] { return stats().hostagesFreed >= 1; });
    return runAndGun(150, [&] { return stats().hostagesFreed >= 1; });
  }
  // With `mayDie` a death on the way is no failure: the death screen's Quit leads back to the map, nothing
  // paid, and *paid is -1.
  void playDesert1(bool barrels, int* paid, bool sparing = false, bool mayDie = false) {
    ASSERT_NO_FATAL_FAILURE(startLevel("Level1", "Desert1"));
    const int before = SaveKeys::getCash();
    const std::string deathQuit = "/IngameAndPauseGUI(Clone)/DeathCanvas/DeathScreen/ButtonQuit";
    auto leftDead = [&] {
      if (!mayDie || !runUntil(4, [&] { return shown(deathQuit); })) return false;
      releaseAll();
      run(0.5);
      EXPECT_TRUE(use(deathQuit));
      EXPECT_TRUE(runUntil(3, [&] { return sceneName() == "Menu" && shown(kLevels); })) << "back on the map";
      run(0.3);
      *paid = -1;
      return true;
    };
    if (barrels) {
      int destroyed = stats().oilBarrelsDestroyed;
      for (float barrelX : {33.0f, 57.0f, 98.0f}) {
        SCOPED_TRACE("barrel at " + std::to_string(barrelX));
        const float stop = barrelX - 4.5f;
        bool there = runRightTo(stop, 30, sparing ? stop - 8 : -1e9f);
        if (!there && leftDead()) return;
        ASSERT_TRUE(there) << "at x " << at();
        ++destroyed;
        int frame = 0;
        bool gone = runUntil(8, [&] {
          fire(++frame % 8 < 4);
          return stats().oilBarrelsDestroyed >= destroyed;
        });
        fire(false);
        if (!gone && leftDead()) return;
        ASSERT_TRUE(gone) << "at x " << at() << " hp " << hitpoints(player()) << " holding " << holding();
      }
    }
    bool freed = freeTheHostage(sparing);
    if (!freed && leftDead()) return;
    ASSERT_TRUE(freed) << "the hostage is freed; x " << at() << " hp " << hitpoints(player()) << " holding " << holding();
    bool complete = runUntil(6, [&] { return shown(kComplete + "/ButtonContinue"); });
    if (!complete && leftDead()) return;
    ASSERT_TRUE(complete) << "the complete screen";
    run(0.5);
    // the screen shows the level's pay and the cash picked up until then; the wallet may differ by a
    // pickup that cost cash on the way or coins still flying in when the screen came
    *paid = SaveKeys::getCash() - before;
    const std::string earned = textOf(kComplete + "/CashEarned");
    ASSERT_EQ(earned.rfind("Cash Earned: ", 0), 0u) << earned;
    EXPECT_GE(std::stoi(earned.substr(13)), 100) << earned << ", the wallet rose by " << *paid;
    ASSERT_TRUE(use(kComplete + "/ButtonContinue"));
    ASSERT_TRUE(runUntil(3, [&] { return sceneName() == "Menu" && shown(kLevels); })) << "back on the map";
    run(0.3);
  }
  void openShop() {
    ASSERT_TRUE(use("/LevelSelect/ButtonShop"));
    run(0.3);
    ASSERT_TRUE(shown("/ShopWindow"));
    EXPECT_EQ(textOf(kShop + "/Cash"), std::to_string(SaveKeys::getCash()) + "$") << "the wallet";
  }
  int knifeLevel() { return ZRSaveData::instance->getValue<int32_t>(SaveKeys::itemLevelKey("knife")); }
  float shownDamage() {
    std::string s = textOf(kDetail + "/Stats");
    auto at = s.find("Damage: ");
    if (at == std::string::npos || s.size() <= at + 8 || !std::isdigit(static_cast<unsigned char>(s[at + 8]))) return -1;
    return std::stof(s.substr(at + 8));
  }

  DateServer server;
};


TEST_P(NewcomerScenario, FromTheTitleToABoughtWeaponAChestAndAnotherCharacter) {
  ASSERT_TRUE(server.start("127.0.0.1", 0));
  server.setDay(500, 3600);
  open("Menu");
  std::ofstream(dataDir + "/" + DateTimeService::SETTINGS_FILE) << "{\"dateServer\": \"" << server.url() << "\"}";
  if (device() == Device::Pad) engine::Input::setPadConnected(0, true);
  run(0.3);
  ASSERT_EQ(SaveKeys::getCash(), 0) << "a fresh save";
  ASSERT_TRUE(use("/TitleScreen/ButtonPlay"));
  run(0.3);
  ASSERT_TRUE(shown(kLevels));

  // Desert1, the first three barrels shot on the way (they open the knife in the shop)
  int paid = 0;
  ASSERT_NO_FATAL_FAILURE(playDesert1(true, &paid));
  EXPECT_GE(stats().oilBarrelsDestroyed, 3);
  EXPECT_GE(paid, 100) << "at least the main objective's pay";

  // The shop from the map, the wallet reading what the level paid. One level pays no knife (800$): its
  // price shows and refuses; a batch of shotgun shells (80$) is within reach and the shotgun is taken.
  ASSERT_NO_FATAL_FAILURE(openShop());
  EXPECT_EQ(textOf(kShop + "/Cash"), std::to_string(paid) + "$");
  ASSERT_TRUE(use(kShop + "/TabSecondary"));
  run(0.2);
  ASSERT_TRUE(use(kShop + "/ListView/List/Entry_knife"));
  run(0.1);
  EXPECT_EQ(textOf(kDetail + "/Name"), "Knife") << "unlocked by the barrels";
  EXPECT_EQ(textOf(kDetail + "/ButtonBuyCash/Label"), "Buy: 800") << "too dear after one level";
  ASSERT_TRUE(use(kShop + "/TabPrimary"));
  run(0.2);
  ASSERT_TRUE(use(kShop + "/ListView/List/Entry_shotgun"));
  run(0.1);
  EXPECT_EQ(textOf(kDetail + "/Name"), "<color=white>Shotgun</color>") << "its plain modification";
  EXPECT_EQ(textOf(kDetail + "/Ammo"), "Ammo 0/40");
  EXPECT_EQ(textOf(kDetail + "/ButtonBuyCash/Label"), "Refill 10:<color=#00ff00ff> 80$</color>");
  ASSERT_TRUE(use(kDetail + "/ButtonBuyCash"));
  run(0.3);
  EXPECT_EQ(SaveKeys::getCash(), paid - 80);
  EXPECT_EQ(textOf(kShop + "/Cash"), std::to_string(paid - 80) + "$");
  EXPECT_EQ(textOf(kDetail + "/Ammo"), "Ammo 10/40");
  EXPECT_EQ(textOf(kShop + "/ListView/List/Entry_shotgun/Ammo"), "10/40") << "its entry too";
  EXPECT_GT(shownDamage(), 0) << "the statistics panel shows its figures: " << textOf(kDetail + "/Stats");
  ASSERT_TRUE(use(kShop + "/ButtonClose"));
  run(0.3);
  ASSERT_FALSE(shown("/ShopWindow"));
  EXPECT_EQ(ZRSaveData::instance->getValue<std::string>(SaveKeys::KEY_LOADOUT_PRIMARY), "shotgun");
  if (device() != Device::Mouse) {
    EXPECT_EQ(focused(), find("/LevelSelect/ButtonShop")) << "the focus is back where the shop opened";
  }

  // The next level starts with it in hand, its ten shells loaded; the pause menu leads back to the map.
  ASSERT_NO_FATAL_FAILURE(startLevel("Level2", "Desert2"));
  {
    auto* c = get<ZRPlayerController>(player());
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->getPrimaryWeapon(), nullptr);
    EXPECT_EQ(c->getPrimaryWeapon()->identifier, "shotgun");
    auto* w = dynamic_cast<WeaponBullet*>(c->getPrimaryWeapon());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Ammo(), 10);
  }
  if (device() == Device::Mouse) ASSERT_TRUE(click("/GUIIngame(Clone)/buttonPause"));
  else if (device() == Device::Keys) press("Escape");
  else tapPad("Start");
  run(0.5);
  const std::string pause = "/IngameAndPauseGUI(Clone)/PauseCanvas/PauseMenu/PauseBox/Panel";
  ASSERT_TRUE(shown(pause + "/ButtonQuit"));
  ASSERT_TRUE(use(pause + "/ButtonQuit"));
  ASSERT_TRUE(runUntil(3, [&] { return sceneName() == "Menu" && shown(kLevels); })) << "back on the map";
  run(0.3);

  // The chest window: the day's free key from the date server, then the chest opened with it, its roll
  // ending in the comparison and the new modification taken.
  if (SaveKeys::getAmountChests() == 0) SaveKeys::addChest(1);  // a chest won in an earlier level
  int answered = 0;
  for (auto& l : engine::Log::lines()) answered += l.text.rfind("Days Past: ", 0) == 0;
  ASSERT_TRUE(use("/LevelSelect/ButtonChests"));
  ASSERT_TRUE(shown("/ChestWindow"));
  ASSERT_TRUE(runRealUntil(20, [&] {
    int n = 0;
    for (auto& l : engine::Log::lines()) n += l.text.rfind("Days Past: ", 0) == 0;
    return n > answered;
  })) << "the date server's reply";
  run(0.2);
  EXPECT_EQ(textOf(kChest + "/ButtonOpenFree/Label"), "Open free");
  EXPECT_EQ(textOf(kChest + "/KeyCount"), "0");
  ASSERT_TRUE(use(kChest + "/ButtonOpenFree"));
  run(0.2);
  EXPECT_EQ(textOf(kChest + "/KeyCount"), "1") << "the day's key";
  const int chests = SaveKeys::getAmountChests();
  ASSERT_TRUE(use(kChest + "/ButtonOpenKey"));
  ASSERT_TRUE(runUntil(15, [&] { return shown(kChest + "/Compare"); })) << "the roll ends in the comparison";
  run(0.3);
  EXPECT_EQ(textOf(kChest + "/KeyCount"), "0");
  EXPECT_EQ(SaveKeys::getAmountChests(), chests - 1);
  ASSERT_TRUE(use(kChest + "/Compare/ButtonReplace"));
  run(0.2);
  EXPECT_FALSE(shown(kChest + "/Compare"));
  EXPECT_NE(ZRSaveData::instance->getValue<int32_t>(SaveKeys::parentModificationKey("fullAutoRifle")), 0)
      << "the assault rifle carries the modification";
  back(kChest + "/ButtonClose");
  EXPECT_FALSE(shown("/ChestWindow"));
  if (device() != Device::Mouse) {
    EXPECT_EQ(focused(), find("/LevelSelect/ButtonChests")) << "the focus is back where the window opened";
  }
  ASSERT_TRUE(shown(kLevels));

  // Another character: from the first level's panel into the character window, Rosa chosen, and she is the
  // one in the level
  ASSERT_TRUE(use(std::string(kLevels) + "/Level1"));
  run(0.3);
  ASSERT_TRUE(use(kPanel + "/ButtonCharacter"));
  run(0.3);
  ASSERT_TRUE(shown(kCharacters));
  ASSERT_TRUE(use(kCharacters + "/List/Entry_1"));
  run(0.1);
  EXPECT_EQ(textOf(kCharacters + "/Detail/Name"), "Rosa");
  ASSERT_TRUE(use(kCharacters + "/ButtonSelect"));
  run(0.3);
  EXPECT_FALSE(shown(kCharacters));
  ASSERT_TRUE(shown(kPanel));
  if (device() != Device::Mouse) {
    EXPECT_EQ(focused(), find(kPanel + "/ButtonCharacter")) << "the focus is back on the panel";
  }
  ASSERT_TRUE(use(kPanel + "/ButtonPlay"));
  ASSERT_TRUE(runUntil(3, [&] { return sceneName() == "Desert1" && player(); }));
  run(0.5);
  auto* who = get<UIItemCharacter>(player());
  ASSERT_NE(who, nullptr);
  EXPECT_EQ(who->characterID, 1) << player()->name();
  auto* c = get<ZRPlayerController>(player());
  ASSERT_TRUE(c && c->getPrimaryWeapon());
  EXPECT_EQ(c->getPrimaryWeapon()->identifier, "shotgun") << "the loadout goes with the new character";
}

// A few more plays of Desert1 pay the knife the barrels opened, then its upgrade: each bought as soon as the
// wallet holds its price, each visit to the shop ended with Done, and the next level starts with the knife
// at its new level in the secondary slot.
TEST_P(NewcomerScenario, TheKnifeIsBoughtAndUpgradedWithWhatDesert1PaysAndComesIntoTheNextLevel) {
  open("Menu");
  if (device() == Device::Pad) engine::Input::setPadConnected(0, true);
  run(0.3);
  ASSERT_TRUE(use("/TitleScreen/ButtonPlay"));
  run(0.3);
  int paid = 0, plays = 0;
  float damage[3] = {-1, -1, -1};
  while (knifeLevel() < 2) {
    SCOPED_TRACE("play " + std::to_string(plays));
    ASSERT_LT(plays, 20) << "the knife and its upgrade are within reach of a few plays";
    ++plays;
    // the barrels that open the knife once, then straight to the cage, sparing the rounds
    ASSERT_NO_FATAL_FAILURE(playDesert1(plays == 1, &paid, true, plays > 1));
    const int price = knifeLevel() == 0 ? 800 : 1280;
    if (SaveKeys::getCash() < price) continue;
    ASSERT_NO_FATAL_FAILURE(openShop());
    ASSERT_TRUE(use(kShop + "/TabSecondary"));
    run(0.2);
    ASSERT_TRUE(use(kShop + "/ListView/List/Entry_knife"));
    run(0.1);
    EXPECT_EQ(textOf(kDetail + "/Name"), "Knife");
    EXPECT_EQ(textOf(kDetail + "/ButtonBuyCash/Label"),
              std::string(knifeLevel() == 0 ? "Buy" : "Upgrade") + ":<color=#00ff00ff> " + std::to_string(price) + "$</color>");
    const int level = knifeLevel(), cash = SaveKeys::getCash();
    ASSERT_TRUE(use(kDetail + "/ButtonBuyCash"));
    run(0.3);
    ASSERT_EQ(knifeLevel(), level + 1);
    EXPECT_EQ(SaveKeys::getCash(), cash - price);
    EXPECT_EQ(textOf(kShop + "/Cash"), std::to_string(cash - price) + "$");
    damage[knifeLevel()] = shownDamage();
    ASSERT_TRUE(use(kShop + "/ButtonClose"));
    run(0.3);
    ASSERT_FALSE(shown("/ShopWindow"));
    EXPECT_EQ(ZRSaveData::instance->getValue<std::string>(SaveKeys::KEY_LOADOUT_SECONDARY), "knife");
  }
  EXPECT_GT(damage[1], 0) << "the statistics panel shows the bought knife's figures";
  EXPECT_GT(damage[2], damage[1]) << "and the upgrade raises them";
  ASSERT_NO_FATAL_FAILURE(startLevel("Level2", "Desert2"));
  auto* c = get<ZRPlayerController>(player());
  ASSERT_TRUE(c && c->getSecondaryWeapon());
  EXPECT_EQ(c->getSecondaryWeapon()->identifier, "knife");
  EXPECT_EQ(c->getSecondaryWeapon()->level, 2);
}

// The jump and the submit share a key (Space) and a pad button (A): a player still hopping when the hostage
// runs free does not skip the complete screen and its pay, and is not taken on into the next level
// from the map; once the screen has come in, the same key continues.
TEST_P(NewcomerScenario, HoppingIntoTheCompleteScreenDoesNotSkipIt) {
  if (device() == Device::Mouse) GTEST_SKIP() << "the mouse has no jump key";
  open("Menu");
  if (device() == Device::Pad) engine::Input::setPadConnected(0, true);
  run(0.3);
  ASSERT_TRUE(use("/TitleScreen/ButtonPlay"));
  run(0.3);
  ASSERT_NO_FATAL_FAILURE(startLevel("Level1", "Desert1"));
  ASSERT_TRUE(freeTheHostage(false));
  // hopping on: a jump every 0.3 s for two seconds
  for (int i = 0; i < 7; ++i) {
    jump(true);
    run(0.1);
    jump(false);
    run(0.2);
  }
  EXPECT_EQ(sceneName(), "Desert1") << "still in the level";
  ASSERT_TRUE(runUntil(5, [&] { return shown(kComplete + "/ButtonContinue"); }));
  for (int i = 0; i < 3; ++i) {
    jump(true);
    run(0.1);
    jump(false);
    run(0.2);
  }
  EXPECT_EQ(sceneName(), "Desert1");
  EXPECT_TRUE(shown(kComplete + "/CashEarned")) << "the complete screen stays";
  run(1.5);
  submit();
  EXPECT_TRUE(runUntil(3, [&] { return sceneName() == "Menu" && shown(kLevels); })) << "the key continues to the map";
}

// The same for the death screen: a jump pressed as the player falls does not start the level over before
// the screen is read; once it has come in, the key retries.
TEST_P(NewcomerScenario, HoppingIntoTheDeathScreenDoesNotRetryAtOnce) {
  if (device() == Device::Mouse) GTEST_SKIP() << "the mouse has no jump key";
  open("Menu");
  if (device() == Device::Pad) engine::Input::setPadConnected(0, true);
  run(0.3);
  ASSERT_TRUE(use("/TitleScreen/ButtonPlay"));
  run(0.3);
  ASSERT_NO_FATAL_FAILURE(startLevel("Level1", "Desert1"));
  // rocket men a few steps ahead, turned toward the player, who stands and waits
  engine::Ref<engine::GameObject> p(player());
  glm::vec2 where = position(p.get());
  for (float dx : {5.0f, 6.0f, 7.0f}) spawn("Enemies/Rocketman", where + glm::vec2(dx, 0.2f), true);
  ASSERT_TRUE(runUntil(30, [&] { return !p || hitpoints(p.get()) <= 0; })) << "the player dies; hp " << hitpoints(p.get());
  const std::string retry = "/IngameAndPauseGUI(Clone)/DeathCanvas/DeathScreen/ButtonRetry";
  for (int i = 0; i < 7; ++i) {
    jump(true);
    run(0.1);
    jump(false);
    run(0.2);
  }
  EXPECT_TRUE(shown(retry)) << "the death screen stays";
  run(1.5);
  submit();
  EXPECT_TRUE(runUntil(3, [&] { return !shown(retry); })) << "the key retries";
}

INSTANTIATE_TEST_SUITE_P(Devices, NewcomerScenario, ::testing::Values(Device::Mouse, Device::Keys, Device::Pad),
                         deviceName);

