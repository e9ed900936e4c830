// The frame cost of a level full of walking enemies: 20 near the player (wandering, chasing and
// firing) and the rest far away, where their movement freezes them and their AI stays quiet. The
// second figure is the same 20 near enemies alone, so the difference is what the far ones cost.
#include <benchmark/benchmark.h>

#include <string>

#include "combat/Hitpoints.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "game/ZRGameHandler.h"

using namespace engine;

namespace {

void BM_EnemyLevel(benchmark::State& state) {
  const int total = int(state.range(0));
  const int near = int(state.range(1));
  Log::setEcho(false);
  EngineConfig cfg;
  cfg.contentDir = QUORK_DEFAULT_CONTENT;
  cfg.dataDir = "/tmp/quork-bench-enemies";
  cfg.seed = 3;
  Engine e(cfg);
  e.loadProject();
  ZRGameHandler handler;  // holds the player, as in a level
  ZRGameHandler::instance = &handler;
  auto* ground = e.createObject("Ground");
  ground->setLayer(e.layerFromName("StaticCollision"));
  ground->transform().setPosition({1000, -0.5f, 0});
  ground->addComponent<BoxCollider2D>()->setSize({2040, 1});
  GameObject* player = e.instantiate(e.loadTemplate("Player/Player").get(), {0, 0.01f, 0}, glm::quat(1, 0, 0, 0));
  player->getComponent<Hitpoints>()->invincible = true;
  handler.player = player->getComponent<ZRPlayerController>();
  GameObject* rifleman = e.loadTemplate("Enemies/Rifleman").get();
  for (int i = 0; i < total; ++i) {
    // the near ones between 3 and 18 units to the right, the far ones from 40 units on
    float x = i < near ? 3.0f + 0.8f * float(i) : 40.0f + 3.0f * float(i - near);
    e.instantiate(rifleman, {x, 0.01f, 0}, glm::quat(1, 0, 0, 0));
  }
  for (int i = 0; i < 120; ++i) e.frame(1.0f / 60.0f);  // settle: bodies land, far ones freeze
  for (auto _ : state) e.frame(1.0f / 60.0f);
  state.counters["enemies"] = double(total);
  state.counters["near"] = double(near);
  handler.player = nullptr;
  ZRGameHandler::instance = nullptr;
}

BENCHMARK(BM_EnemyLevel)->Args({200, 20})->Args({20, 20})->Args({200, 0})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
