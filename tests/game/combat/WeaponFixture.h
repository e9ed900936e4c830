/*
 * Tests call shooter() for a holder and arm() to put a weapon in its hand, then either set the
 * trigger and step frame(), or call the weapon's Interact directly and look at liveBullets().
 * Levels and stored ammunition go through the one save store made here, so a level has to be saved
 * before arm() when the weapon reads it while coming alive. Objects live in the engine, and the
 * tests hold plain pointers that end with it.
 */
#pragma once
// A running engine on a small content folder of its own (the game's project settings and hand-made
// projectile templates), a save store in memory, a game handler, and shooters whose trigger the test
// holds: weapons are built the way a template copy comes alive, fields first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "combat/Bullet.h"
#include "combat/Weapon.h"
#include "combat/WeaponKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ZRGameHandler.h"
#include "items/ItemInfo.h"
#include "persistence/MemorySaveFileSystem.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRCharacterController.h"

namespace weapontest {

// A holder whose trigger is a plain flag.
class Shooter : public ZRCharacterController {
  QUORK_COMPONENT(Shooter)
 public:
  bool trigger = false;
  float updateHorizontalMovement() override { return 0; }
  bool wantsJump() override { return false; }
  bool shouldShoot() override { return trigger; }
  bool wantUseItem() override { return false; }
  bool wantSwitchWeapon() override { return false; }
};

// Gravity is off, so the path stays flat. At the fixture's speed of 20 a bullet needs 1.5 s for
// its 30 units, so tests can count live bullets over a whole second.
inline const char* kBulletTemplate = R"({"name": "TestBullet", "layer": "BulletPlayer", "components": [
  {"type": "Rigidbody2D", "gravityScale": 0, "swept": true},
  {"type": "CircleCollider2D", "radius": 0.05},
  {"type": "Bullet", "_damage": 1, "maxDistance": 30},
  {"type": "BulletEffectHandler"}]})";
// The file says unfriendly, 1 damage, to both sides, so a test can tell what the launcher writes
// from what was there before.
inline const char* kRocketTemplate = R"({"name": "TestRocket", "layer": "BulletPlayer", "components": [
  {"type": "Rigidbody2D", "gravityScale": 0, "swept": true},
  {"type": "CircleCollider2D", "radius": 0.1},
  {"type": "Death", "timeToLive": 4},
  {"type": "Explosion", "radius": 1, "dmg": 1, "damageTo": "both", "explodeOnCollide": true},
  {"type": "Missile", "speed": 5, "friendly": false}]})";

class WeaponTest : public ::testing::Test {
 protected:
  std::filesystem::path content;
  std::unique_ptr<engine::Engine> eng;
  ZRSaveData* save = nullptr;
  ZRGameHandler* handler = nullptr;

  // The project file must be in place before loadProject(), and the save store before the
  // handler's first frame, which reads from it.
  void SetUp() override {
    namespace fs = std::filesystem;
    engine::Log::setEcho(false);
    // One folder per test and process: the test runner runs tests side by side.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    content = fs::path(::testing::TempDir()) /
              ("weapon-content-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // A folder left by a run that stopped early would make copy_file fail on the existing
    // project.json.
    fs::remove_all(content);
    fs::create_directories(content / "templates");
    fs::copy_file(fs::path(QUORK_SOURCE_DIR) / "content/project.json", content / "project.json");
    // The temporary stream closes at the end of the statement, so the template is complete on disk
    // before it is loaded.
    std::ofstream(content / "templates/TestBullet.json") << kBulletTemplate;
    std::ofstream(content / "templates/TestRocket.json") << kRocketTemplate;
    engine::EngineConfig cfg;
    cfg.contentDir = content.string();
    cfg.seed = 3;
    eng = std::make_unique<engine::Engine>(cfg);
    eng->loadProject();
    auto files = std::make_shared<persistence::MemorySaveFileSystem>();
    save = eng->createObject("SaveData")->addComponent<ZRSaveData>("/data", "", files);
    engine::GameObject* h = eng->createObject("GameHandler");
    // Inactive while the component is added, so that levelType is already MENU when the handler
    // comes alive.
    h->setActive(false);
    handler = h->addComponent<ZRGameHandler>();
    handler->levelType = ZRGameHandler::LEVELTYPE::MENU;
    h->setActive(true);
    frame();  // the handler's set-up reads the stored difficulty; tests set theirs afterwards
  }

  void TearDown() override {
    // The engine goes first, while its content folder still exists. The error_code overload keeps
    // a failed removal from throwing.
    eng.reset();
    std::error_code ec;
    std::filesystem::remove_all(content, ec);
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) eng->frame(1.0f / 60.0f);
  }

  Shooter* shooter(const std::string& tag) {
    engine::GameObject* o = eng->createObject(tag + "Shooter");
    o->setTag(tag);
    return o->addComponent<Shooter>();
  }

  // A weapon of kind W in the shooter's hand, with its record (an ammunition record when `ammoRecord`).
  template <class W, class F>
  W* arm(Shooter* holder, const std::string& identifier, bool ammoRecord, F configure) {
    engine::GameObject* o = eng->createObject(identifier, holder->gameObject());
    // Set-up waits for setActive(true) below and so finds the record's link, the holder and the
    // configured values in place.
    o->setActive(false);
    ItemInfo* info = ammoRecord ? static_cast<ItemInfo*>(o->addComponent<ItemInfoAmmo>())
                                : static_cast<ItemInfo*>(o->addComponent<ItemInfoSingle>());
    if (auto* a = dynamic_cast<ItemInfoAmmo*>(info)) a->maxAmmo = 1000;
    W* w = o->addComponent<W>();
    info->linkedItem = w;
    w->identifier = identifier;
    w->holder = holder;
    w->cooldown = 0.1f;
    w->baseDamage = 1;
    w->bulletSpeed = 20;
    w->maxDistance = 30;
    w->maxAmmo = 100;
    w->ammo = 10;
    w->bulletToShoot = eng->loadTemplate("TestBullet");
    // Runs after the defaults, so a test's values win, and before activation, so set-up starts
    // from them.
    configure(*w);
    o->setActive(true);
    holder->currentWeapon = w;
    return w;
  }
  template <class W>
  W* arm(Shooter* holder, const std::string& identifier, bool ammoRecord = false) {
    return arm<W>(holder, identifier, ammoRecord, [](W&) {});
  }

  // The list is a snapshot: a test may destroy bullets while walking it, but needs a new list
  // afterwards.
  std::vector<Bullet*> liveBullets() const {
    std::vector<Bullet*> out;
    for (engine::GameObject* o : eng->allObjects(false))
      if (auto* b = o->getComponent<Bullet>(); b && !o->isBeingDestroyed()) out.push_back(b);
    return out;
  }
  void saveLevel(const std::string& identifier, int level) {
    save->saveValue(SaveKeys::itemLevelKey(identifier), int32_t(level));
  }
  int storedAmmo(const std::string& identifier) { return SaveKeys::getItemAmmo(SaveItemIdentity{identifier}); }
  bool hasStoredAmmo(const std::string& identifier) { return save->hasKey(SaveKeys::itemAmmoKey(identifier)); }
};

}  // namespace weapontest
