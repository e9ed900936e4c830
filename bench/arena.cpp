// The arena at full load, headless on one core, in the real "Quork Arena" scene:
//
// BM_ArenaStressFrame: one frame with 100 enemies of every kind awake and fighting an invincible player,
// 500 bullets in flight and 50 explosions a second with their particles.
//
// BM_ArenaLongRun: a 30-minute run of the arena's own waves, the player invincible and firing without
// pause at the nearest enemy (walking up and turning to it with the stick, backing off one too close to
// hit, hopping off enemies' heads, running to the other side when nothing has died for ten seconds,
// taking a power-up when they are offered). It prints the mean frame cost of the first and the last
// minute, the live heap and the objects of the scene, and the heap allocations of the frames that make
// no object; and the stress frame's cost in a fresh arena and again in this one after the thirty
// minutes, the same load before and after. QUORK_BENCH_VERBOSE=1 lists the enemies left at the end;
// QUORK_BENCH_EXIT_AFTER_RUN=1 ends the program there, for a heap profiler to see what lives then.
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
#include "arena/ArenaPickups.h"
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

// The stress load in a running arena: its waves stopped and what they left removed, then 100 enemies of
// every kind, unkillable, placed within sight of the invincible player, 500 bullets kept in flight and 50
// explosions a second.
struct StressLoad {
  Run& run;
  std::vector<Ref<GameObject>> enemies;
  double due = 0;
  explicit StressLoad(Run& r) : run(r) {
    if (GameObject* a = run.e().find("Arena")) run.e().destroy(a);  // only the enemies placed here
    for (GameObject* o : run.e().findGameObjectsWithTag("Enemy")) run.e().destroy(o);
    run.invinciblePlayer();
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
    Input::setAxis("Horizontal", 0);
    Input::setButton("Jump", false);
    Input::setButton("Fire1", true);
    run.topUpBullets(500);
    for (int i = 0; i < 120; ++i) frame();  // settled: bodies landed, every enemy has found the player
  }
  void frame() {
    run.topUpBullets(500);
    for (due += 50.0 / 60.0; due >= 1; due -= 1) run.blast();
    run.session->frame();
  }
};

void BM_ArenaStressFrame(benchmark::State& state) {
  Run run;
  run.session->run(1.0);  // the player spawned, the first wave announced
  StressLoad load(run);
  long alive = 0;
  for (auto _ : state) load.frame();
  for (auto& r : load.enemies) alive += bool(r);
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
// a deck); in a power-up choice walk to the middle offer (off it first, if it came up underfoot). The gun is kept full: it fires without pause.
// An enemy closer than the muzzle is backed away from; standing on enemies' heads, the player hops off
// towards the middle of the pit; and when nothing has died for ten seconds it runs to the other side of
// the pit, jumping, so that no heap of enemies holds it in one place.
struct Hands {
  int retreat = 0;
  float retreatAxis = 0;
  int reposition = 0;
  float repositionAxis = 0;
  int sinceKill = 0;
  int kills = 0;
};

void drive(Run& run, GameObject* p, Arena* arena, Hands& h) {
  glm::vec3 pp = p->transform().position();
  float px = pp.x;
  auto* c = p->getComponent<ZRCharacterController>();
  if (auto* w = dynamic_cast<WeaponBullet*>(c ? c->CurrentWeapon() : nullptr)) w->Ammo(w->maxAmmo);
  float axis = 0;
  bool jump = false;
  int kills = arena ? arena->enemiesKilled : 0;
  if (kills != h.kills) h.kills = kills, h.sinceKill = 0;
  GameObject* t = nearestEnemy(run.e(), px);
  ++h.sinceKill;
  if (arena && arena->pickupPhase()) {
    h.sinceKill = 0;
    // an offer that came up under the player is taken by stepping off it and back on
    bool waiting = false;
    if (ArenaPickupHandler* offers = arena->itemSpawnHandler.get())
      for (auto& spawn : offers->pickupSpawns)
        if (ArenaPickupSpawn* at = spawn.get(); at && at->offerWaitsForThePlayer()) waiting = true;
    if (waiting)
      axis = 1.0f;
    else if (std::fabs(px) > 0.3f)
      axis = px > 0 ? -1.0f : 1.0f;
  } else if (h.reposition > 0) {
    --h.reposition;
    axis = h.repositionAxis;
    jump = (h.reposition / 20) % 2 == 0;
  } else if (t && h.sinceKill > 600) {
    h.sinceKill = 0;
    h.reposition = 100;
    h.repositionAxis = px > 0 ? -1.0f : 1.0f;
  } else if (h.retreat > 0) {
    --h.retreat;
    axis = h.retreatAxis;
  } else if (t) {
    glm::vec3 tp = t->transform().position();
    float dx = tp.x - px;
    bool wantLeft = dx < 0;
    bool above = tp.y > 1.5f;
    bool onHeads = pp.y > 1.2f && pp.y < 2.6f;
    if (onHeads) {
      axis = px > 0 ? -1.0f : 1.0f;
      jump = true;
    } else if (!above && std::fabs(dx) < 1.8f) {
      h.retreat = 25;
      h.retreatAxis = wantLeft ? 1.0f : -1.0f;
      if (std::fabs(px + 3 * h.retreatAxis) > 19) h.retreatAxis = -h.retreatAxis, jump = true;  // over it, not into the wall
      axis = h.retreatAxis;
    } else if (above && std::fabs(dx) < 1.5f) {
      axis = wantLeft ? 1.0f : -1.0f;  // from under one on its head, step away
    } else if (std::fabs(dx) > 5 || (!above && pp.y > 1.2f)) {
      axis = wantLeft ? -1.0f : 1.0f;  // near, and off a deck
    } else if (c && c->left != wantLeft) {
      axis = wantLeft ? -1.0f : 1.0f;
    }
    jump = jump || (above && std::fabs(dx) >= 1.5f);
  }
  Input::setAxis("Horizontal", axis);
  Input::setButton("Jump", jump);
  Input::setButton("Fire1", true);
}

// The mean CPU time of a frame under the stress load, over `n` frames.
double stressMs(Run& run, int n) {
  StressLoad load(run);
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    double t0 = threadCpuMs();
    load.frame();
    sum += threadCpuMs() - t0;
  }
  return sum / double(n);
}

