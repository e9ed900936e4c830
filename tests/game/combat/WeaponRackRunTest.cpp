/*
 * Runs the game without a window on the Playground scene, with button presses from an input
 * script, and checks the state it dumps as JSON at the end. The data folder lies in the test's own
 * directory, so an earlier save cannot change the outcome.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/runner/Runner.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The Playground's rack hands over each of its weapons in turn, and every one of them fires without
// a logged error.
TEST(WeaponRackRun, EveryPressHandsOverTheNextWeaponAndWrapsAround) {
  fs::path dir = fs::path(::testing::TempDir()) / "weapon-rack-run";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::string> args = {"--headless", "--scene", "Playground", "--seconds", "16", "--seed", "3",
                                   "--data-dir", (dir / "data").string(), "--dump", (dir / "dump.json").string(),
                                   "--input", (fs::path(QUORK_SOURCE_DIR) / "tests/data/weapon_rack.txt").string()};
  auto parsed = engine::parseCommandLine(args);
  ASSERT_FALSE(parsed.exit) << parsed.message;
  parsed.options.echoLog = false;
  ASSERT_EQ(engine::runGame(parsed.options), 0);
  std::ifstream in(dir / "dump.json");
  std::stringstream ss;
  ss << in.rdbuf();
  json dump = json::parse(ss.str());
  const json* rack = nullptr;
  // The type is tested first because a const json object must not be indexed with a missing key,
  // and other components may have no button.
  for (const json& o : dump["objects"])
    for (const json& c : o["components"])
      if (c["type"] == "WeaponRack" && c["button"] == "WeaponRack") rack = &c;
  ASSERT_NE(rack, nullptr);
  ASSERT_EQ((*rack)["weapons"].size(), 13u);
  // 15 - 13 = 2. A fourteenth weapon on the rack would make this 1, so both numbers change
  // together.
  EXPECT_EQ((*rack)["nextWeapon"], 2);  // fifteen presses: round once, then the first two again
  ASSERT_TRUE((*rack)["rackWeapon"].is_string());
  EXPECT_NE((*rack)["rackWeapon"].get<std::string>().find("Pistol"), std::string::npos) << (*rack)["rackWeapon"];
  // rfind with position 0 matches only at the start, so a line that merely mentions an error
  // passes.
  for (const json& line : dump["log"]) EXPECT_EQ(line.get<std::string>().rfind("error:", 0), std::string::npos) << line;
}

}  // namespace
