#pragma once
// An animation controller: parameters, states with clips, transitions between states on parameter
// conditions and exit time. Content names one as "Animations/<Name>" and keeps it in
// content/Animations/<Name>.controller.json:
//
//   {"parameters": [{"name": "running", "type": "bool"}, {"name": "TriggerDeath", "type": "trigger"},
//                   {"name": "phase", "type": "int", "default": 0}, {"name": "fallHeight", "type": "float"}],
//    "defaultState": "Idle",                       // the first state when omitted
//    "states": [{"name": "Idle", "speed": 1,
//                "clip": {"loop": true, "length": 1.0,  // length defaults to the longest part
//                         "frameRate": 12, "sprites": ["Sprites/Hero/idle_0", "Sprites/Hero/idle_1"],
//                         "spriteTarget": "Body",      // child path; "" or omitted: the animator's object
//                         "activate": [{"time": 0, "target": "Muzzle", "active": false}],
//                         "properties": [{"target": "", "component": "SpriteRenderer", "field": "color",
//                                         "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 0.5, "value": [1, 0, 0, 1]}]}],
//                         "events": [{"time": 0.5, "function": "Footstep", "int": 3}]},
//                "transitions": [{"to": "Run", "conditions": [{"parameter": "running", "mode": "If"}],
//                                 "hasExitTime": false, "exitTime": 0.9}]}],
//    "anyState": [{"to": "Dead", "conditions": [{"parameter": "TriggerDeath", "mode": "If"}],
//                  "canTransitionToSelf": false}]}
//
// Condition modes: Greater, Less (against "threshold"), Equals, NotEqual (ints), If, IfNot (bools and
// triggers). An event carries at most one of "int", "float", "string" or "object" (a scene object path).
// Properties are float, bool or colour fields of a component, interpolated linearly between keys
// (bools step).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

namespace engine {

class Engine;
class Sprite;

enum class AnimatorParameterType { Bool, Int, Float, Trigger };
enum class ConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimationEvent {
  float time = 0;  // seconds into the clip
  std::string function;
  OpArg argument;  // int, float or string; objects are looked up when the event fires
  std::string objectPath;
};

struct ActivationKey {
  float time = 0;
  std::string target;  // child path
  bool active = true;
};

struct PropertyKey {
  float time = 0;
  float value[4] = {0, 0, 0, 0};
};

struct PropertyCurve {
  std::string target;  // child path
  std::string component;
  std::string field;
  FieldKind kind = FieldKind::Float;  // Float, Bool or Color, checked when applied
  std::vector<PropertyKey> keys;     // sorted by time
};

struct AnimationClip {
  float length = 0;
  bool loop = true;
  float frameRate = 12;
  std::vector<std::string> spritePaths;
  std::vector<std::shared_ptr<Sprite>> sprites;  // resolved on first use
  bool spritesResolved = false;
  std::string spriteTarget;
  std::vector<ActivationKey> activations;  // sorted by time
  std::vector<PropertyCurve> properties;
  std::vector<AnimationEvent> events;  // sorted by time
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
  std::string name;
  float speed = 1;
  AnimationClip clip;
  std::vector<AnimatorTransition> transitions;
};

class AnimatorController : public Resource {
 public:
  static constexpr const char* resourceKind = "animator";
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyState;
  int defaultState = 0;

  int findState(const std::string& name) const;
  const AnimatorParameter* findParameter(const std::string& name) const;
  // Parses a controller; throws ContentError naming `shown` and the place of the fault.
  static std::shared_ptr<AnimatorController> parse(const std::string& text, const std::string& shown);
};

// Registers the "animator" resource loader (content/<path>.controller.json).
void registerAnimatorResources();

}  // namespace engine
