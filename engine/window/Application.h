#pragma once
// Application-wide settings the game sets at start.
namespace engine {

class Application {
 public:
  // Frames per second the window loop aims at; 0 or less: as fast as the display allows.
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  // Keeps the screen saver away while the game runs.
  static bool neverSleep();
  static void setNeverSleep(bool on);
  // What the window loop has told the system: false while it keeps the screen awake; true without a
  // window.
  static bool screenMaySleep();
};

}  // namespace engine
