// The save store on a file of many keys: loading it, the incremental write of one changed int (which
// must not grow with the file) and a full rewrite. "disk" runs on the real file system with its syncs,
// "memory" on the file system in memory, which leaves the store's own work.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "persistence/MemorySaveFileSystem.h"
#include "persistence/ZRSaveData.h"

namespace {

struct Location {
  std::string dir;
  std::shared_ptr<persistence::SaveFileSystem> fs;
  explicit Location(bool memory) {
    if (memory) {
      dir = "/data";
      fs = std::make_shared<persistence::MemorySaveFileSystem>();
    } else {
      std::string tmpl = (std::filesystem::temp_directory_path() / "quork-bench-XXXXXX").string();
      dir = ::mkdtemp(tmpl.data());
      fs = persistence::posixSaveFileSystem();
    }
  }
  ~Location() {
    if (dir != "/data") std::filesystem::remove_all(dir);
  }
  std::unique_ptr<ZRSaveData> open() const {
    auto store = std::make_unique<ZRSaveData>(dir, "", fs);
    store->open();
    return store;
  }
};

// A progress file of `keys` keys of the kinds the game stores: item levels and ammunition, flags,
// stars, statistics, identifiers, rolled stats and seed lists.
void fill(ZRSaveData& store, int keys) {
  store.saveValue("playerCash", 0);
  for (int i = 1; i < keys; ++i) {
    std::string id = std::to_string(i);
    switch (i % 8) {
      case 0: store.saveValue("item" + id + "Level", i % 10); break;
      case 1: store.saveValue("item" + id + "AmmoValue", i * 3); break;
      case 2: store.saveValue("unlockReqFirstTime_Object" + id, true); break;
      case 3: store.saveValue("lvl" + id + "_stars", i % 4); break;
      case 4: store.saveValue("statValue" + id, static_cast<float>(i) * 0.5f); break;
      case 5: store.saveValue("loadoutChoice" + id, std::string("weapon_identifier_") + id); break;
      case 6: store.saveValue("currentMod_rolledStats_w" + id, std::vector<float>{0.1f, 0.5f, 0.9f, 0.3f}); break;
      default: store.saveValue("warehouseTime" + id, int64_t{637000000000000000} + i); break;
    }
  }
  store.saveValue("chestKeySeeds", std::vector<int32_t>{123456789, 987654321, 555555555});
  store.writeDataToDisk();
}

void BM_LoadFile(benchmark::State& state) {
  Location at(state.range(1) == 1);
  fill(*at.open(), static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto store = at.open();
    benchmark::DoNotOptimize(store->keyCount());
  }
  state.SetLabel(state.range(1) ? "memory" : "disk");
}

void BM_IncrementalWriteOneInt(benchmark::State& state) {
  Location at(state.range(1) == 1);
  auto store = at.open();
  fill(*store, static_cast<int>(state.range(0)));
  int cash = 0;
  for (auto _ : state) {
    store->saveValue("playerCash", ++cash);
    benchmark::DoNotOptimize(store->writeDataToDisk());
  }
  state.SetLabel(state.range(1) ? "memory" : "disk");
}

void BM_FullRewrite(benchmark::State& state) {
  Location at(state.range(1) == 1);
  auto store = at.open();
  fill(*store, static_cast<int>(state.range(0)));
  bool longer = false;
  for (auto _ : state) {
    longer = !longer;  // a string that changes length forces the full rewrite
    store->saveValue("loadoutPrimary", std::string(longer ? "heavy_minigun" : "pistol"));
    benchmark::DoNotOptimize(store->writeDataToDisk());
  }
  state.SetLabel(state.range(1) ? "memory" : "disk");
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int memory : {0, 1})
    for (int keys : {500, 5000, 50000}) b->Args({keys, memory});
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_LoadFile)->Apply(sizes);
BENCHMARK(BM_IncrementalWriteOneInt)->Apply(sizes);
BENCHMARK(BM_FullRewrite)->Apply(sizes);
BENCHMARK_MAIN();
