/*
 * Turns the JSON text of an animation controller into an AnimatorController, and finds its states
 * and parameters by name. A Parser checks values as it reads them and throws ContentError at the
 * first fault, naming a place such as states[0].clip.events[1].time, so a faulty file yields no
 * controller at all. The order in parse matters: parameters come first because conditions look
 * them up, then the state names because transitions turn them into indices, then the states, the
 * any-state transitions and the default state. The registered loader finds the file and hands its
 * text to parse.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"

namespace engine {

using json = nlohmann::json;

// The result is the same kind of index that AnimatorTransition::to and defaultState hold. It is -1
// for an unknown name, so test it before indexing states.
int AnimatorController::findState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

// Returns a pointer into the parameters vector, or nullptr for an unknown name. Adding a parameter
// can move the vector's storage, so don't keep the pointer across a push_back.
const AnimatorParameter* AnimatorController::findParameter(const std::string& name) const {
  for (auto& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}

namespace {

// Readers for one controller file, with shown put in front of each error message. The where, w, xw
// and kw arguments carry the place of the value, and callers extend them by a field name or an
// index on the way down.
struct Parser {
  std::string shown;
  // Being noreturn lets the checks below stand without an else: after a failed lookup is reported,
  // the code that follows can count on a found value.
  [[noreturn]] void fail(const std::string& where, const std::string& why) const {
    throw ContentError(shown + ": " + where + ": " + why);
  }
  // The const operator[] of the JSON library must not be given a missing key, hence the test
  // first. The reference points into j and lives only as long as j does.
  const json& need(const json& j, const char* key, const std::string& where) const {
    if (!j.contains(key)) fail(where, std::string("missing \"") + key + "\"");
    return j[key];
  }
  // Catches misspelt keys: "lop" instead of "loop" would otherwise pass unnoticed and leave the
  // default in force. It also makes sure that j is an object, so it runs before the fields are
  // read.
  void only(const json& j, std::initializer_list<const char*> keys, const std::string& where) const {
    if (!j.is_object()) fail(where, "expected an object");
    for (auto& item : j.items()) {
      const std::string& k = item.key();
      if (std::find_if(keys.begin(), keys.end(), [&](const char* s) { return k == s; }) == keys.end())
        fail(where + "." + k, "unknown field");
    }
  }
  float number(const json& v, const std::string& where) const {
    if (!v.is_number() || !std::isfinite(v.get<double>())) fail(where, "expected a number");
    return v.get<float>();
  }
  std::string string(const json& v, const std::string& where) const {
    if (!v.is_string()) fail(where, "expected a string");
    return v.get<std::string>();
  }
  bool boolean(const json& v, const std::string& where) const {
    if (!v.is_boolean()) fail(where, "expected true or false");
    return v.get<bool>();
  }
  // Hands over each element with its indexed place, such as anyState[2]. An empty list is accepted
  // here and calls nothing; callers that need an element check for that themselves.
  template <class F>
  void list(const json& j, const std::string& where, F each) const {
    if (!j.is_array()) fail(where, "expected a list");
    for (size_t i = 0; i < j.size(); ++i) each(j[i], where + "[" + std::to_string(i) + "]");
  }

  AnimatorParameter parameter(const json& j, const std::string& w) const {
    only(j, {"name", "type", "default"}, w);
    AnimatorParameter p;
    p.name = string(need(j, "name", w), w + ".name");
    std::string t = string(need(j, "type", w), w + ".type");
    if (t == "bool") p.type = AnimatorParameterType::Bool;
    else if (t == "int") p.type = AnimatorParameterType::Int;
    else if (t == "float") p.type = AnimatorParameterType::Float;
    else if (t == "trigger") p.type = AnimatorParameterType::Trigger;
    else fail(w + ".type", "expected bool, int, float or trigger");
    // The type read above decides which default field is filled, and the others keep their zero or
    // false. A trigger takes a boolean, so it can start out set.
    if (j.contains("default")) {
      const json& d = j["default"];
      switch (p.type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger: p.defaultBool = boolean(d, w + ".default"); break;
        case AnimatorParameterType::Int:
          // The test looks at how the number is written: 2 passes, while 2.0 is a floating-point
          // value to the JSON library and is refused.
          if (!d.is_number_integer()) fail(w + ".default", "expected a whole number");
          p.defaultInt = d.get<int>();
          break;
        case AnimatorParameterType::Float: p.defaultFloat = number(d, w + ".default"); break;
      }
    }
    return p;
  }

  // Checks the condition against the declared type of its parameter, so c must already hold all
  // the parameters.
  AnimatorCondition condition(const json& j, const std::string& w, const AnimatorController& c) const {
    only(j, {"parameter", "mode", "threshold"}, w);
    AnimatorCondition k;
    k.parameter = string(need(j, "parameter", w), w + ".parameter");
    const AnimatorParameter* p = c.findParameter(k.parameter);
    if (!p) fail(w + ".parameter", "unknown parameter '" + k.parameter + "'");
    std::string m = string(need(j, "mode", w), w + ".mode");
    static const std::pair<const char*, ConditionMode> modes[] = {
        {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},   {"Equals", ConditionMode::Equals},
        {"NotEqual", ConditionMode::NotEqual}, {"If", ConditionMode::If}, {"IfNot", ConditionMode::IfNot}};
    // k.mode already has the valid default If, so it can't show whether a name matched; this flag
    // does.
    bool found = false;
    for (auto& [n, v] : modes)
      if (m == n) k.mode = v, found = true;
    if (!found) fail(w + ".mode", "expected Greater, Less, Equals, NotEqual, If or IfNot");
    bool flag = p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
    bool needsFlag = k.mode == ConditionMode::If || k.mode == ConditionMode::IfNot;
    // If and IfNot go with bools and triggers, the four comparisons with numbers. So Greater on a
    // bool fails here, and so does If on an int.
    if (flag != needsFlag) fail(w + ".mode", "'" + m + "' does not apply to the parameter '" + k.parameter + "'");
    // Floats are left with Greater and Less, since an exact match on a changing float is
    // unreliable.
    if ((k.mode == ConditionMode::Equals || k.mode == ConditionMode::NotEqual) && p->type != AnimatorParameterType::Int)
      fail(w + ".mode", "'" + m + "' applies to int parameters");
    if (!needsFlag) k.threshold = number(need(j, "threshold", w), w + ".threshold");
    return k;
  }

  // Takes the list of state names because c.states is still being filled while this runs; a search
  // there would miss a target that stands later in the file.
  AnimatorTransition transition(const json& j, const std::string& w, const AnimatorController& c,
                                const std::vector<std::string>& stateNames, bool any) const {
    if (any) only(j, {"to", "conditions", "hasExitTime", "exitTime", "canTransitionToSelf"}, w);
    else only(j, {"to", "conditions", "hasExitTime", "exitTime"}, w);
    AnimatorTransition t;
    std::string to = string(need(j, "to", w), w + ".to");
    auto it = std::find(stateNames.begin(), stateNames.end(), to);
    if (it == stateNames.end()) fail(w + ".to", "unknown state '" + to + "'");
    // The position in stateNames is also the state's index in the finished controller, because
    // parse goes through the same list in the same order both times.
    t.to = int(it - stateNames.begin());
    if (j.contains("conditions"))
      list(j["conditions"], w + ".conditions", [&](const json& x, const std::string& xw) {
        t.conditions.push_back(condition(x, xw, c));
      });
    if (j.contains("hasExitTime")) t.hasExitTime = boolean(j["hasExitTime"], w + ".hasExitTime");
    if (j.contains("exitTime")) {
      t.exitTime = number(j["exitTime"], w + ".exitTime");
      // There is no upper limit: 2.5, meaning two and a half clip lengths, is accepted.
      if (t.exitTime < 0) fail(w + ".exitTime", "must not be below 0");
    }
    if (j.contains("canTransitionToSelf")) t.canTransitionToSelf = boolean(j["canTransitionToSelf"], w + ".canTransitionToSelf");
    // With neither a condition nor an exit time there would be nothing for the transition to wait
    // for.
    if (!t.hasExitTime && t.conditions.empty()) fail(w, "a transition needs conditions or an exit time");
    return t;
  }

  // Reads the parts of a clip and keeps the latest end or key time in longest, which becomes the
  // length unless the file gives one.
  AnimationClip clip(const json& j, const std::string& w) const {
    only(j, {"length", "loop", "frameRate", "sprites", "spriteTarget", "activate", "properties", "events"}, w);
    AnimationClip c;
    float longest = 0;
    if (j.contains("loop")) c.loop = boolean(j["loop"], w + ".loop");
    if (j.contains("frameRate")) {
      c.frameRate = number(j["frameRate"], w + ".frameRate");
      // Zero must be refused because the sprite count is divided by this rate below.
      if (!(c.frameRate > 0)) fail(w + ".frameRate", "must be above 0");
    }
    if (j.contains("sprites"))
      list(j["sprites"], w + ".sprites", [&](const json& x, const std::string& xw) { c.spritePaths.push_back(string(x, xw)); });
    // Each frame lasts one tick of the frame rate, so 3 sprites at 12 per second give 0.25
    // seconds. The rate has to be read before this line.
    if (!c.spritePaths.empty()) longest = float(c.spritePaths.size()) / c.frameRate;
    if (j.contains("spriteTarget")) c.spriteTarget = string(j["spriteTarget"], w + ".spriteTarget");
    // Shared by activation keys, property keys and events, so that each of them can lengthen the
    // clip.
    auto time = [&](const json& x, const std::string& xw) {
      float t = number(need(x, "time", xw), xw + ".time");
      if (t < 0) fail(xw + ".time", "must not be below 0");
      longest = std::max(longest, t);
      return t;
    };
    if (j.contains("activate"))
      list(j["activate"], w + ".activate", [&](const json& x, const std::string& xw) {
        only(x, {"time", "target", "active"}, xw);
        ActivationKey k;
        k.time = time(x, xw);
        k.target = string(need(x, "target", xw), xw + ".target");
        k.active = boolean(need(x, "active", xw), xw + ".active");
        c.activations.push_back(k);
      });
    if (j.contains("properties"))
      list(j["properties"], w + ".properties", [&](const json& x, const std::string& xw) {
        only(x, {"target", "component", "field", "keys"}, xw);
        PropertyCurve p;
        if (x.contains("target")) p.target = string(x["target"], xw + ".target");
        p.component = string(need(x, "component", xw), xw + ".component");
        p.field = string(need(x, "field", xw), xw + ".field");
        // p.kind starts as Float, so without this flag a curve of colours or bools would clash
        // with that default at its first key.
        bool first = true;
        list(need(x, "keys", xw), xw + ".keys", [&](const json& k, const std::string& kw) {
          only(k, {"time", "value"}, kw);
          PropertyKey key;
          key.time = time(k, kw);
          const json& v = need(k, "value", kw);
          // Left unset here because each branch either sets it or ends in fail, which doesn't
          // return.
          FieldKind kind;
          if (v.is_boolean()) kind = FieldKind::Bool, key.value[0] = v.get<bool>() ? 1.0f : 0.0f;
          else if (v.is_number()) kind = FieldKind::Float, key.value[0] = number(v, kw + ".value");
          else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            kind = FieldKind::Color;
            // A colour of three numbers stays opaque; a fourth number overwrites this alpha in the
            // loop.
            key.value[3] = 1;
            for (size_t i = 0; i < v.size(); ++i) key.value[i] = number(v[i], kw + ".value");
          } else fail(kw + ".value", "expected a number, true or false, or a colour [r, g, b, a]");
          if (!first && kind != p.kind) fail(kw + ".value", "keys of one property must have one kind");
          p.kind = kind;
          first = false;
          p.keys.push_back(key);
        });
        if (p.keys.empty()) fail(xw + ".keys", "expected at least one key");
        // Keys may be written in any order. The stable sort keeps keys with equal times in file
        // order.
        std::stable_sort(p.keys.begin(), p.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
        c.properties.push_back(std::move(p));
      });
    if (j.contains("events"))
      list(j["events"], w + ".events", [&](const json& x, const std::string& xw) {
        only(x, {"time", "function", "int", "float", "string", "object"}, xw);
        AnimationEvent e;
        e.time = time(x, xw);
        e.function = string(need(x, "function", xw), xw + ".function");
        // The four argument fields are read independently, so an event with both "int" and
        // "string" gets here with a count of 2 and is refused below. None at all is fine.
        int args = 0;
        if (x.contains("int")) {
          if (!x["int"].is_number_integer()) fail(xw + ".int", "expected a whole number");
          e.argument = x["int"].get<int>(), ++args;
        }
        if (x.contains("float")) e.argument = number(x["float"], xw + ".float"), ++args;
        if (x.contains("string")) e.argument = string(x["string"], xw + ".string"), ++args;
        if (x.contains("object")) e.objectPath = string(x["object"], xw + ".object"), ++args;
        if (args > 1) fail(xw, "an event carries one argument at most");
        c.events.push_back(std::move(e));
      });
    std::stable_sort(c.activations.begin(), c.activations.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(c.events.begin(), c.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    // With sprites ending at 0.25 and an event at 0.5 the length is 0.5. An explicit "length"
    // replaces that, even with a shorter one.
    c.length = longest;
    if (j.contains("length")) {
      c.length = number(j["length"], w + ".length");
      if (c.length < 0) fail(w + ".length", "must not be below 0");
    }
    return c;
  }
};

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& text, const std::string& shown) {
  Parser p{shown};
  // The false argument turns off the library's exceptions; bad text comes back as a discarded
  // value, which the next line reports as a ContentError.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) throw ContentError(shown + ": not valid JSON");
  p.only(j, {"parameters", "defaultState", "states", "anyState"}, "controller");
  auto c = std::make_shared<AnimatorController>();
  if (j.contains("parameters"))
    p.list(j["parameters"], "parameters", [&](const json& x, const std::string& w) {
      AnimatorParameter param = p.parameter(x, w);
      if (c->findParameter(param.name)) p.fail(w + ".name", "the parameter '" + param.name + "' is declared twice");
      c->parameters.push_back(param);
    });
  const json& states = p.need(j, "states", "controller");
  // The first pass collects only the names, so that a transition in the first state can point to
  // the last one. It also finds duplicates, which would make a name ambiguous.
  std::vector<std::string> names;
  p.list(states, "states", [&](const json& x, const std::string& w) {
    p.only(x, {"name", "speed", "clip", "transitions"}, w);
    std::string n = p.string(p.need(x, "name", w), w + ".name");
    if (std::find(names.begin(), names.end(), n) != names.end()) p.fail(w + ".name", "the state '" + n + "' is declared twice");
    names.push_back(n);
  });
  // Also keeps the default index 0 valid when the file names no default state.
  if (names.empty()) p.fail("states", "a controller needs at least one state");
  p.list(states, "states", [&](const json& x, const std::string& w) {
    AnimatorState s;
    // Read without checks because the first pass has already proved that the name is there and is
    // a string.
    s.name = x["name"].get<std::string>();
    if (x.contains("speed")) s.speed = p.number(x["speed"], w + ".speed");
    if (x.contains("clip")) s.clip = p.clip(x["clip"], w + ".clip");
    if (x.contains("transitions"))
      p.list(x["transitions"], w + ".transitions", [&](const json& t, const std::string& tw) {
        s.transitions.push_back(p.transition(t, tw, *c, names, false));
      });
    c->states.push_back(std::move(s));
  });
  if (j.contains("anyState"))
    p.list(j["anyState"], "anyState", [&](const json& t, const std::string& tw) {
      c->anyState.push_back(p.transition(t, tw, *c, names, true));
    });
  if (j.contains("defaultState")) {
    std::string d = p.string(j["defaultState"], "defaultState");
    c->defaultState = c->findState(d);
    // findState needs the finished list of states, which is why the default is resolved last.
    if (c->defaultState < 0) p.fail("defaultState", "unknown state '" + d + "'");
  }
  return c;
}

void registerAnimatorResources() {
  Engine::registerResourceLoader(AnimatorController::resourceKind, [](Engine& e, const std::string& path) -> std::shared_ptr<Resource> {
    // Relative to the content folder, so error messages name the file without the folder in front.
    std::string shown = path + ".controller.json";
    std::string file = e.config().contentDir + "/" + shown;
    std::error_code ec;
    // The error_code overload doesn't throw; a path that can't be examined counts as absent. An
    // absent file gives nullptr, a faulty one an exception from parse.
    if (!std::filesystem::exists(file, ec)) return nullptr;
    return AnimatorController::parse(readContentFile(file), shown);
  });
}

}  // namespace engine
