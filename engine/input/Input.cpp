#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct State {
  std::map<std::string, bool> buttons, keys;
  std::map<std::string, float> axes;
  std::set<std::string> buttonDown, buttonUp, keyDown, keyUp;          // this frame
  std::set<std::string> nextButtonDown, nextButtonUp, nextKeyDown, nextKeyUp;  // for the next frame
};
State& st() {
  static State s;
  return s;
}
}  // namespace

float Input::getAxisRaw(const std::string& name) {
  auto it = st().axes.find(name);
  return it == st().axes.end() ? 0.0f : it->second;
}
bool Input::getButton(const std::string& name) {
  auto it = st().buttons.find(name);
  return it != st().buttons.end() && it->second;
}
bool Input::getButtonDown(const std::string& name) { return st().buttonDown.count(name) > 0; }
bool Input::getButtonUp(const std::string& name) { return st().buttonUp.count(name) > 0; }
bool Input::getKey(const std::string& key) {
  auto it = st().keys.find(key);
  return it != st().keys.end() && it->second;
}
bool Input::getKeyDown(const std::string& key) { return st().keyDown.count(key) > 0; }
bool Input::getKeyUp(const std::string& key) { return st().keyUp.count(key) > 0; }

void Input::setButton(const std::string& name, bool held) {
  bool was = getButton(name);
  st().buttons[name] = held;
  if (held && !was) st().nextButtonDown.insert(name);
  if (!held && was) st().nextButtonUp.insert(name);
}
void Input::setAxis(const std::string& name, float value) {
  st().axes[name] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}
void Input::setKey(const std::string& key, bool held) {
  bool was = getKey(key);
  st().keys[key] = held;
  if (held && !was) st().nextKeyDown.insert(key);
  if (!held && was) st().nextKeyUp.insert(key);
}
void Input::beginFrame() {
  State& s = st();
  s.buttonDown = std::move(s.nextButtonDown);
  s.buttonUp = std::move(s.nextButtonUp);
  s.keyDown = std::move(s.nextKeyDown);
  s.keyUp = std::move(s.nextKeyUp);
  s.nextButtonDown.clear();
  s.nextButtonUp.clear();
  s.nextKeyDown.clear();
  s.nextKeyUp.clear();
}
void Input::reset() { st() = State{}; }

std::vector<Input::Action> Input::parseScript(const std::string& text) {
  std::vector<Action> out;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    auto hash = line.find('#');
    if (hash != std::string::npos) line = line.substr(0, hash);
    std::istringstream ls(line);
    std::string t, verb;
    if (!(ls >> t)) continue;
    auto bad = [&](const std::string& why) { throw std::runtime_error("line " + std::to_string(n) + ": " + why); };
    Action a;
    try {
      size_t used = 0;
      a.time = std::stod(t, &used);
      if (used != t.size() || !std::isfinite(a.time) || a.time < 0) bad("the time '" + t + "' is not a number of seconds");
    } catch (const std::logic_error&) {
      bad("the time '" + t + "' is not a number of seconds");
    }
    if (!(ls >> verb)) bad("missing action after the time");
    a.verb = verb;
    if (verb == "press" || verb == "release" || verb == "click") {
      if (!(ls >> a.name)) bad(verb + " needs a name");
    } else if (verb == "axis") {
      if (!(ls >> a.name >> a.value)) bad("axis needs a name and a value");
      try {
        size_t used = 0;
        float v = std::stof(a.value, &used);
        if (used != a.value.size() || !std::isfinite(v)) bad("the axis value '" + a.value + "' is not a number");
      } catch (const std::logic_error&) {
        bad("the axis value '" + a.value + "' is not a number");
      }
    } else if (verb == "key") {
      if (!(ls >> a.name >> a.value) || (a.value != "down" && a.value != "up")) bad("key needs a key name and down or up");
    } else if (verb == "pause" || verb == "resume") {
    } else {
      bad("unknown action '" + verb + "' (press, release, axis, key, click, pause, resume)");
    }
    std::string extra;
    if (ls >> extra) bad("unexpected '" + extra + "'");
    out.push_back(a);
  }
  std::stable_sort(out.begin(), out.end(), [](const Action& x, const Action& y) { return x.time < y.time; });
  return out;
}

std::vector<Input::Action> InputScript::apply(Engine& engine, double now) {
  std::vector<Input::Action> rest;
  while (next_ < actions_.size() && actions_[next_].time <= now + 1e-9) {
    const Input::Action& a = actions_[next_++];
    if (a.verb == "press") Input::setButton(a.name, true);
    else if (a.verb == "release") Input::setButton(a.name, false);
    else if (a.verb == "axis") Input::setAxis(a.name, std::stof(a.value));
    else if (a.verb == "key") Input::setKey(a.name, a.value == "down");
    else if (a.verb == "pause") engine.applicationPause(true);
    else if (a.verb == "resume") engine.applicationPause(false);
    else rest.push_back(a);
  }
  return rest;
}

}  // namespace engine
