// The arena at full load, headless on one core, in the real "Quork Arena" scene:
//
// BM_ArenaStressFrame: one frame with 100 enemies of every kind awake and fighting an invincible player,
// 500 bullets in flight and 50 explosions a second with their particles.
//
// BM_ArenaLongRun: a 30-minute run of the arena's own waves, the player invincible and firing without
// pause: /30/1 at the nearest enemy (walking up and turning to it with the stick, taking a power-up when
// they are offered), /30/0 standing where it came in, facing right.
// It prints the mean frame cost of the first and the last minute, the live heap and the objects of the
// scene at the end of each, and the heap allocations of the frames that make no object.
//
// This program replaces the global operator new to count allocations and live heap bytes.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "arena/Arena.h"
#include "combat/Bullet.h"
#include "combat/Death.h"
#include "combat/Explosion.h"
#include "combat/Hitpoints.h"
#include "combat/Weapon.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runner/Runner.h"
#include "player/ZRCharacterController.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> liveBytes{0};

void* allocate(std::size_t n, std::size_t align = 0) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (n == 0) n = 1;
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
  if (!p) throw std::bad_alloc();
  liveBytes.fetch_add(long(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
void release(void* p) {
  if (!p) return;
  liveBytes.fetch_sub(long(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t n, std::align_val_t a) { return allocate(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate(n, std::size_t(a)); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

using namespace engine;

namespace {

constexpr const char* kScene = "Quork Arena";
const char* const kKinds[] = {"Rifleman", "Knifeman", "Shieldman", "Crateman", "Fatman",
                              "Fireman", "Grenademan", "Rocketman", "Sniperman"};

struct Run {
  std::string dataDir;
  std::unique_ptr<Session> session;
  Run() {
    dataDir = (std::filesystem::temp_directory_path() / "quork-bench-arena").string();
    std::filesystem::remove_all(dataDir);
    RunOptions o;
    o.headless = true;
    o.scene = kScene;
    o.seed = 5;
    o.dataDir = dataDir;
    o.echoLog = false;
    if (const char* c = std::getenv("QUORK_CONTENT")) o.contentDir = c;
    session = std::make_unique<Session>(o);
  }
  ~Run() {
    Input::setAxis("Horizontal", 0);
    Input::setButton("Fire1", false);
    Input::setButton("Jump", false);
    session.reset();
    std::filesystem::remove_all(dataDir);
  }
  Engine& e() { return session->engine(); }
  GameObject* player() { return e().findWithTag("Player"); }
  void invinciblePlayer() {
    if (GameObject* p = player())
      if (auto* hp = p->getComponent<Hitpoints>()) hp->invincible = true;
  }
  // Bullets of the player bouncing through the arena: 500 live ones, new ones for those that hit or run
  // out of time.
  std::vector<Ref<GameObject>> bullets;
  void topUpBullets(size_t n) {
    std::erase_if(bullets, [](const Ref<GameObject>& r) { return !r; });
    while (bullets.size() < n) {
      auto* o = e().createObject("bullet");
      o->setActive(false);
      o->setLayer(e().layerFromName("BulletPlayer"));
      o->transform().setPosition({Random::range(-22.0f, 22.0f), Random::range(0.5f, 12.0f), 0});
      o->addComponent<Rigidbody2D>()->gravityScale = 0;
      o->addComponent<CircleCollider2D>()->radius = 0.05f;
      auto* b = o->addComponent<Bullet>();
      b->timesToBounce = 1000;  // off the floor, the walls and the decks; a bullet that hits an enemy ends there
      b->_damage = 1;
      o->setActive(true);
      glm::vec2 v = Random::insideUnitCircle();
      v = glm::length(v) > 0.1f ? glm::normalize(v) * 30.0f : glm::vec2(30, 0);
      b->setInitialVelocity(v.x, v.y);
      bullets.emplace_back(o);
    }
  }
  void blast() {
    auto* o = e().createObject("blast");
    o->setActive(false);
    o->transform().setPosition({Random::range(-20.0f, 20.0f), Random::range(0.5f, 8.0f), 0});
    o->addComponent<Death>()->timeToLive = 0.02f;  // goes off at its first step
    auto* x = o->addComponent<Explosion>();
    x->dmg = 1;
    x->explosionAnimation = e().loadTemplate("explosion_0");
    o->setActive(true);
  }
};

void BM_ArenaStressFrame(benchmark::State& state) {
  Run run;
  run.session->run(1.0);  // the player spawned, the first wave announced
  if (GameObject* a = run.e().find("Arena")) run.e().destroy(a);  // only the enemies placed here
  run.invinciblePlayer();
  std::vector<Ref<GameObject>> enemies;
  for (int i = 0; i < 100; ++i) {
    // all within sight of the player, on the floor and on the two decks
    float x = -9.0f + 18.0f * float(i) / 99.0f;
    float y = (i % 5 == 0) ? 3.0f : 0.1f;
    if (y > 1) x = (i % 2 ? -10.0f : 10.0f) + float(i % 3) - 1.0f;
    std::string kind = std::string("Enemies/") + kKinds[i % 9];
    GameObject* o = run.e().instantiate(run.e().loadTemplate(kind).get(), {x, y, 0}, glm::quat(1, 0, 0, 0));
    if (auto* hp = o->getComponent<Hitpoints>()) hp->hitpoints = hp->maxHitpoints = 1e9f;
    enemies.emplace_back(o);
  }
  Input::setButton("Fire1", true);
  run.topUpBullets(500);
  double due = 0;
  auto frame = [&] {
    run.topUpBullets(500);
    for (due += 50.0 / 60.0; due >= 1; due -= 1) run.blast();
    run.session->frame();
  };
  for (int i = 0; i < 120; ++i) frame();  // settled: bodies landed, every enemy has found the player
  long alive = 0;
  for (auto _ : state) frame();
  for (auto& r : enemies) alive += bool(r);
  state.counters["enemies"] = double(alive);
  state.counters["bullets"] = double(run.bullets.size());
  state.counters["objects"] = double(run.e().allObjects(true).size());
  long systems = 0, particles = 0;
  for (GameObject* o : run.e().allObjects(false))
    for (auto* ps : o->getComponents<ParticleSystem>()) {
      ++systems;
      particles += ps->particleCount();
    }
  state.counters["particle_systems"] = double(systems);
  state.counters["particles"] = double(particles);
}
BENCHMARK(BM_ArenaStressFrame)->Unit(benchmark::kMillisecond);

// The CPU time of this thread, so that a frame's cost does not count the time another process had the core.
double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The nearest living enemy on the floor, else the nearest one up on a deck or on another's head; none
// that is still falling from the sky.
GameObject* nearestEnemy(Engine& e, float px) {
  GameObject* best = nullptr;
  float bestD = 1e9f;
  for (GameObject* o : e.findGameObjectsWithTag("Enemy")) {
    auto* hp = o->getComponent<Hitpoints>();
    float y = o->transform().position().y;
    if (!hp || hp->hitpoints <= 0 || y > 4) continue;
    float d = std::fabs(o->transform().position().x - px) + (y > 1 ? 100.0f : 0.0f);
    if (d < bestD) bestD = d, best = o;
  }
  return best;
}

// The player's hands: walk up to the nearest enemy, turn to it and hold the trigger (jumping at one on
// a deck); in a power-up choice walk to the middle offer. The gun is kept full: it fires without pause.
void drive(Run& run, GameObject* p, Arena* arena) {
  float px = p->transform().position().x;
  auto* c = p->getComponent<ZRCharacterController>();
  if (auto* w = dynamic_cast<WeaponBullet*>(c ? c->CurrentWeapon() : nullptr)) w->Ammo(w->maxAmmo);
  float axis = 0;
  bool jump = false;
  if (arena && arena->pickupPhase()) {
    if (std::fabs(px) > 0.3f) axis = px > 0 ? -1.0f : 1.0f;
  } else if (GameObject* t = nearestEnemy(run.e(), px)) {
    glm::vec3 tp = t->transform().position();
    float dx = tp.x - px;
    bool wantLeft = dx < 0;
    bool above = tp.y > 1.5f;
    if (above && std::fabs(dx) < 1.5f) axis = wantLeft ? 1.0f : -1.0f;  // from under one on its head, step away
    else if (std::fabs(dx) > 5 || (!above && p->transform().position().y > 1.2f)) axis = wantLeft ? -1.0f : 1.0f;  // near, and off a deck
    else if (c && c->left != wantLeft) axis = wantLeft ? -1.0f : 1.0f;
    jump = above && std::fabs(dx) >= 1.5f;
  }
  Input::setAxis("Horizontal", axis);
  Input::setButton("Jump", jump);
  Input::setButton("Fire1", true);
}

void BM_ArenaLongRun(benchmark::State& state) {
  const long minute = 60 * 60;
  const long frames = long(state.range(0)) * minute;
  const bool driven = state.range(1) != 0;
  for (auto _ : state) {
    Run run;
    run.session->run(0.5);
    run.invinciblePlayer();
    Arena* arena = Arena::current();
    Input::setButton("Fire1", true);
    double firstMs = 0, lastMs = 0;
    long firstLive = 0, lastLive = 0, firstObjects = 0, lastObjects = 0;
    long steadyFrames = 0, steadyAllocations = 0;
    double maxFirstEnemies = 0, sumFirstEnemies = 0, sumLastEnemies = 0, minuteMs = 0, minuteEnemies = 0;
    auto serialNow = [] { return Object().serial(); };
    for (long f = 0; f < frames; ++f) {
      if (GameObject* p = run.player()) {
        if (driven) {
          drive(run, p, arena);
        } else if (auto* c = p->getComponent<ZRCharacterController>()) {
          // standing where it came in, facing right, the trigger held and the gun kept full
          if (auto* w = dynamic_cast<WeaponBullet*>(c->CurrentWeapon())) w->Ammo(w->maxAmmo);
          Input::setButton("Fire1", true);
        }
      }
      // the headless audio back end keeps its last 20,000 sound events for the tests to read; emptied here,
      // so that the heap shows what the game itself holds
      AudioSystem::instance().clearRecord();
      uint64_t s0 = serialNow();
      long before = allocations.load();
      counting = true;
      double t0 = threadCpuMs();
      run.session->frame();
      double ms = threadCpuMs() - t0;
      counting = false;
      if (serialNow() - s0 - 1 == 0) {
        ++steadyFrames;
        steadyAllocations += allocations.load() - before;
      }
      double enemies = double(run.e().findGameObjectsWithTag("Enemy").size());
      if (f < minute) {
        firstMs += ms;
        sumFirstEnemies += enemies;
        maxFirstEnemies = std::max(maxFirstEnemies, enemies);
      }
      if (f >= frames - minute) {
        lastMs += ms;
        sumLastEnemies += enemies;
      }
      minuteMs += ms;
      minuteEnemies += enemies;
      if ((f + 1) % minute == 0) {
        long m = (f + 1) / minute;
        if (m == 1 || m % 5 == 0)
          std::printf("minute %2ld: %.4f ms a frame, %4.1f enemies, wave %3d, heap %.2f MB, %zu objects\n", m,
                      minuteMs / double(minute), minuteEnemies / double(minute), arena ? arena->currentWave : -1,
                      double(liveBytes.load()) / 1e6, run.e().allObjects(true).size());
        minuteMs = minuteEnemies = 0;
      }
      if (f == minute - 1) {
        firstLive = liveBytes.load();
        firstObjects = long(run.e().allObjects(true).size());
      }
    }
    lastLive = liveBytes.load();
    lastObjects = long(run.e().allObjects(true).size());
    firstMs /= double(minute);
    lastMs /= double(minute);
    int wave = arena ? arena->currentWave : -1;
    int kills = arena ? arena->enemiesKilled : -1;
    state.counters["first_minute_ms"] = firstMs;
    state.counters["last_minute_ms"] = lastMs;
    state.counters["last_over_first"] = firstMs > 0 ? lastMs / firstMs : 0;
    state.counters["heap_first_MB"] = double(firstLive) / 1e6;
    state.counters["heap_last_MB"] = double(lastLive) / 1e6;
    state.counters["steady_allocs"] = steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0;
    std::printf("%s, %ld minutes, the player %s: wave %d, %d kills; frame %.3f ms in the first minute (%.1f enemies on average), "
                "%.3f ms in the last (%.1f), ratio %.2f; live heap %.2f MB after the first minute, %.2f MB at "
                "the end; %ld objects then, %ld at the end; %ld frames made no object and allocated %.2f each\n",
                kScene, frames / minute, driven ? "fighting its way" : "standing", wave, kills, firstMs, sumFirstEnemies / double(minute), lastMs,
                sumLastEnemies / double(minute), firstMs > 0 ? lastMs / firstMs : 0, double(firstLive) / 1e6,
                double(lastLive) / 1e6, firstObjects, lastObjects, steadyFrames,
                steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0);
  }
}
BENCHMARK(BM_ArenaLongRun)->Args({30, 1})->Args({30, 0})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
