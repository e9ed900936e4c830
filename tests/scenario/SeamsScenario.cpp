#include <fstream>

#include <nlohmann/json.hpp>

#include "Scenario.h"
#include "combat/Weapon.h"
#include "game/ZRGameHandler.h"
#include "game/Seams.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRCharacterController.h"

namespace {

// The scenes of content/project.json in build order: the menu first, then every level.
std::vector<std::string> projectScenes() {
  std::ifstream in(std::string(QUORK_SOURCE_DIR) + "/content/project.json");
  nlohmann::json project = nlohmann::json::parse(in);
  std::vector<std::string> names;
  for (const auto& s : project["scenes"]) names.push_back(s["name"].get<std::string>());
  return names;
}

}  // namespace

// Every hook that a running scene leaves empty is a seam of the list, and every seam of the list is
// still empty: a feature that gets built fills its seam and takes it off the list in the same change.
TEST_F(Scenario, EverySceneRunsWithEachEmptyHookOnTheListOfSeams) {
  std::vector<std::string> scenes = projectScenes();
  ASSERT_GE(scenes.size(), 2u);
  ASSERT_EQ(scenes.front(), "Menu");
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    open(scene);
    ASSERT_NE(eng().activeScene(), nullptr);
    EXPECT_EQ(eng().activeScene()->name, scene);
    run(3.0);
    EXPECT_EQ(Seams::problems(), std::vector<std::string>{});
    EXPECT_FALSE(logged("is called but nothing installed it"));
    for (const HookBase* h : Seams::hooks()) {
      if (!Seams::find(h->name())) {
        EXPECT_EQ(h->emptyCalls(), 0) << h->name();
      }
    }
  }
}

// A save file in which a key holds another type than the game reads there (here the music option,
// read as a bool at every start, holds an int) used to stop every start with exit code 1.
TEST_F(Scenario, ASaveKeyOfAnotherTypeIsLoggedTheGameStartsAndTheFileIsMended) {
  open("Menu");
  ZRSaveData::instance->saveValue(SaveKeys::KEY_OPTIONS_MUSIC, int32_t{3});
  ASSERT_TRUE(ZRSaveData::instance->writeDataToDisk());
  session.reset();

  engine::RunOptions o;
  o.headless = true;
  o.scene = "Desert1";
  o.seconds = 1.0;
  o.dataDir = dataDir;
  o.dumpFile = dataDir + "/dump.json";
  o.echoLog = false;
  EXPECT_EQ(engine::runGame(o), 0);
  std::ifstream in(o.dumpFile);
  nlohmann::json dump = nlohmann::json::parse(in);
  bool named = false;
  for (const auto& line : dump["log"])
    named |= line.dump().find("The save key \\\"optionsMusic\\\" holds int, not bool") != std::string::npos;
  EXPECT_TRUE(named) << dump["log"].dump(1);

  // The run ended by writing the save file: the key now holds the bool the game reads.
  open("Menu", 1, "", true);
  const ZRSaveData::SaveInfo* info = ZRSaveData::instance->info(SaveKeys::KEY_OPTIONS_MUSIC);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(persistence::typeName(info->data), "bool");
  EXPECT_FALSE(logged("optionsMusic"));
}

namespace {

// The player's loadout as the loadout screen would hand it over: a rifle in hand, a pistol holstered
// and the chosen perk.
struct Loadout {
  std::string perk;
  Hook<bool(ZRCharacterController::Loadout&)>::Replacement fill() const {
    return ZRCharacterController::playerLoadout.replace([perk = perk](ZRCharacterController::Loadout& l) {
      engine::Engine& e = engine::Engine::instance();
      l.primary = e.loadTemplate("Weapons/FullAutoRifle");
      l.secondary = e.loadTemplate("Weapons/Pistol");
      l.perk = e.loadTemplate(perk);
      return true;
    });
  }
};

}  // namespace

// Holding the trigger of a real rifle for three seconds, with the shoot-speed perk bought up to level
// 3 (cooldowns divided by 1.2) and without a perk. A shot waits for the first frame after its
// cooldown, so at 60 frames a second each interval is the cooldown rounded up to a frame.
TEST_F(Scenario, TheShootSpeedPerkMakesTheRifleFireFaster) {
  constexpr double seconds = 3.0, frame = 1.0 / 60.0;
  double cooldown = 0;
  auto shotsHoldingTheTrigger = [&](const std::string& perk) {
    auto loadout = Loadout{perk}.fill();
    open("Menu");
    ZRSaveData::instance->saveValue(SaveKeys::itemLevelKey("perkShootSpeed"), 3);
    ZRSaveData::instance->saveValue(SaveKeys::itemAmmoKey("fullAutoRifle"), 1000);
    EXPECT_TRUE(ZRSaveData::instance->writeDataToDisk());
    cooldown = eng().loadTemplate("Weapons/FullAutoRifle").get()->getComponent<Weapon>()->cooldown;
    session.reset();
    open("Playground", 1, "", true);
    run(1.0);  // lands; the rifle is in hand
    auto* c = get<ZRCharacterController>(player());
    EXPECT_NE(c, nullptr);
    if (!c) return -1;
    auto* rifle = dynamic_cast<WeaponBullet*>(c->getPrimaryWeapon());
    EXPECT_NE(rifle, nullptr);
    if (!rifle) return -1;
    EXPECT_EQ(rifle, c->CurrentWeapon());
    int before = rifle->ammo;
    hold("Fire1");
    run(seconds);
    release("Fire1");
    return before - rifle->ammo;
  };
  // The Playground's weapon rack hands over nothing until asked, so the player holds the loadout's
  // weapons.
  int plain = shotsHoldingTheTrigger("Items/PerkNone");
  ASSERT_GT(cooldown, 0);
  EXPECT_GE(plain, seconds / (cooldown + frame) - 1);
  EXPECT_LE(plain, seconds / cooldown + 1);
  int perk = shotsHoldingTheTrigger("Items/PerkShootSpeed");
  EXPECT_GE(perk, seconds / (cooldown / 1.2 + frame) - 1) << plain << " shots without the perk";
  EXPECT_LE(perk, seconds / (cooldown / 1.2) + 1) << plain << " shots without the perk";
}
