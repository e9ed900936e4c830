// How the engine's bookkeeping grows with what a scene holds. Each benchmark runs at a size and at ten
// times that size, and the program prints the ratio of the two times: at most about 10 for work that is
// linear in the size, about 1 for work that should not depend on it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

using namespace engine;

namespace {

// A project of one empty scene, so unloading a scene costs only what the scene held.
std::string emptyContent() {
  static const std::string dir = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / "quork-bench-scale";
    std::filesystem::create_directories(d / "scenes");
    std::ofstream(d / "project.json") << R"({"scenes": [{"name": "Empty", "file": "scenes/Empty.json"}]})";
    std::ofstream(d / "scenes" / "Empty.json") << R"({"objects": []})";
    return d.string();
  }();
  return dir;
}

std::unique_ptr<Engine> makeEngine() {
  Log::setEcho(false);
  EngineConfig cfg;
  cfg.contentDir = emptyContent();
  cfg.dataDir = "/tmp/quork-bench-scale-data";
  auto e = std::make_unique<Engine>(cfg);
  e->loadProject();
  e->loadSceneNow("Empty");
  return e;
}

// A component that runs one sequence for ever, resuming every frame.
class Ticker : public Component {
  QUORK_COMPONENT(Ticker)
 public:
  int ticks = 0;
  template <class D>
  static void describe(D&) {}
  void start() override { startSequence(run()); }
  Sequence run() {
    for (;;) {
      ++ticks;
      co_await nextFrame();
    }
  }
};

// A component with no per-frame work at all.
class Idle : public Component {
  QUORK_COMPONENT(Idle)
 public:
  int value = 0;
  template <class D>
  static void describe(D&) {}
};

void BM_Sequences(benchmark::State& state) {
  int n = int(state.range(0));
  auto e = makeEngine();
  for (int i = 0; i < n; ++i) e->createObject("Ticker")->addComponent<Ticker>();
  for (int i = 0; i < 5; ++i) e->frame(1.0f / 60.0f);
  for (auto _ : state) e->frame(1.0f / 60.0f);
  state.SetLabel(std::to_string(n) + " sequences");
}

// Half the objects are inactive; each object has a renderer and a plain component.
void BM_SceneCreateUnload(benchmark::State& state) {
  int n = int(state.range(0));  // components
  auto e = makeEngine();
  for (auto _ : state) {
    GameObject* on = e->createObject("Active");
    GameObject* off = e->createObject("Inactive");
    off->setActive(false);
    for (int i = 0; i < n / 2; ++i) {
      GameObject* o = e->createObject("Item", i % 2 ? off : on);
      o->addComponent<SpriteRenderer>();
      o->addComponent<Idle>();
    }
    e->frame(1.0f / 60.0f);
    e->loadSceneNow("Empty");
  }
  state.SetLabel(std::to_string(n) + " components");
}

void BM_FindWithTag(benchmark::State& state) {
  int n = int(state.range(0));
  auto e = makeEngine();
  for (int i = 0; i < n; ++i) e->createObject("Thing")->addComponent<Idle>();
  e->createObject("Hero")->setTag("Player");
  e->frame(1.0f / 60.0f);
  for (auto _ : state) benchmark::DoNotOptimize(e->findWithTag("Player"));
  state.SetLabel(std::to_string(n) + " objects");
}

void BM_NoUpdateDeep(benchmark::State& state) {
  int n = int(state.range(0));
  auto e = makeEngine();
  GameObject* parent = nullptr;
  for (int d = 0; d < 50; ++d) parent = e->createObject("Level", parent);
  for (int i = 0; i < n; ++i) e->createObject("Leaf", parent)->addComponent<Idle>();
  for (int i = 0; i < 5; ++i) e->frame(1.0f / 60.0f);
  for (auto _ : state) e->frame(1.0f / 60.0f);
  state.SetLabel(std::to_string(n) + " components at depth 50");
}

// A canvas with panels (an image and a text each), most of them hidden: the draw list and one
// pointer test, as a frame of the interface does.
void BM_Interface(benchmark::State& state) {
  int visible = int(state.range(0)), hidden = visible * 10;
  auto e = makeEngine();
  GameObject* canvas = e->createObject("Canvas");
  canvas->addComponent<RectTransform>();
  canvas->addComponent<Canvas>();
  canvas->addComponent<GraphicRaycaster>();
  for (int i = 0; i < visible + hidden; ++i) {
    GameObject* panel = e->createObject("Panel", canvas);
    auto* rt = panel->addComponent<RectTransform>();
    rt->anchoredPosition = {float(i % 20) * 30.0f - 300.0f, 0};
    rt->sizeDelta = {25, 25};
    panel->addComponent<Image>();
    GameObject* label = e->createObject("Label", panel);
    label->addComponent<RectTransform>();
    label->addComponent<Text>()->text = "<color=red>Panel</color> " + std::to_string(i);
    if (i >= visible) panel->setActive(false);
  }
  e->frame(1.0f / 60.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(collectUiDrawList(1280, 720).size());
    benchmark::DoNotOptimize(raycastUi({640, 360}, 1280, 720));
  }
  state.SetLabel(std::to_string(visible) + " visible, " + std::to_string(hidden) + " hidden panels");
}

BENCHMARK(BM_Sequences)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneCreateUnload)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindWithTag)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoUpdateDeep)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Interface)->Arg(2)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  struct Ratio : benchmark::ConsoleReporter {
    Ratio() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}  // no colours into a pipe
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (auto& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  struct Pair {
    const char* name;
    int small, large;
    const char* kind;
  };
  for (const Pair& p : {Pair{"BM_Sequences", 1000, 10000, "linear"}, Pair{"BM_SceneCreateUnload", 2000, 20000, "linear"},
                        Pair{"BM_FindWithTag", 2000, 20000, "constant"}, Pair{"BM_NoUpdateDeep", 500, 5000, "constant"},
                        Pair{"BM_Interface", 2, 20, "linear in the visible panels"}}) {
    auto a = reporter.times.find(std::string(p.name) + "/" + std::to_string(p.small));
    auto b = reporter.times.find(std::string(p.name) + "/" + std::to_string(p.large));
    if (a != reporter.times.end() && b != reporter.times.end() && a->second > 0)
      std::printf("%s: time at %d / time at %d = %.2f (%s)\n", p.name, p.large, p.small, b->second / a->second, p.kind);
  }
  return 0;
}
