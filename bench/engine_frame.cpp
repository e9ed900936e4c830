// The cost of one engine frame (physics step + component updates) for N dynamic bodies, next to
// stepping the same bodies in raw Box2D. The ratio shows what the engine layer adds.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace engine;

namespace {

class Spinner : public Component {
  QUORK_COMPONENT(Spinner)
 public:
  float phase = 0;
  template <class D>
  static void describe(D& d) {
    d.field("phase", &Spinner::phase);
  }
  void update() override { phase += Time::deltaTime(); }
};

class Watcher : public Component {
  QUORK_COMPONENT(Watcher)
 public:
  int seen = 0;
  template <class D>
  static void describe(D&) {}
  void fixedUpdate() override { ++seen; }
};

// Bodies in a grid of columns falling into a static box, as crates do in a level.
// Ten rows of bodies over a ground wide enough for all columns.
int columns(int n) { return std::max(1, n / 10); }
float groundHalfWidth(int n) { return float(columns(n)) * 0.6f + 5.0f; }
void layout(int n, const std::function<void(float, float)>& place) {
  int cols = columns(n);
  for (int i = 0; i < n; ++i) place(float(i % cols) * 1.2f - float(cols) * 0.6f, 1.0f + float(i / cols) * 1.2f);
}

void BM_EngineFrame(benchmark::State& state) {
  int n = int(state.range(0));
  Log::setEcho(false);
  EngineConfig cfg;
  Engine e(cfg);
  auto* ground = e.createObject("Ground");
  ground->transform().setPosition({0, -1, 0});
  ground->addComponent<BoxCollider2D>()->setSize({groundHalfWidth(n) * 2, 1});
  layout(n, [&](float x, float y) {
    auto* o = e.createObject("Body");
    o->transform().setPosition({x, y, 0});
    o->addComponent<Rigidbody2D>();
    o->addComponent<BoxCollider2D>();
    o->addComponent<Spinner>();
    o->addComponent<Watcher>();
  });
  // one physics step per frame, like the raw loop below
  for (int i = 0; i < 10; ++i) e.frame(0.02f);
  for (auto _ : state) e.frame(0.02f);
  state.SetLabel(std::to_string(n) + " bodies");
}

void BM_RawBox2D(benchmark::State& state) {
  int n = int(state.range(0));
  b2World world(b2Vec2(0, -9.81f));
  b2BodyDef gd;
  b2Body* ground = world.CreateBody(&gd);
  b2PolygonShape gs;
  gs.SetAsBox(groundHalfWidth(n), 0.5f, b2Vec2(0, -1), 0);
  ground->CreateFixture(&gs, 0);
  layout(n, [&](float x, float y) {
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position.Set(x, y);
    b2Body* b = world.CreateBody(&bd);
    b2PolygonShape s;
    s.SetAsBox(0.5f, 0.5f);
    b->CreateFixture(&s, 1);
  });
  for (int i = 0; i < 10; ++i) world.Step(0.02f, 8, 3);
  for (auto _ : state) world.Step(0.02f, 8, 3);
  state.SetLabel(std::to_string(n) + " bodies");
}

// The same number of steps on both sides, so both worlds go through the same settling.
BENCHMARK(BM_EngineFrame)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBox2D)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Ratio : benchmark::ConsoleReporter {
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (auto& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (int n : {100, 1000, 10000}) {
    std::string suffix = "/" + std::to_string(n) + "/iterations:300";
    auto a = reporter.times.find("BM_EngineFrame" + suffix);
    auto b = reporter.times.find("BM_RawBox2D" + suffix);
    if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
      std::printf("engine/raw ratio at N=%d: %.2f\n", n, a->second / b->second);
  }
  return 0;
}
