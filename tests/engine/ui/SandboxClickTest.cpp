/*
 * Starts the built game as a separate process with a scripted click, then checks in its JSON dump
 * that both the counter and its label changed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

// Runs the game headless on the sandbox with the committed click script and reads the dump.
TEST(SandboxClick, TheScriptedClickReachesTheCounter) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("quork_sandbox_click_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path dump = dir / "d.json";
  std::string cmd = std::string("\"") + QUORK_BINARY_DIR + "/quork\" --headless --scene Sandbox --seconds 2 --input \"" +
                    QUORK_SOURCE_DIR + "/tests/data/sandbox_click.txt\" --data-dir \"" + dir.string() +
                    "\" --dump \"" + dump.string() + "\" > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dump);
  nlohmann::json d = nlohmann::json::parse(in);
  // Stays at -1 if no counter is in the dump, which differs from a counter at 0.
  int clicks = -1;
  std::string label;
  for (auto& o : d["objects"])
    for (auto& c : o["components"]) {
      // The type is tested first, since get<int>() throws on a component without clicks.
      if (c["type"] == "SandboxCounter") clicks = c["clicks"].get<int>();
      if (o["path"] == "/Canvas/Clicks" && c["type"] == "Text") label = c["text"].get<std::string>();
    }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(label, "Clicks: <color=#00ff00>1</color>");
  fs::remove_all(dir);
}
