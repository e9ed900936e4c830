/*
 * Runs the whole game headless in this process with a recorded input script, then judges the run
 * by the JSON dump it wrote. Command line parsing, the run and the dump follow one another, and
 * each must succeed before the next is worth checking. Two helpers look up objects and components
 * in the dump.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/runner/Runner.h"
#include "player/ZRInput.h"

namespace fs = std::filesystem;

namespace {
// Returns the first match or null. The pointer leads into the dump passed in, so that JSON value
// must outlive it.
const nlohmann::json* objectNamed(const nlohmann::json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}
const nlohmann::json* componentOf(const nlohmann::json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}
}  // namespace

// The committed walk runs right, rides the platform, climbs the ladder and dives into the pool,
// pressing the on-screen buttons: quork --headless --scene Playground --input tests/data/walk.txt
// --seconds 8 --dump.
TEST(PlaygroundWalk, TheScriptLeadsThePlayerIntoThePool) {
  fs::path dir = fs::path(::testing::TempDir()) / "quork-walk";
  // Clears the folder first, so neither a dump nor saved data from an earlier run can influence
  // this one.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path dumpFile = dir / "d.json";
  // The input instance is shared by the whole process; it is reset before and after the run so
  // that no state passes between tests.
  ZRInput::resetInstance();
  auto parsed = engine::parseCommandLine({"--headless", "--scene", "Playground", "--input",
                                          std::string(QUORK_SOURCE_DIR) + "/tests/data/walk.txt", "--seconds", "8",
                                          "--data-dir", (dir / "data").string(), "--dump", dumpFile.string()});
  ASSERT_FALSE(parsed.exit) << parsed.message;
  parsed.options.echoLog = false;
  ASSERT_EQ(engine::runGame(parsed.options), 0);
  ZRInput::resetInstance();

  std::ifstream in(dumpFile);
  nlohmann::json dump = nlohmann::json::parse(in);
  const nlohmann::json* player = objectNamed(dump, "Player(Clone)");
  ASSERT_NE(player, nullptr);
  float x = (*player)["position"][0], y = (*player)["position"][1];
  // the pool spans x 20.5..30 with its surface at 3; the character is 1.9 units tall
  EXPECT_GT(x, 21);
  EXPECT_LT(x, 29.5f);
  // The position is at the feet, so they must be below 1.1 for the head to be under water.
  EXPECT_LT(y + 1.9f, 3);
  const nlohmann::json* movement = componentOf(*player, "ZRCharacterMovement");
  ASSERT_NE(movement, nullptr);
  EXPECT_EQ((*movement)["physicsState"], "PHYS_Water");
  // This timer rests at or below zero on dry land and counts up under water, so a positive value
  // shows that breath is being used.
  EXPECT_GT((*movement)["timeUnderWater"].get<float>(), 0);
  EXPECT_EQ((*movement)["currentPlatform"], nullptr);
  const nlohmann::json* controller = componentOf(*player, "ZRPlayerController");
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ((*controller)["left"], false);
}
