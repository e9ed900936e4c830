// Heap allocations in a steady frame of "Desert1": the level opened as a headless run opens it, the
// player running right (with the trigger held or not: shots, their impacts, sounds and effects), every
// frame also building the interface draw list as the window does. This program replaces the global
// operator new, so it counts every allocation of the frames it measures, and prints the count once the
// level has warmed up.
// With QUORK_ALLOC_TRACE=1 in the environment every counted allocation prints its call stack (mangled
// names; pipe through c++filt) to standard error, which is how to find what still allocates.
// The replacements below pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <filesystem>
#include <new>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/runner/Runner.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiInput.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
bool tracing = false;
bool inTrace = false;

void printStack(std::size_t n) {
  // backtrace_symbols_fd writes straight to the descriptor without allocating
  void* frames[40];
  int depth = backtrace(frames, 40);
  std::fprintf(stderr, "allocation of %zu bytes:\n", n);
  backtrace_symbols_fd(frames + 2, depth > 2 ? depth - 2 : 0, 2);
}

// A place to stop at in a debugger to see where a counted allocation comes from.
[[gnu::noinline]] void countedAllocation(std::size_t) { asm volatile(""); }

void* allocate(std::size_t n, std::size_t align = 0) {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    countedAllocation(n);
    if (tracing && !inTrace) {
      inTrace = true;
      printStack(n);
      inTrace = false;
    }
  }
  if (n == 0) n = 1;
  void* p = align > alignof(std::max_align_t) ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n);
  if (!p) throw std::bad_alloc();
  return p;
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
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace engine;

namespace {

struct Level {
  std::string dataDir;
  std::unique_ptr<Session> session;
  explicit Level(bool shooting) {
    dataDir = (std::filesystem::temp_directory_path() / "quork-bench-steady").string();
    std::filesystem::remove_all(dataDir);
    RunOptions o;
    o.headless = true;
    o.scene = "Desert1";
    o.seed = 1;
    o.dataDir = dataDir;
    o.echoLog = false;
    session = std::make_unique<Session>(o);
    Input::setAxis("Horizontal", 1);
    if (shooting) Input::setButton("Fire1", true);
  }
  ~Level() {
    Input::setAxis("Horizontal", 0);
    Input::setButton("Fire1", false);
    session.reset();
    std::filesystem::remove_all(dataDir);
  }
  void frame() {
    session->frame();
    benchmark::DoNotOptimize(collectUiDrawList(1280, 720).size());
  }
};

void BM_SteadyFrame(benchmark::State& state) {
  if (const char* t = std::getenv("QUORK_ALLOC_TRACE"); t && *t == '1') {
    void* warm[1];
    backtrace(warm, 1);  // loads the unwinder before anything is counted
    tracing = true;
  }
  bool shooting = state.range(0) != 0;
  Level level(shooting);
  // Warmed up: the same stretch of the level played twice before (what it loads on first use stays
  // loaded, and the shots, effects and explosions it makes are kept for reuse when they go), then from
  // the start again for three seconds, the player under way.
  for (int pass = 0; pass < 3; ++pass) {
    for (int i = 0; i < 300; ++i) level.frame();
    engine::Random::initState(1);
    level.session->engine().loadSceneNow("Desert1");
  }
  for (int i = 0; i < 180; ++i) level.frame();
  long total = 0, frames = 0, allocatingFrames = 0;
  for (auto _ : state) {
    long before = allocations.load();
    counting = true;
    level.frame();
    counting = false;
    long n = allocations.load() - before;
    total += n;
    ++frames;
    if (n > 0) ++allocatingFrames;
  }
  double perFrame = frames ? double(total) / double(frames) : 0;
  state.counters["allocations_per_frame"] = perFrame;
  std::printf("Desert1, running%s: %ld frames, %ld heap allocations in all (%.2f per frame), %ld frames allocated\n",
              shooting ? " and shooting" : "", frames, total, perFrame, allocatingFrames);
}

BENCHMARK(BM_SteadyFrame)->Arg(0)->Arg(1)->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
