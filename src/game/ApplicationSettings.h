#pragma once
// Application-wide settings the game asks of the platform: the frame rate to aim for and whether the
// screen may go to sleep. The window layer reads them.
class ApplicationSettings {
 public:
  static constexpr int SLEEP_NEVER = -1;
  static inline int targetFrameRate = -1;  // -1: the platform's default
  static inline int sleepTimeout = 0;      // SLEEP_NEVER: the screen stays awake
};
