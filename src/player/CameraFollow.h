#pragma once
// The follow behaviour of the main camera: every frame the camera stands just above the player, and
// shakes jitter it around that spot for a few frames. A level may give the camera its bounds: the
// view is then kept inside the rectangle from levelMin to levelMax, widened by VIEW_PAST_SIDES on
// either side (on an axis where the view is larger than that, it is centred on the level), so little
// past the level's edges is shown while a character standing against a side is still drawn whole.
// The same rectangle fences the characters in: before the first frame the camera puts unseen walls
// along its sides and top (see scenery/LevelEdges.h), so nobody leaves the view over the level's walls.
// A boss level may also keep its boss in view: while the living boss (the object tagged "Boss") is
// near the player, the camera glides to a spot between the two and widens the view as far as it must,
// up to a limit, so that what fires at the player is on screen when it fires.
// Other parts of the game may ask for things to be shown with the player (the arena's power-up offers):
// while any of them is there, the camera frames the player and all of them the same way, so a choice
// laid out across the arena is seen whole wherever the player stands.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class CameraFollow : public engine::Component {
  QUORK_COMPONENT(CameraFollow)
 public:
  // How far above the player the camera looks, in units.
  static constexpr float HEIGHT_ABOVE_TARGET = 0.6f;
  static constexpr float CAMERA_Z = -1.0f;
  static constexpr float DEFAULT_POWER_DECAY = 0.8f;
  // How far past the level's left and right sides the view reaches, in units: characters are kept
  // inside the rectangle, and one pressed against a side, facing it, has its body and the longest gun
  // (a rocket launcher, about one unit past the body's outline) in view.
  static constexpr float VIEW_PAST_SIDES = 1.5f;

  // The object tagged "Player", taken before the first frame.
  engine::Ref<engine::GameObject> target;
  // The level's rectangle in world units. An axis whose maximum is not above its minimum is unbounded
  // (the default: no bounds at all).
  glm::vec2 levelMin{0, 0};
  glm::vec2 levelMax{0, 0};
  bool keepBossInView = false;
  // How near (in units, on either axis) the boss must be for the view to take it in.
  float bossViewDistance = 20;
  // The widest the view may grow to hold the boss (half its height in units).
  float maxOrthographicSize = 8;
  // Room kept around the player and the boss inside the view, in units.
  static constexpr float BOSS_VIEW_MARGIN = 2.5f;
  // How fast the view glides to and from the boss framing (share of the full change per second).
  static constexpr float BOSS_VIEW_RATE = 1.5f;
  // Room kept around the things shown with the player, in units.
  static constexpr float SHOWN_MARGIN = 0.75f;

  template <class D>
  static void describe(D& d) {
    d.field("target", &CameraFollow::target);
    d.field("levelMin", &CameraFollow::levelMin);
    d.field("levelMax", &CameraFollow::levelMax);
    d.field("keepBossInView", &CameraFollow::keepBossInView);
    d.field("bossViewDistance", &CameraFollow::bossViewDistance);
    d.field("maxOrthographicSize", &CameraFollow::maxOrthographicSize);
  }

  void start() override;
  // Runs with the frame updates, before timed sequences resume: a shake's offset for this frame is
  // added after the camera has been placed, and the next frame's placement wipes it again.
  void update() override;

  void shakeCamera(float power, float duration) { shakeCamera(power, duration, DEFAULT_POWER_DECAY); }
  // Moves the camera by a random offset of radius `power` once a frame while `duration` lasts; the
  // radius is multiplied by `powerDecay` after every frame. Several shakes may run at once.
  void shakeCamera(float power, float duration, float powerDecay);

  // `centre` moved the least so that a view of half size `halfSize` around it lies inside the level's
  // bounds (widened by VIEW_PAST_SIDES across); unchanged on an unbounded axis.
  glm::vec2 keepInside(glm::vec2 centre, glm::vec2 halfSize) const;
  // How far the view has glided towards the boss framing, 0 (the player alone) to 1.
  float bossFraming() const { return bossBlend_; }
  // The objects to show with the player from now on (replacing any earlier ones); an object that is
  // gone or hidden drops out by itself, and an empty list lets the view glide back to the player.
  void showWithPlayer(const std::vector<engine::GameObject*>& objects);

 private:
  engine::Sequence shake(float power, float duration, float powerDecay);
  // Moves the camera's object to (x, y) kept inside the level, at depth z.
  void placeAt(float x, float y, float z);
  // The boss to keep in view this frame: alive and within reach of the view, else null.
  engine::GameObject* bossInReach(glm::vec2 player);
  // The spot to look at and the view's half height for the player at `player` and everything in the
  // rectangle `lo`..`hi` (kept `margin` inside the view).
  void frameBoth(glm::vec2 player, glm::vec2 lo, glm::vec2 hi, float margin, glm::vec2& centre, float& size) const;
  // The world rectangle of the shown objects still there; false when none is.
  bool shownBounds(glm::vec2& lo, glm::vec2& hi) const;

  engine::Ref<engine::GameObject> boss_;
  std::vector<engine::Ref<engine::GameObject>> shown_;
  glm::vec2 lastLo_{0, 0}, lastHi_{0, 0};  // what was framed last, kept while the view glides back
  float lastMargin_ = BOSS_VIEW_MARGIN;
  float bossBlend_ = 0;
  float baseSize_ = -1;  // the level's own view size, taken at the first frame
};
