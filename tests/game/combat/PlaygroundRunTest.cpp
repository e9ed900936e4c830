#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

// Runs the game headless on the Playground level and reads the dump.
namespace {

namespace fs = std::filesystem;

nlohmann::json runPlayground(const std::string& seconds) {
  fs::path dir = fs::temp_directory_path() / ("quork_playground_" + std::to_string(::getpid()) + "_" + seconds);
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path dump = dir / "d.json";
  std::string cmd = std::string("\"") + QUORK_BINARY_DIR + "/quork\" --headless --scene Playground --seconds " + seconds +
                    " --data-dir \"" + dir.string() + "\" --dump \"" + dump.string() + "\" > /dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dump);
  nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
  fs::remove_all(dir);
  return d;
}

const nlohmann::json* object(const nlohmann::json& d, const std::string& path) {
  for (auto& o : d["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

float hitpoints(const nlohmann::json& d, const std::string& path) {
  if (const nlohmann::json* o = object(d, path))
    for (auto& c : (*o)["components"])
      if (c["type"] == "Hitpoints") return c["hitpoints"].get<float>();
  return -1000;
}

TEST(PlaygroundRun, TimedCratesDieOnTimeAndTheBarbedWireHurtsAtItsInterval) {
  // The timed crates live 1.5, 2.5 and 3.5 s.
  nlohmann::json early = runPlayground("1.4");
  nlohmann::json mid = runPlayground("2");
  nlohmann::json late = runPlayground("4");
  ASSERT_FALSE(early.is_discarded() || mid.is_discarded() || late.is_discarded());

  for (const char* crate : {"/Props/TimedCrate1", "/Props/TimedCrate2", "/Props/TimedCrate3"}) {
    SCOPED_TRACE(crate);
    EXPECT_TRUE(object(early, crate));
    EXPECT_FALSE(object(late, crate));
  }
  EXPECT_FALSE(object(mid, "/Props/TimedCrate1"));
  EXPECT_TRUE(object(mid, "/Props/TimedCrate2"));
  EXPECT_TRUE(object(late, "/Props/Crate"));  // no time to live

  EXPECT_EQ(early["gameHandler"]["statistics"]["cratesDestroyed"], 0);
  EXPECT_EQ(mid["gameHandler"]["statistics"]["cratesDestroyed"], 1);
  EXPECT_EQ(late["gameHandler"]["statistics"]["cratesDestroyed"], 3);
  EXPECT_EQ(late["gameHandler"]["statistics"]["oilBarrelsDestroyed"], 0);

  // The dropped crate starts with 20 and lands in the wire after a fall: a point every half second
  // from then on, so the two seconds between the runs cost exactly four.
  float atTwo = hitpoints(mid, "/Props/DroppedCrate");
  float atFour = hitpoints(late, "/Props/DroppedCrate");
  EXPECT_LT(atTwo, 20);
  EXPECT_FLOAT_EQ(atTwo - atFour, 4);
  EXPECT_FLOAT_EQ(hitpoints(late, "/Props/Crate"), 3);  // away from the wire: untouched
  // A barrel placed with 2 hitpoints shows its damaged look once a camera sees it.
  auto spriteOf = [&](const char* path) {
    for (auto& c : (*object(early, path))["components"])
      if (c["type"] == "SpriteRenderer") return c["sprite"].get<std::string>();
    return std::string();
  };
  EXPECT_EQ(spriteOf("/Props/OilBarrel1"), "Sprites/Props/oil_barrel");
  EXPECT_EQ(spriteOf("/Props/OilBarrel2"), "Sprites/Props/oil_barrel_damaged");
  for (auto& line : late["log"]) EXPECT_EQ(line.get<std::string>().rfind("error", 0), std::string::npos) << line;
}

}  // namespace
