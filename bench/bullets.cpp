// The frame cost of live projectiles: bullets are swept bodies that find their contacts with one ray
// per step. A scene of 500 bullets with 50 blasts per second and their particles, and 2,000 bullets
// alone, both bouncing inside a walled room with enemies in it.
#include <benchmark/benchmark.h>

#include "combat/Bullet.h"
#include "combat/Death.h"
#include "combat/Explosion.h"
#include "combat/Hitpoints.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

struct Room {
  Engine e;
  std::vector<Ref<GameObject>> bullets;
  Room() {
    Log::setEcho(false);
    e.loadProject();
    auto wall = [&](glm::vec2 p, glm::vec2 s) {
      auto* o = e.createObject("Wall");
      o->setLayer(e.layerFromName("StaticCollision"));
      o->transform().setPosition({p.x, p.y, 0});
      o->addComponent<BoxCollider2D>()->setSize(s);
    };
    wall({0, -20}, {80, 1});
    wall({0, 20}, {80, 1});
    wall({-40, 0}, {1, 40});
    wall({40, 0}, {1, 40});
    for (int i = 0; i < 40; ++i) {
      auto* o = e.createObject("Enemy");
      o->setTag("Enemy");
      o->setLayer(e.layerFromName("Enemy"));
      o->transform().setPosition({-35.0f + float(i % 10) * 7, -15.0f + float(i / 10) * 10, 0});
      o->addComponent<Hitpoints>()->hitpoints = 1e9f;
      o->addComponent<BoxCollider2D>()->setSize({0.6f, 1.8f});
    }
  }
  void topUp(size_t n) {
    std::erase_if(bullets, [](const Ref<GameObject>& r) { return !r; });
    while (bullets.size() < n) {
      auto* o = e.createObject("bullet");
      o->setActive(false);
      o->setLayer(e.layerFromName("BulletPlayer"));
      o->transform().setPosition({Random::range(-35.0f, 35.0f), Random::range(-15.0f, 15.0f), 0});
      o->addComponent<Rigidbody2D>()->gravityScale = 0;
      o->addComponent<CircleCollider2D>()->radius = 0.05f;
      auto* b = o->addComponent<Bullet>();
      b->timesToBounce = 1000;
      b->pierceLayers = e.maskFromNames({"Enemy"});
      b->timesToPierce = 1000;
      o->setActive(true);
      glm::vec2 v = Random::insideUnitCircle();
      v = glm::length(v) > 0.1f ? glm::normalize(v) * 40.0f : glm::vec2(40, 0);
      b->setInitialVelocity(v.x, v.y);
      bullets.emplace_back(o);
    }
  }
  void blast() {
    auto* o = e.createObject("blast");
    o->setActive(false);
    o->transform().setPosition({Random::range(-35.0f, 35.0f), Random::range(-15.0f, 15.0f), 0});
    o->addComponent<Death>()->timeToLive = kStep;  // goes off at its first step
    auto* x = o->addComponent<Explosion>();
    x->dmg = 1;
    x->explosionAnimation = e.loadTemplate("explosion_0");
    o->setActive(true);
  }
};

void BM_BulletsAndExplosions(benchmark::State& state) {
  Room room;
  room.topUp(500);
  for (int i = 0; i < 20; ++i) room.e.frame(kStep);
  int frame = 0;
  for (auto _ : state) {
    room.topUp(500);
    if (frame++ % 1 == 0) room.blast();  // one blast per 0.02 s frame: 50 per second
    room.e.frame(kStep);
  }
  state.counters["bullets"] = double(room.bullets.size());
}
BENCHMARK(BM_BulletsAndExplosions)->Unit(benchmark::kMillisecond);

void BM_Bullets(benchmark::State& state) {
  Room room;
  size_t n = size_t(state.range(0));
  room.topUp(n);
  for (int i = 0; i < 20; ++i) room.e.frame(kStep);
  for (auto _ : state) {
    room.topUp(n);
    room.e.frame(kStep);
  }
}
BENCHMARK(BM_Bullets)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
