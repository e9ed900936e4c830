// A guard on the steady frame: this test program counts every heap allocation (it replaces the global
// operator new), plays "Desert1" to warm it up, then from the start again with the player running
// right, and checks that the frames that make no object and play no sound (the headless audio back end
// keeps a record of what plays) allocate nothing, but for a list now and then growing to a new size;
// and that with the trigger held too (shots, their impacts, effects and sounds, deaths and a blast)
// frames allocate nothing at all.
// The replacements below pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>

#include "arena/Arena.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/runner/Runner.h"
#include "engine/ui/UiDrawList.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
namespace {
// A place to stop at in a debugger to see where a counted allocation comes from.
[[gnu::noinline]] void countedAllocation() { asm volatile(""); }
void* allocate(std::size_t n) {
  if (counting) {
    ++allocations;
    countedAllocation();
  }
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

engine::RunOptions headless(const std::string& scene, const std::string& dir) {
  engine::RunOptions o;
  o.headless = true;
  o.scene = scene;
  o.seed = 1;
  o.dataDir = dir;
  o.echoLog = false;
  return o;
}

// A frame of the session, building the interface draw list too as the window does.
void playFrame(engine::Session& session) {
  session.frame();
  (void)engine::collectUiDrawList(1280, 720).size();
}

// Plays `count` frames and counts the allocations of those that make no object and play no sound.
struct QuietFrames {
  int quiet = 0, allocating = 0;
  long worst = 0;
};
template <class Frame>
QuietFrames playQuietFrames(int count, Frame&& frame) {
  QuietFrames q;
  for (int i = 0; i < count; ++i) {
    uint64_t serial = engine::Object().serial();
    engine::AudioSystem::instance().clearRecord();
    long before = allocations;
    counting = true;
    frame();
    counting = false;
    long n = allocations - before;
    bool madeObjects = engine::Object().serial() != serial + 1;
    bool sound = !engine::AudioSystem::instance().record().empty();
    if (madeObjects || sound) continue;
    ++q.quiet;
    if (n > 0) ++q.allocating;
    q.worst = std::max(q.worst, n);
  }
  return q;
}


TEST(SteadyFrame, Desert1RunningAllocatesNothingInFramesThatMakeNoObjectAndPlayNoSound) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build has its own allocator";
#endif
  std::string dir = (std::filesystem::temp_directory_path() / "quork-alloc-test").string();
  std::filesystem::remove_all(dir);
  {
    engine::Session session(headless("Desert1", dir));
    engine::Input::setAxis("Horizontal", 1);
    auto frame = [&] { playFrame(session); };
    for (int i = 0; i < 300; ++i) frame();
    session.engine().loadSceneNow("Desert1");
    for (int i = 0; i < 180; ++i) frame();
    auto [quiet, allocating, worst] = playQuietFrames(120, frame);
    engine::Input::setAxis("Horizontal", 0);
    EXPECT_GT(quiet, 60) << "most frames of the stretch make no object and play no sound";
    // a list meeting a size it never had before still grows now and then; anything that allocates in
    // every frame shows as most of the frames
    EXPECT_LE(allocating, quiet / 10) << "of " << quiet << " quiet frames; the most in one was " << worst;
    EXPECT_LE(worst, 4);
  }
  std::filesystem::remove_all(dir);
}

// The desert arena, the player standing in the pit while the first waves drop in by parachute, land and
// fight: the frames that make no object and play no sound allocate nothing.
TEST(SteadyFrame, DesertArenaWavesAllocateNothingInFramesThatMakeNoObjectAndPlayNoSound) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build has its own allocator";
#endif
  std::string dir = (std::filesystem::temp_directory_path() / "quork-alloc-arena-test").string();
  std::filesystem::remove_all(dir);
  {
    engine::Session session(headless("Desert Arena", dir));
    auto frame = [&] { playFrame(session); };
    for (int i = 0; i < 600; ++i) frame();
    session.engine().loadSceneNow("Desert Arena");
    // the first wave's 2 s, then the drop
    for (int i = 0; i < 140; ++i) frame();
    auto [quiet, allocating, worst] = playQuietFrames(240, frame);
    EXPECT_GT(quiet, 100) << "most frames of the stretch make no object and play no sound";
    EXPECT_LE(allocating, quiet / 10) << "of " << quiet << " quiet frames; the most in one was " << worst;
    EXPECT_LE(worst, 4);
  }
  std::filesystem::remove_all(dir);
}

