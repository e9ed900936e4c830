// The frame cost of live projectiles: bullets are swept bodies that move their shape through each step
// to find their contacts. A scene of 500 bullets with 50 blasts per second and their particles, and
// 2,000 bullets alone, both bouncing inside a walled room with enemies in it. Beside them one scene
// built twice, once as swept bodies in the engine and once as Box2D bullets in a raw world, with the
// ratio printed: 2,000 small circles bouncing for ever in a closed box with 200 obstacles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>

#include <unistd.h>

#include <box2d/box2d.h>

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

// One engine frame and one raw Box2D step both advance by this time, so fifty of them make a
// second.
constexpr float kStep = 0.02f;

// The engine is declared before the bullet references, so the references are destroyed first and
// the engine they point into last.
struct Room {
  Engine e;
  std::vector<Ref<GameObject>> bullets;
  Room() {
    Log::setEcho(false);
    e.loadProject();
    // Takes the centre and the full size. The one-unit slabs at x = ±40 and y = ±20 leave an
    // interior of 79 x 39, and they overlap at the corners, so there is no gap.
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
    // Four rows of ten: the remainder picks the column and the integer quotient the row. For i =
    // 23 that gives column 3, x = -14, and row 2, y = 5.
    for (int i = 0; i < 40; ++i) {
      auto* o = e.createObject("Enemy");
      o->setTag("Enemy");
      o->setLayer(e.layerFromName("Enemy"));
      o->transform().setPosition({-35.0f + float(i % 10) * 7, -15.0f + float(i / 10) * 10, 0});
      // A pool this large keeps hits from thinning out the enemies, so the load stays the same
      // from frame to frame.
      o->addComponent<Hitpoints>()->hitpoints = 1e9f;
      o->addComponent<BoxCollider2D>()->setSize({0.6f, 1.8f});
    }
  }
  // Drops the references whose bullet is gone, then creates bullets until n are held. Called
  // before each timed frame, it costs little while none has ended, and it never removes a surplus.
  void topUp(size_t n) {
    std::erase_if(bullets, [](const Ref<GameObject>& r) { return !r; });
    while (bullets.size() < n) {
      auto* o = e.createObject("bullet");
      // The object stays inactive until its layer, position, components and their fields are set,
      // so it enters the simulation complete. The velocity follows once it is active.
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
      // A vector near zero has no usable direction and dividing by its length could blow up, so it
      // is replaced by a flight to the right. Otherwise only the direction counts: (0.3, 0.4)
      // becomes (24, 32), of length 40.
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
  // Run outside the timed loop, so the cost of the first frames after setup is not measured.
  for (int i = 0; i < 20; ++i) room.e.frame(kStep);
  int frame = 0;
  for (auto _ : state) {
    // Inside the timed loop, so making replacement bullets is part of the reported frame cost.
    room.topUp(500);
    if (frame++ % 1 == 0) room.blast();  // one blast per 0.02 s frame: 50 per second
    room.e.frame(kStep);
  }
  // Counts references, including those to bullets that ended in the last frame, since only topUp
  // drops them.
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

// ---- one scene, engine and raw Box2D ----
// A closed box of static walls 60 x 30 inside, 200 static 1 x 1 obstacles, circles of radius 0.05 at
// 40 units/s in random directions; no gravity, restitution 1, friction 0; circles meet statics only.
constexpr float kHalfW = 30, kHalfH = 15, kRadius = 0.05f, kSpeed = 40;
constexpr int kObstacles = 200;

// The layout shared by both simulations. The seed is fixed, so the same n gives the same
// obstacles, starts and velocities on both sides, and the ratio compares equal work.
struct BoxScene {
  std::vector<glm::vec2> obstacles;  // centres
  std::vector<glm::vec2> starts, velocities;
  explicit BoxScene(int n) {
    std::mt19937 rng(12345);
    // The margin of 1 keeps obstacle centres within 29 and 14, so their edges stay at least half a
    // unit off the walls. Obstacles may overlap one another.
    std::uniform_real_distribution<float> ux(-kHalfW + 1, kHalfW - 1), uy(-kHalfH + 1, kHalfH - 1),
        angle(0, 6.2831853f);
    while (int(obstacles.size()) < kObstacles) obstacles.push_back({ux(rng), uy(rng)});
    // Half an obstacle plus two radii is 0.6. A point nearer than that on both axes is refused, so
    // no circle starts inside an obstacle: an offset of (0.55, 0.2) fails, (0.7, 0) passes.
    auto free = [&](glm::vec2 p) {
      for (auto& o : obstacles)
        if (std::fabs(p.x - o.x) < 0.5f + 2 * kRadius && std::fabs(p.y - o.y) < 0.5f + 2 * kRadius) return false;
      return true;
    };
    // Draws until n points are free. The refused zones cover at most 200 x 1.44 = 288 of the 1,624
    // square units drawn from, so few draws are wasted.
    while (int(starts.size()) < n) {
      glm::vec2 p(ux(rng), uy(rng));
      if (!free(p)) continue;
      float a = angle(rng);
      starts.push_back(p);
      velocities.push_back({std::cos(a) * kSpeed, std::sin(a) * kSpeed});
    }
  }
  // walls as (centre, half size)
  std::vector<std::pair<glm::vec2, glm::vec2>> walls() const {
    // Each centre lies half a unit outside the box, so the inner faces fall exactly on ±30 and
    // ±15. The extra unit of half length closes the corners.
    return {{{0, -kHalfH - 0.5f}, {kHalfW + 1, 0.5f}},
            {{0, kHalfH + 0.5f}, {kHalfW + 1, 0.5f}},
            {{-kHalfW - 0.5f, 0}, {0.5f, kHalfH + 1}},
            {{kHalfW + 0.5f, 0}, {0.5f, kHalfH + 1}}};
  }
  // Tests the centre of a circle, not its edge.
  static bool inside(glm::vec2 p) { return std::fabs(p.x) < kHalfW && std::fabs(p.y) < kHalfH; }
};

void BM_SweptBox(benchmark::State& state) {
  int n = int(state.range(0));
  BoxScene scene(n);
  Log::setEcho(false);
  Engine e;
  e.loadProject();
  // Gravity and the material are set before applySettings and before any collider that names the
  // material is made.
  e.project().gravityX = 0;
  e.project().gravityY = 0;
  e.project().materials["Elastic"] = {"Elastic", 0, 1};
  e.physics().applySettings();
  auto wall = [&](glm::vec2 c, glm::vec2 half) {
    auto* o = e.createObject("Wall");
    o->setLayer(e.layerFromName("StaticCollision"));
    o->transform().setPosition({c.x, c.y, 0});
    auto* box = o->addComponent<BoxCollider2D>();
    box->material = "Elastic";
    // The scene stores half sizes, while the collider takes the full size.
    box->setSize(half * 2.0f);
  };
  for (auto& [c, h] : scene.walls()) wall(c, h);
  for (auto& c : scene.obstacles) wall(c, {0.5f, 0.5f});
  std::vector<Ref<GameObject>> bullets;
  for (int i = 0; i < n; ++i) {
    auto* o = e.createObject("bullet");
    o->setActive(false);
    o->setLayer(e.layerFromName("BulletPlayer"));  // bullets of one side never meet each other
    o->transform().setPosition({scene.starts[i].x, scene.starts[i].y, 0});
    auto* rb = o->addComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->swept = true;
    auto* c = o->addComponent<CircleCollider2D>();
    c->radius = kRadius;
    c->material = "Elastic";
    o->setActive(true);
    rb->setVelocity(scene.velocities[i]);
    bullets.emplace_back(o);
  }
  for (int i = 0; i < 10; ++i) e.frame(kStep);
  for (auto _ : state) e.frame(kStep);
  // Bodies whose centre ended beyond a wall face, that is, those that got through a wall. The raw
  // version counts the same way.
  int out = 0;
  for (auto& b : bullets) {
    glm::vec3 p = b->transform().position();
    if (!BoxScene::inside({p.x, p.y})) ++out;
  }
  state.counters["escaped"] = out;
}

void BM_RawBox2DBullets(benchmark::State& state) {
  int n = int(state.range(0));
  BoxScene scene(n);
  b2World world(b2Vec2(0, 0));
  auto wall = [&](glm::vec2 c, glm::vec2 half) {
    b2BodyDef bd;
    bd.position.Set(c.x, c.y);
    b2Body* b = world.CreateBody(&bd);
    b2PolygonShape s;
    s.SetAsBox(half.x, half.y);
    b2FixtureDef fd;
    fd.shape = &s;
    fd.friction = 0;
    fd.restitution = 1;
    // CreateFixture clones the shape, so the local polygon may go out of scope afterwards.
    b->CreateFixture(&fd);
  };
  for (auto& [c, h] : scene.walls()) wall(c, h);
  for (auto& c : scene.obstacles) wall(c, {0.5f, 0.5f});
  std::vector<b2Body*> bullets;
  for (int i = 0; i < n; ++i) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.bullet = true;
    bd.position.Set(scene.starts[i].x, scene.starts[i].y);
    bd.linearVelocity.Set(scene.velocities[i].x, scene.velocities[i].y);
    b2Body* b = world.CreateBody(&bd);
    b2CircleShape s;
    s.m_radius = kRadius;
    b2FixtureDef fd;
    fd.shape = &s;
    fd.density = 1;
    fd.friction = 0;
    fd.restitution = 1;
    // Walls keep Box2D's default category 0x0001 and accept everything. Two circles fail the test,
    // as 0x0002 & 0x0001 is 0, which matches the bullet layer on the engine side.
    fd.filter.categoryBits = 0x0002;
    fd.filter.maskBits = 0x0001;  // statics only
    b->CreateFixture(&fd);
    bullets.push_back(b);
  }
  // Ten untimed steps, as in the engine version, so both timed loops start at the same simulated
  // time.
  for (int i = 0; i < 10; ++i) world.Step(kStep, 8, 3);
  for (auto _ : state) world.Step(kStep, 8, 3);
  int out = 0;
  for (auto* b : bullets)
    if (!BoxScene::inside({b->GetPosition().x, b->GetPosition().y})) ++out;
  state.counters["escaped"] = out;
}

// The same number of steps on both sides.
BENCHMARK(BM_SweptBox)->Arg(2000)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBox2DBullets)->Arg(2000)->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

// Replaces the stock benchmark main, because the ratio needs the results of two benchmarks after
// both have run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Ratio : benchmark::ConsoleReporter {
    Ratio() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}  // no colours into a pipe
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      // Keyed by the full benchmark name; a later run of the same name overwrites the earlier one.
      for (auto& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names include the argument and the iteration count, so changing either in the
  // registrations means changing these strings too, or no ratio is printed.
  auto a = reporter.times.find("BM_SweptBox/2000/iterations:500");
  auto b = reporter.times.find("BM_RawBox2DBullets/2000/iterations:500");
  // A command-line filter can leave out either benchmark, and then the ratio is skipped. Both
  // times are in milliseconds, so 6 against 4 prints 1.50.
  if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
    std::printf("swept/raw Box2D bullets ratio at N=2000: %.2f\n", a->second / b->second);
  return 0;
}
