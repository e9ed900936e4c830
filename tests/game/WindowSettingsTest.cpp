#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/runner/Runner.h"
#include "engine/window/Application.h"

namespace {

// Whether the screen could go to sleep, after each frame of the window loop.
std::vector<bool>& maySleepAfterFrame() {
  static std::vector<bool> v;
  return v;
}
bool recording = false;

}  // namespace

// The game asks for 60 frames a second and a screen that never sleeps; the window loop paces itself
// by the one and tells the system the other from the frame after it was asked.
TEST(WindowSettings, TheMenuKeepsTheScreenAwakeInAWindowAndSetsTheFrameRate) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  static bool probeAdded = false;
  if (!probeAdded) {
    probeAdded = true;
    engine::addGameSetup([](engine::Engine& e) {
      e.frameHooks().push_back({{}, [] {
                                  if (recording) maySleepAfterFrame().push_back(engine::Application::screenMaySleep());
                                }});
    });
  }
  engine::Application::setTargetFrameRate(0);
  engine::Application::setNeverSleep(false);
  std::string dir = (std::filesystem::temp_directory_path() / "quork-window-settings").string();
  std::filesystem::remove_all(dir);

  engine::RunOptions o;
  o.windowed = true;
  o.scene = "Menu";
  o.frames = 4;
  o.dataDir = dir;
  o.echoLog = false;
  maySleepAfterFrame().clear();
  recording = true;
  int code = engine::runGame(o);
  recording = false;
  ASSERT_EQ(code, 0) << "a window on the dummy video driver";
  ASSERT_EQ(maySleepAfterFrame().size(), 4u);
  EXPECT_TRUE(maySleepAfterFrame()[0]) << "before the game asked, the system's setting holds";
  EXPECT_FALSE(maySleepAfterFrame()[1]);
  EXPECT_FALSE(maySleepAfterFrame()[3]);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_TRUE(engine::Application::screenMaySleep()) << "the window is gone";

  engine::Application::setNeverSleep(false);
  std::filesystem::remove_all(dir);
}
