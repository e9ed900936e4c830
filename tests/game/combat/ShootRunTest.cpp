/*
 * Runs the game twice inside the test process, once idle and once with scripted input, and
 * compares the JSON dumps. Command line arguments are parsed and passed to the runner as a real
 * start would do, and the dump written at the end is the sole result the test looks at. The
 * helpers find objects by path and components by type in it. The expected ammunition is derived
 * from the script itself, so the two stay in step when presses are added.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runner/Runner.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kScript = fs::path(QUORK_SOURCE_DIR) / "tests/data/shoot.txt";

// Runs the Playground headless for `seconds`, optionally with the shooting script, and reads the dump.
json runPlayground(const std::string& name, const std::string& seconds, bool withScript) {
  // The name gives each run its own directory. Clearing it first keeps a dump or saved data from
  // an earlier run out of this one.
  fs::path dir = fs::path(::testing::TempDir()) / ("shoot-run-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Both runs use the same seed and length, so the script is what differs between them.
  std::vector<std::string> args = {"--headless", "--scene", "Playground", "--seconds", seconds, "--seed", "5",
                                   "--data-dir", (dir / "data").string(), "--dump", (dir / "dump.json").string()};
  if (withScript) {
    args.push_back("--input");
    args.push_back(kScript.string());
  }
  auto parsed = engine::parseCommandLine(args);
  // EXPECT is used because ASSERT returns without a value and does not compile in a function that
  // returns json.
  EXPECT_FALSE(parsed.exit) << parsed.message;
  parsed.options.echoLog = false;
  EXPECT_EQ(engine::runGame(parsed.options), 0);
  std::ifstream in(dir / "dump.json");
  std::stringstream ss;
  ss << in.rdbuf();
  // Throws when the dump is absent or malformed, which ends the test as a failure.
  return json::parse(ss.str());
}

// The pointer leads into the dump, so the caller must keep that json alive; null means no object
// has this path.
const json* object(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// Takes a null object and passes the null on, so a lookup by path can be nested directly in the
// call.
const json* component(const json* o, const std::string& type) {
  if (!o) return nullptr;
  for (const json& c : (*o)["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

// Counts lines, so the script must hold one press per line. A script that cannot be opened gives
// 0, which the test rejects before running anything.
int pressesOfFire(const fs::path& script) {
  std::ifstream in(script);
  std::string line;
  int n = 0;
  while (std::getline(in, line))
    if (line.find("press Fire1") != std::string::npos) ++n;
  return n;
}

const char* kTargets[] = {"/ShootingRange/Crate1", "/ShootingRange/Crate2", "/ShootingRange/OilBarrel1",
                          "/ShootingRange/OilBarrel2"};
const char* kRifle = "/Player(Clone)/WeaponAnchor/SemiAutoRifle(Clone)";

// The level has crates of its own that break by themselves; the range's share is what the script adds to
// a run of the same length in which nobody presses anything.
TEST(ShootRun, TheScriptDestroysCratesAndBarrelsAndTheStoredAmmunitionFallsByTheShotsFired) {
  // Each press must be a shot that fires: with 6 presses, rifle and rack would both have to show
  // 24.
  const int shots = pressesOfFire(kScript);
  ASSERT_GT(shots, 0);
  json idle = runPlayground("idle", "5", false);
  for (const char* t : kTargets) EXPECT_NE(object(idle, t), nullptr) << t << " is missing without a shot";
  EXPECT_EQ(object(idle, kRifle), nullptr) << "the rack hands out nothing until its button is pressed";
  const json& before = idle["gameHandler"]["statistics"];

  json dump = runPlayground("shoot", "5", true);
  for (const char* t : kTargets) EXPECT_EQ(object(dump, t), nullptr) << t << " still stands";
  const json& stats = dump["gameHandler"]["statistics"];
  // Measured against the idle run, because the level's timed crates raise the same counter without
  // a shot.
  EXPECT_EQ(stats["cratesDestroyed"].get<int>(), before["cratesDestroyed"].get<int>() + 2);
  EXPECT_EQ(stats["oilBarrelsDestroyed"].get<int>(), before["oilBarrelsDestroyed"].get<int>() + 2);

  const json* player = component(object(dump, "/Player(Clone)"), "Hitpoints");
  ASSERT_NE(player, nullptr) << "the player survives the barrels' blast";
  EXPECT_GT((*player)["hitpoints"].get<float>(), 0);

  const json* rifle = component(object(dump, kRifle), "WeaponBullet");
  ASSERT_NE(rifle, nullptr) << "the rack handed out its rifle";
  EXPECT_EQ((*rifle)["identifier"], "semiAutoRifle");
  EXPECT_EQ((*rifle)["ammo"], 30 - shots) << "one round per press of the semi-automatic rifle";
  // The rack keeps its own count beside the rifle's, and both have to fall together.
  const json* rack = component(object(dump, "/WeaponRack"), "WeaponRack");
  ASSERT_NE(rack, nullptr);
  EXPECT_EQ((*rack)["storedAmmo"], 30 - shots) << "the saved stock went down with every shot";
}

}  // namespace
