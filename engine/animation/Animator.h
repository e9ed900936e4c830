#pragma once
// Plays an animation controller on its object: parameters, the current state and its clip (sprite
// frames, child activation, property curves, events), transitions. It advances after every update
// of the frame, in scaled time or, with updateMode UnscaledTime, in real time (menus while paused).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Sprite;

// A component that shows a sprite implements this so clips can set its frame (the sprite renderer).
class AnimatedSprite {
 public:
  virtual ~AnimatedSprite() = default;
  virtual void setAnimatedSprite(const std::shared_ptr<Sprite>& sprite) = 0;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };
template <>
struct EnumNames<AnimatorUpdateMode> {
  static constexpr EnumEntry entries[] = {{"Normal", 0}, {"UnscaledTime", 1}};
};

class Animator : public Component {
  QUORK_COMPONENT(Animator)
 public:
  std::shared_ptr<AnimatorController> controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1;

  template <class D>
  static void describe(D& d) {
    d.field("controller", &Animator::controller);
    d.field("updateMode", &Animator::updateMode);
    d.field("speed", &Animator::speed);
    d.op("SetTrigger", &Animator::setTrigger);
    d.op("ResetTrigger", &Animator::resetTrigger);
    d.op("Play", &Animator::play);
  }

  // Binds a controller now: parameters to their defaults, the default state entered. A controller
  // assigned to the field directly is bound on the next frame or parameter call.
  void setController(std::shared_ptr<AnimatorController> c);

  // Parameters; an unknown name is logged once and reads false/0.
  void setBool(const std::string& name, bool value);
  void setInteger(const std::string& name, int value);
  void setFloat(const std::string& name, float value);
  void setTrigger(const std::string& name);  // stays set until a transition uses it or resetTrigger
  void resetTrigger(const std::string& name);
  bool getBool(const std::string& name) const;  // a trigger reads true while set
  int getInteger(const std::string& name) const;
  float getFloat(const std::string& name) const;
  bool hasParameter(const std::string& name) const;

  // Layer 0's current state.
  bool isInState(const std::string& state) const;
  std::string currentStateName() const;  // "" without a controller
  float stateTime() const { return stateTime_; }                    // seconds in the state
  float normalizedTime() const;                                     // state time over clip length
  // Jumps to a state at its start, now.
  void play(const std::string& state);
  // Advances by dt seconds (the frame does this; tests may call it directly).
  void advance(float dt);

  // Sets a sprite on an object without an AnimatedSprite component; return true when it was set.
  using SpriteSetter = std::function<bool(GameObject*, const std::shared_ptr<Sprite>&)>;
  static void setSpriteSetter(SpriteSetter setter);

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  Value* param(const std::string& name, AnimatorParameterType type);
  const Value* param(const std::string& name) const;
  void warnUnknown(const std::string& name) const;
  void resetParameters();
  void ensureBound();
  void enter(int state);
  bool conditionsHold(const AnimatorTransition& t) const;
  void take(const AnimatorTransition& t);
  void applyClip(float previous, float now, bool fromStart);
  GameObject* target(const std::string& path) const;

  std::map<std::string, Value> values_;
  static void resolveSprites(AnimationClip& clip);
  std::shared_ptr<AnimatorController> bound_;  // the controller the values were made for
  int state_ = -1;
  int entered_ = 0;      // counts state entries, so an event that changes the state stops the others
  int lastFrame_ = -1;   // the sprite frame last set
  bool wasDisabled_ = false;
  float stateTime_ = 0;
  mutable std::set<std::string> warned_;
};

void registerAnimationComponents();

}  // namespace engine
