#pragma once
// The follow behaviour of the main camera: every frame the camera stands just above the player, and
// shakes jitter it around that spot for a few frames.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class CameraFollow : public engine::Component {
  QUORK_COMPONENT(CameraFollow)
 public:
  // How far above the player the camera looks, in units.
  static constexpr float HEIGHT_ABOVE_TARGET = 0.6f;
  static constexpr float CAMERA_Z = -1.0f;
  static constexpr float DEFAULT_POWER_DECAY = 0.8f;

  // The object tagged "Player", taken before the first frame.
  engine::Ref<engine::GameObject> target;

  template <class D>
  static void describe(D& d) {
    d.field("target", &CameraFollow::target);
  }

  void start() override;
  // Runs with the frame updates, before timed sequences resume: a shake's offset for this frame is
  // added after the camera has been placed, and the next frame's placement wipes it again.
  void update() override;

  void shakeCamera(float power, float duration) { shakeCamera(power, duration, DEFAULT_POWER_DECAY); }
  // Moves the camera by a random offset of radius `power` once a frame while `duration` lasts; the
  // radius is multiplied by `powerDecay` after every frame. Several shakes may run at once.
  void shakeCamera(float power, float duration, float powerDecay);

 private:
  engine::Sequence shake(float power, float duration, float powerDecay);
};
