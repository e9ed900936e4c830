#pragma once
// Application-wide settings the game asks of the platform: the frame rate to aim for and whether the
// screen may go to sleep. They go straight to the engine's application settings, which the window
// loop reads every frame.
#include "engine/window/Application.h"

class ApplicationSettings {
 public:
  static constexpr int SLEEP_NEVER = -1;
  static constexpr int SLEEP_SYSTEM = -2;  // the system's own screen-saver setting

  // -1: as fast as the display allows.
  static void setTargetFrameRate(int fps) { engine::Application::setTargetFrameRate(fps); }
  static int targetFrameRate() { return engine::Application::targetFrameRate(); }
  // SLEEP_NEVER keeps the screen awake; anything else leaves it to the system.
  static void setSleepTimeout(int timeout) { engine::Application::setNeverSleep(timeout == SLEEP_NEVER); }
  static int sleepTimeout() { return engine::Application::neverSleep() ? SLEEP_NEVER : SLEEP_SYSTEM; }
};