void BM_ArenaLongRun(benchmark::State& state) {
  const long minute = 60 * 60;
  const long frames = long(state.range(0)) * minute;
  const int stressFrames = 600;
  for (auto _ : state) {
    // the stress load in a fresh arena, the yardstick for the same load after the long run
    double stressBefore = 0;
    {
      Run fresh;
      fresh.session->run(0.5);
      stressBefore = stressMs(fresh, stressFrames);
    }
    Run run;
    run.session->run(0.5);
    run.invinciblePlayer();
    Arena* arena = Arena::current();
    Hands hands;
    Input::setButton("Fire1", true);
    double firstMs = 0, lastMs = 0;
    long startLive = liveBytes.load(), firstLive = 0, lastLive = 0, firstObjects = 0, lastObjects = 0;
    long steadyFrames = 0, steadyAllocations = 0;
    double sumFirstEnemies = 0, sumLastEnemies = 0, minuteMs = 0, minuteEnemies = 0;
    int firstMinuteWave = 0, lastMinuteWave = 0;
    auto serialNow = [] { return Object().serial(); };
    for (long f = 0; f < frames; ++f) {
      if (GameObject* p = run.player()) drive(run, p, arena, hands);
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
      }
      if (f == frames - minute) lastMinuteWave = arena ? arena->currentWave : -1;
      if (f >= frames - minute) {
        lastMs += ms;
        sumLastEnemies += enemies;
      }
      minuteMs += ms;
      minuteEnemies += enemies;
      if ((f + 1) % minute == 0) {
        long m = (f + 1) / minute;
        if (m == 1 || m % 5 == 0)
          std::printf("minute %2ld: %.4f ms a frame, %4.1f enemies, wave %3d, %5d kills, heap %.2f MB, %zu objects\n", m,
                      minuteMs / double(minute), minuteEnemies / double(minute), arena ? arena->currentWave : -1,
                      arena ? arena->enemiesKilled : -1, double(liveBytes.load()) / 1e6, run.e().allObjects(true).size());
        minuteMs = minuteEnemies = 0;
      }
      if (f == minute - 1) {
        firstLive = liveBytes.load();
        firstObjects = long(run.e().allObjects(true).size());
        firstMinuteWave = arena ? arena->currentWave : -1;
      }
    }
    if (std::getenv("QUORK_BENCH_VERBOSE"))
      for (GameObject* o : run.e().findGameObjectsWithTag("Enemy")) {
        auto* hp = o->getComponent<Hitpoints>();
        std::printf("  left: %s at %.1f,%.1f hp %.1f\n", o->name().c_str(), o->transform().position().x,
                    o->transform().position().y, hp ? hp->hitpoints : -1.0f);
      }
    lastLive = liveBytes.load();
    lastObjects = long(run.e().allObjects(true).size());
    int wave = arena ? arena->currentWave : -1;
    int kills = arena ? arena->enemiesKilled : -1;
    if (std::getenv("QUORK_BENCH_EXIT_AFTER_RUN")) std::_Exit(0);  // for a heap profiler: what lives at the end
    // the same stress load after thirty minutes of play in this arena
    double stressAfter = stressMs(run, stressFrames);
    firstMs /= double(minute);
    lastMs /= double(minute);
    state.counters["first_minute_ms"] = firstMs;
    state.counters["last_minute_ms"] = lastMs;
    state.counters["last_over_first"] = firstMs > 0 ? lastMs / firstMs : 0;
    state.counters["stress_before_ms"] = stressBefore;
    state.counters["stress_after_ms"] = stressAfter;
    state.counters["stress_after_over_before"] = stressBefore > 0 ? stressAfter / stressBefore : 0;
    state.counters["heap_first_MB"] = double(firstLive) / 1e6;
    state.counters["heap_last_MB"] = double(lastLive) / 1e6;
    state.counters["waves"] = double(wave);
    state.counters["kills"] = double(kills);
    state.counters["steady_allocs"] = steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0;
    std::printf("%s, %ld minutes fought: wave %d, %d kills; frame %.4f ms in the first minute (%.1f enemies on average, "
                "waves 0 to %d), %.4f ms in the last (%.1f, waves %d to %d), ratio %.2f; the stress frame %.3f ms in a "
                "fresh arena and %.3f ms after the run, ratio %.2f; live heap %.2f MB at the start, %.2f MB after the "
                "first minute, %.2f MB at the end; %ld objects then, %ld at the end; %ld frames made no object and "
                "allocated %.2f each\n",
                kScene, frames / minute, wave, kills, firstMs, sumFirstEnemies / double(minute), firstMinuteWave, lastMs,
                sumLastEnemies / double(minute), lastMinuteWave, wave, firstMs > 0 ? lastMs / firstMs : 0, stressBefore,
                stressAfter, stressBefore > 0 ? stressAfter / stressBefore : 0, double(startLive) / 1e6,
                double(firstLive) / 1e6, double(lastLive) / 1e6, firstObjects, lastObjects, steadyFrames,
                steadyFrames ? double(steadyAllocations) / double(steadyFrames) : 0);
  }
}
BENCHMARK(BM_ArenaLongRun)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
