// Start-up of the game to its title screen: the project and the "Menu" scene loaded as a headless run
// loads them (long-lived objects, the title screen and the world map of the desert with its level
// records), and the first frame that shows the title. A fresh save directory each time, so the save
// store creates its file as on a first start. Must stay well under 150 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/runner/Runner.h"
#include "engine/ui/UiDrawList.h"

namespace {

void BM_MenuStartup(benchmark::State& state) {
  std::string dataDir = (std::filesystem::temp_directory_path() / "quork-bench-menu").string();
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    engine::RunOptions o;
    o.headless = true;
    o.seed = 1;
    o.dataDir = dataDir;
    o.echoLog = false;
    auto session = std::make_unique<engine::Session>(o);
    session->frame();
    benchmark::DoNotOptimize(engine::collectUiDrawList(1280, 720).size());
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dataDir);
}

BENCHMARK(BM_MenuStartup)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
