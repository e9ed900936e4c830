#pragma once
// The clocks game code reads. Inside a physics step, deltaTime is the step length and time is the
// physics clock. Nothing here reads the wall clock in headless runs: real time advances by the frame step.
#include <cstdint>

namespace engine {

struct TimeState {
  double time = 0;              // scaled time since start (the physics clock inside a step)
  double frameTime = 0;         // scaled time at the current frame
  double fixedTime = 0;         // scaled time of the last physics step
  double unscaledTime = 0;      // real time since start
  double sceneLoadTime = 0;     // scaled time when the active scene was loaded
  float deltaTime = 0;          // scaled frame step (step length inside a physics step)
  float frameDeltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 0.3333f;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static TimeState& state();
  static float deltaTime() { return state().deltaTime; }
  static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  static float time() { return float(state().time); }
  static double timeAsDouble() { return state().time; }
  static float unscaledTime() { return float(state().unscaledTime); }
  static float realtimeSinceStartup() { return float(state().unscaledTime); }
  static float fixedDeltaTime() { return state().fixedDeltaTime; }
  static void setFixedDeltaTime(float dt) { state().fixedDeltaTime = dt > 0 ? dt : state().fixedDeltaTime; }
  static float fixedTime() { return float(state().fixedTime); }
  static float timeScale() { return state().timeScale; }
  static void setTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
  static float timeSinceLevelLoad() { return float(state().time - state().sceneLoadTime); }
  static int64_t frameCount() { return state().frameCount; }
  static bool inFixedTimeStep() { return state().inFixedStep; }
};

}  // namespace engine
