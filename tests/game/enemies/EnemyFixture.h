#pragma once
// A running engine with the game's layers, a game handler holding a player, level statistics, and
// builders for walls, players and enemies the way content makes them: fields first, then alive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/Death.h"
#include "combat/Hitpoints.h"
#include "combat/Weapon.h"
#include "enemies/Ai.h"
#include "enemies/ZRNpcController.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ZRGameHandler.h"
#include "player/ZRPlayerController.h"
#include "stats/Statistik.h"

// A weapon that records when it was asked to fire.
class TestTrigger : public Weapon {
  QUORK_COMPONENT(TestTrigger)
 public:
  std::vector<float> pulls;
  template <class D>
  static void describe(D& d) {
    Weapon::describe(d);
  }
  void Use(ZRCharacterMovement*) override {}
  bool hasAmmo() override { return true; }
  void Interact(ZRCharacterMovement*) override { pulls.push_back(engine::Time::time()); }
};

class EnemyTest : public ::testing::Test {
 protected:
  std::unique_ptr<engine::Engine> eng;
  ZRGameHandler handler;
  std::shared_ptr<Statistik> stats;

  void SetUp() override {
    engine::Log::setEcho(false);
    engine::Log::clear();
    engine::EngineConfig cfg;
    cfg.contentDir = std::string(QUORK_SOURCE_DIR) + "/content";
    cfg.dataDir = ::testing::TempDir() + "quork-enemy-test-data";
    cfg.seed = 11;
    eng = std::make_unique<engine::Engine>(cfg);
    eng->loadProject();
    ZRGameHandler::instance = &handler;
    stats = std::make_shared<Statistik>(&handler);
    handler.statistikObject = stats;
  }
  void TearDown() override {
    handler.player = nullptr;
    handler.statistikObject.reset();
    templates.clear();
    eng.reset();
    ZRGameHandler::instance = nullptr;
  }

  // A fresh engine for the next case of a table.
  void reset() {
    TearDown();
    SetUp();
  }
  int layer(const std::string& name) const { return eng->layerFromName(name); }
  engine::LayerMask mask(std::initializer_list<const char*> names) const {
    std::vector<std::string> n(names.begin(), names.end());
    return eng->maskFromNames(n);
  }
  void frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) eng->frame(dt);
  }
  void seconds(float s) { frames(int(s / 0.02f + 0.5f)); }

  engine::GameObject* wall(glm::vec2 pos, glm::vec2 size, const std::string& layerName = "StaticCollision") {
    auto* o = eng->createObject("Wall");
    o->setLayer(layer(layerName));
    o->transform().setPosition({pos.x, pos.y, 0});
    auto* c = o->addComponent<engine::BoxCollider2D>();
    c->size = size;
    c->rebuild();
    return o;
  }

  // The player: a body on the "Player" layer that the handler holds.
  engine::GameObject* player(glm::vec2 pos) {
    auto* o = eng->createObject("Player");
    o->setTag("Player");
    o->setLayer(layer("Player"));
    o->setActive(false);
    o->transform().setPosition({pos.x, pos.y, 0});
    auto* c = o->addComponent<engine::BoxCollider2D>();
    c->size = {0.8f, 1.6f};
    auto* hp = o->addComponent<Hitpoints>();
    hp->hitpoints = hp->maxHitpoints = 10;
    handler.player = o->addComponent<ZRPlayerController>();
    o->setActive(true);
    return o;
  }

  // An object about to come alive: add components and set fields, then call alive().
  engine::GameObject* enemyShell(glm::vec2 pos, const std::string& name = "Enemy") {
    auto* o = eng->createObject(name);
    o->setTag("Enemy");
    o->setLayer(layer("Enemy"));
    o->setActive(false);
    o->transform().setPosition({pos.x, pos.y, 0});
    return o;
  }
  // A walking enemy's parts: collider, controller and the AI host; behaviours come after.
  Ai* walkerParts(engine::GameObject* o) {
    auto* c = o->addComponent<engine::BoxCollider2D>();
    c->size = {0.8f, 1.6f};
    o->addComponent<ZRNpcController>();
    auto* ai = o->addComponent<Ai>();
    ai->CollisionLayer = mask({"StaticCollision"});
    return ai;
  }
  // A template: an object tree outside the scene, as content templates are, to reference from a field.
  engine::TemplateRef templateOf(const std::string& name, std::function<void(engine::GameObject*)> build = {}) {
    auto* o = eng->createObject(name);
    o->setActive(false);
    if (build) build(o);
    templates.push_back(eng->cloneDetached(o));
    eng->destroyImmediate(o);
    templates.back()->setActive(true);
    engine::TemplateRef t;
    t.root = templates.back().get();
    t.path = name;
    return t;
  }
  std::vector<std::unique_ptr<engine::GameObject>> templates;
  std::vector<engine::GameObject*> named(const std::string& name) const {
    std::vector<engine::GameObject*> out;
    for (auto* o : eng->allObjects(false))
      if (o->name() == name && o->activeInHierarchy()) out.push_back(o);
    return out;
  }
};
