/*
 * Before a test the fixture empties the shared log and journal, builds a new engine on the source
 * tree's content and loads the project into it. A test then places objects with box() and moves
 * time on with frames(), and the engine is destroyed when the test ends.
 */
#pragma once
// A running engine with the game's project settings, for tests that build small scenes by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace testing_support {

// The static inside an inline function is one object across the files that include this header, so
// they share one journal.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    engine::Log::clear();
    journal().clear();
    engine::EngineConfig cfg;
    cfg.contentDir = std::string(QUORK_SOURCE_DIR) + "/content";
    cfg.dataDir = ::testing::TempDir() + "quork-test-data";
    engine_ = std::make_unique<engine::Engine>(cfg);
    engine_->loadProject();
  }
  void TearDown() override { engine_.reset(); }
  engine::Engine& e() { return *engine_; }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine_->frame(dt);
  }
  engine::GameObject* box(const std::string& name, glm::vec2 pos, glm::vec2 size, bool dynamic, const std::string& layer,
                          bool trigger = false) {
    auto* o = e().createObject(name);
    o->setLayer(e().layerFromName(layer));
    o->transform().setPosition({pos.x, pos.y, 0});
    if (dynamic) o->addComponent<engine::Rigidbody2D>();
    auto* c = o->addComponent<engine::BoxCollider2D>();
    // rebuild() comes last, so it works from the final size and trigger flag.
    c->size = size;
    c->setTrigger(trigger);
    c->rebuild();
    return o;
  }
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