// The arena's helicopter on its flight across the pit (its rotor frames, its path, its drop): a flight
// allocates nothing from frame to frame.
TEST(SteadyFrame, TheArenaHelicoptersFlightAllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build has its own allocator";
#endif
  std::string dir = (std::filesystem::temp_directory_path() / "quork-alloc-heli-test").string();
  std::filesystem::remove_all(dir);
  {
    engine::Session session(headless("Desert Arena", dir));
    auto frame = [&] { playFrame(session); };
    // the helicopter waits inactive, out of the searches; the arena holds it
    auto flight = [&] { return Arena::current() ? Arena::current()->helicopter.get() : nullptr; };
    for (int i = 0; i < 60; ++i) frame();
    ASSERT_NE(flight(), nullptr);
    // one whole flight to warm up, then the one measured
    flight()->activateHeli();
    for (int i = 0; i < 540; ++i) frame();
    ASSERT_FALSE(flight()->gameObject()->activeSelf()) << "the flight is over";
    flight()->activateHeli();
    frame();
    auto [quiet, allocating, worst] = playQuietFrames(420, frame);
    EXPECT_TRUE(flight()->gameObject()->activeSelf()) << "still flying";
    EXPECT_GT(quiet, 200);
    EXPECT_LE(allocating, quiet / 10) << "of " << quiet << " quiet frames; the most in one was " << worst;
    EXPECT_LE(worst, 4);
  }
  std::filesystem::remove_all(dir);
}

TEST(SteadyFrame, Desert1RunningAndShootingAllocatesNothingOnceWarmedUp) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build has its own allocator";
#endif
  std::string dir = (std::filesystem::temp_directory_path() / "quork-alloc-test-shooting").string();
  std::filesystem::remove_all(dir);
  {
    engine::Session session(headless("Desert1", dir));
    engine::Input::setAxis("Horizontal", 1);
    engine::Input::setButton("Fire1", true);
    auto frame = [&] { playFrame(session); };
    // the stretch played three times from the same seed: what it loads stays loaded, the copies it
    // makes (shots, impacts, their speakers, an enemy's death sound, the first oil barrel's blast and
    // its effects on the player) are kept when they go
    for (int pass = 0; pass < 3; ++pass) {
      for (int i = 0; i < 300; ++i) frame();
      engine::Random::initState(1);
      session.engine().loadSceneNow("Desert1");
    }
    for (int i = 0; i < 180; ++i) frame();
    engine::AudioSystem::instance().clearRecord();
    engine::Ref<engine::GameObject> barrel(session.engine().find("OilBarrel1"));
    ASSERT_TRUE(barrel) << "the first oil barrel still stands";
    uint64_t serial = engine::Object().serial();
    long before = allocations;
    int allocating = 0;
    for (int i = 0; i < 120; ++i) {
      long n = allocations;
      counting = true;
      frame();
      counting = false;
      if (allocations > n) ++allocating;
    }
    long total = allocations - before;
    size_t sounds = 0, deathSounds = 0;
    for (auto& e : engine::AudioSystem::instance().record()) {
      sounds += e.kind == engine::AudioEvent::Kind::Start;
      deathSounds += e.kind == engine::AudioEvent::Kind::Start && e.source == "/DeathSound";
    }
    bool blasted = !barrel;
    engine::Input::setAxis("Horizontal", 0);
    engine::Input::setButton("Fire1", false);
    EXPECT_GT(sounds, 20u) << "shots and impacts are heard all through the stretch";
    EXPECT_GT(engine::Object().serial(), serial + 100) << "shots and effects are made all through the stretch";
    EXPECT_TRUE(blasted) << "the first oil barrel goes up in the stretch";
    EXPECT_GT(deathSounds, 0u) << "something dies in the stretch and is heard";
    EXPECT_EQ(total, 0) << "in " << allocating << " frames";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
