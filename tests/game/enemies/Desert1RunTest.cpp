/*
 * Launches the built game as a child process on scene Desert1 with a scripted input file, a fixed
 * seed and a time limit, then judges the run by the JSON dump it writes. One helper runs the game
 * and returns the parsed dump. The other two find an object by path and a component by type inside
 * it. Their pointers lead into that dump, so it has to stay alive while they are used. Both tests
 * repeat with seeds 1 and 2, so an outcome must not hang on a single random sequence.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

// Scripted headless runs of Desert 1 with the committed input scripts; the dump tells the outcome.
namespace {

namespace fs = std::filesystem;

// The process id and script name in the directory keep parallel test processes apart. Two seeds of
// one test share the name, which works because each run deletes the directory before it returns.
nlohmann::json runDesert1(const std::string& script, float seconds, int seed) {
  fs::path dir = fs::temp_directory_path() / ("quork_desert1_" + std::to_string(::getpid()) + "_" + script);
  fs::create_directories(dir);
  fs::path dump = dir / "d.json";
  std::string cmd = std::string("\"") + QUORK_BINARY_DIR + "/quork\" --headless --scene Desert1 --seconds " +
                    std::to_string(seconds) + " --seed " + std::to_string(seed) + " --input \"" + QUORK_SOURCE_DIR +
                    "/tests/data/" + script + "\" --data-dir \"" + dir.string() + "\" --dump \"" + dump.string() +
                    "\" > /dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dump);
  // Parsing without exceptions turns an absent or broken dump into a discarded value, which
  // callers check before they look anything up.
  nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
  fs::remove_all(dir);
  return d;
}

const nlohmann::json* objectAt(const nlohmann::json& d, const std::string& path) {
  for (auto& o : d["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

const nlohmann::json* component(const nlohmann::json& o, const std::string& type) {
  for (auto& c : o["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

TEST(Desert1Run, APlayerStandingStillInFrontOfARiflemanGetsHurt) {
  for (int seed : {1, 2}) {
    SCOPED_TRACE(seed);
    nlohmann::json d = runDesert1("desert1_stand_still.txt", 12, seed);
    ASSERT_FALSE(d.is_discarded());
    const nlohmann::json* p = objectAt(d, "/Player(Clone)");
    ASSERT_NE(p, nullptr);
    const nlohmann::json* hp = component(*p, "Hitpoints");
    ASSERT_NE(hp, nullptr);
    EXPECT_LT((*hp)["hitpoints"].get<float>(), (*hp)["maxHitpoints"].get<float>());
    EXPECT_GT(d["gameHandler"]["statistics"]["damageTaken"].get<float>(), 0);
    // It was the rifleman: it holds the player as its target.
    const nlohmann::json* r = objectAt(d, "/Rifleman1");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ((*component(*r, "AiFindEnemy"))["target"], "/Player(Clone)");
  }
}

TEST(Desert1Run, ShootingTheFirstRiflemenKillsThemAndCountsThem) {
  for (int seed : {1, 2}) {
    SCOPED_TRACE(seed);
    nlohmann::json d = runDesert1("desert1_first_enemies.txt", 14, seed);
    ASSERT_FALSE(d.is_discarded());
    // A killed enemy is gone from the dump's object list, so a null lookup stands for its death.
    EXPECT_EQ(objectAt(d, "/Rifleman1"), nullptr);
    EXPECT_EQ(objectAt(d, "/Rifleman2"), nullptr);
    EXPECT_NE(objectAt(d, "/Knifeman1"), nullptr);  // farther on, not met yet
    EXPECT_EQ(d["gameHandler"]["statistics"]["enemiesKilled"].get<int>(), 2);
    ASSERT_NE(objectAt(d, "/Player(Clone)"), nullptr);
  }
}

}  // namespace
