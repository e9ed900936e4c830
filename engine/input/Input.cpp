/*
 * Turns keys, pads, pointers and directly set values into named buttons and axes that game code
 * polls. Each setter writes its source and has refresh() work out the names again, so held states
 * and axes are current at once, while presses and releases gather in the next-frame sets until
 * beginFrame() publishes them. Bindings start from the project's defaults, with a saved settings
 * file laid over them. All of it sits in one static State without a lock, so calls must not
 * overlap between threads. parseScript() checks a whole text script up front, and
 * InputScript::apply() replays it through the same setters.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold for bytes above 127,
  // hence the cast.
  for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

using Pad = Input::PadState;

struct State {
  // what every name reads now
  std::map<std::string, bool> buttons;
  // Each value lies in [-1, 1]; refresh() clamps it.
  std::map<std::string, float> axes;
  std::map<std::string, bool> keys;  // lower case
  // the sources
  std::map<std::string, bool> directButtons;
  // Kept apart from axes, so that when a key or stick is let go the name falls back to the value
  // set here.
  std::map<std::string, float> directAxes;
  std::map<int, Pad> pads;
  // frames
  std::set<std::string> buttonDown, buttonUp, keyDown, keyUp;                    // this frame
  std::set<std::string> nextButtonDown, nextButtonUp, nextKeyDown, nextKeyUp;  // for the next frame
  // the axis of a name at the moment it went down: a tap shorter than a frame is let go by the frame
  std::map<std::string, float> pressAxis, nextPressAxis;
  // pointers
  struct PointerEntry {
    Pointer p;
    // Presses and lifts since the last beginFrame(), which copies them to p.down and p.up and
    // clears them.
    bool pendingDown = false, pendingUp = false;
  };
  // The live list, changed as soon as an event arrives.
  std::vector<PointerEntry> pointerEntries;
  // The copy beginFrame() takes for readers, so a pointer looks the same throughout a frame even
  // if events arrive in the middle.
  std::vector<Pointer> pointers;
  glm::vec2 mouse{0, 0};
  // bindings
  std::map<std::string, InputBinding> defaults, bindings;
  float deadZone = 0.2f;
  // While this is empty, settings are neither read nor written.
  std::string dataDir;
};
State& st() {
  static State s;
  return s;
}

// A key that was never reported counts as up.
bool anyKey(const State& s, const std::vector<std::string>& keys) {
  for (auto& k : keys) {
    auto it = s.keys.find(lower(k));
    if (it != s.keys.end() && it->second) return true;
  }
  return false;
}
bool padButtonHeld(const Pad& pad, const std::string& name) {
  std::string n = lower(name);
  // Triggers are stored as axes, so as buttons they need a threshold: 0.5 is still up, 0.51 is
  // held.
  if (n == "lefttrigger" || n == "righttrigger") {
    auto it = pad.axes.find(n);
    return it != pad.axes.end() && it->second > 0.5f;
  }
  // Pad names are stored in lower case by the setters, so any spelling in a binding matches.
  return pad.buttons.count(n) > 0;
}
bool anyPadButton(const State& s, const std::vector<std::string>& names) {
  for (auto& [id, pad] : s.pads)
    for (auto& n : names)
      if (padButtonHeld(pad, n)) return true;
  return false;
}
float applyDeadZone(float v, float dz) {
  float a = std::fabs(v);
  if (a <= dz) return 0;
  // Stretches what lies beyond the dead zone back to 0..1, so the value starts from 0 at the edge
  // instead of jumping. With a zone of 0.2, a reading of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
  float scaled = dz < 1 ? (a - dz) / (1 - dz) : 0;
  return std::copysign(std::min(scaled, 1.0f), v);
}
// The larger in size of two readings, so that one device never cancels another.
float stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// Works out every name from its sources and records the names that changed.
void refresh() {
  State& s = st();
  // The union of bound and directly set names, so a name without a binding works too, and one in
  // several sources is handled once.
  std::set<std::string> names;
  for (auto& [n, b] : s.bindings) names.insert(n);
  for (auto& [n, b] : s.directButtons) names.insert(n);
  for (auto& [n, v] : s.directAxes) names.insert(n);
  for (auto& n : names) {
    bool direct = false;
    if (auto it = s.directButtons.find(n); it != s.directButtons.end()) direct = it->second;
    float value = 0;
    if (auto it = s.directAxes.find(n); it != s.directAxes.end()) value = it->second;
    bool held = direct;
    // A button set directly also pushes the axis of the same name fully to the positive side.
    if (direct) value = stronger(value, 1.0f);
    if (auto it = s.bindings.find(n); it != s.bindings.end()) {
      const InputBinding& b = it->second;
      bool pos = anyKey(s, b.positive) || anyPadButton(s, b.padPositive);
      bool neg = anyKey(s, b.negative) || anyPadButton(s, b.padNegative);
      // Opposite directions held together cancel to 0 on the axis, yet the name still counts as
      // held below.
      value = stronger(value, float(int(pos) - int(neg)));
      held = held || pos || neg;
      for (auto& [id, pad] : s.pads)
        for (auto& axis : b.padAxes) {
          auto a = pad.axes.find(lower(axis));
          if (a == pad.axes.end()) continue;
          float v = applyDeadZone(a->second, s.deadZone);
          // On a tie the earlier source stays: a key's -1 is not replaced by a stick's full +1.
          value = stronger(value, v);
          // The threshold applies after the dead zone, so with a zone of 0.2 the stick must be
          // pushed to about 0.6.
          if (std::fabs(v) >= 0.5f) held = true;
        }
    }
    // A name seen for the first time counts as not held before, so it can go down in this very
    // call.
    bool was = s.buttons.count(n) && s.buttons[n];
    s.buttons[n] = held;
    s.axes[n] = std::clamp(value, -1.0f, 1.0f);
    // Edges add up until the next beginFrame(). A press and a release between two frames leave the
    // name in both sets, so a short tap is not lost.
    if (held && !was) {
      s.nextButtonDown.insert(n);
      s.nextPressAxis[n] = s.axes[n];
    }
    if (!held && was) s.nextButtonUp.insert(n);
  }
}

// The where text is the path to the value and opens the error message, as in
// "input.bindings.Jump.positive: expected a list of names".
std::vector<std::string> stringList(const nlohmann::json& j, const std::string& where) {
  if (!j.is_array()) throw std::runtime_error(where + ": expected a list of names");
  std::vector<std::string> out;
  for (auto& v : j) {
    if (!v.is_string()) throw std::runtime_error(where + ": expected a list of names");
    out.push_back(v.get<std::string>());
  }
  return out;
}

// Fields left out stay empty lists; an unknown field throws.
InputBinding bindingFromJson(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) throw std::runtime_error(where + ": expected an object");
  InputBinding b;
  for (auto& [k, v] : j.items()) {
    if (k == "positive") b.positive = stringList(v, where + "." + k);
    else if (k == "negative") b.negative = stringList(v, where + "." + k);
    else if (k == "padPositive") b.padPositive = stringList(v, where + "." + k);
    else if (k == "padNegative") b.padNegative = stringList(v, where + "." + k);
    else if (k == "padAxes") b.padAxes = stringList(v, where + "." + k);
    else throw std::runtime_error(where + "." + k + ": unknown field");
  }
  return b;
}

nlohmann::json bindingToJson(const InputBinding& b) {
  nlohmann::json j = nlohmann::json::object();
  auto put = [&](const char* k, const std::vector<std::string>& v) {
    // Empty lists are left out; bindingFromJson() reads a missing field as empty, so a binding
    // survives the round trip.
    if (!v.empty()) j[k] = v;
  };
  put("positive", b.positive);
  put("negative", b.negative);
  put("padPositive", b.padPositive);
  put("padNegative", b.padNegative);
  put("padAxes", b.padAxes);
  return j;
}

// Writes a temporary file beside the target and renames it over the old one, so a failed write
// leaves the previous settings whole. Returns false without a data directory or on failure.
bool writeSettings() {
  std::string path = Input::settingsPath();
  if (path.empty()) return false;
  nlohmann::json j;
  j["version"] = 1;
  j["bindings"] = nlohmann::json::object();
  for (auto& [n, b] : st().bindings) j["bindings"][n] = bindingToJson(b);
  std::error_code ec;
  // The error is not checked here, because a missing directory makes opening the file below fail.
  std::filesystem::create_directories(st().dataDir, ec);
  std::string tmp = path + ".tmp";
  {
    // The inner block closes the stream before the rename, since Windows can refuse to rename a
    // file that is open.
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(2) << "\n";
    // Pushes out buffered text first, so that a full disk, for example, shows in the check that
    // follows.
    out.flush();
    if (!out) {
      logError("cannot write the input settings '" + tmp + "'");
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The message must be built before the remove() below overwrites ec.
    logError("cannot replace the input settings '" + path + "': " + ec.message());
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}
}  // namespace

// A name nobody has bound or set reads 0.
float Input::getAxisRaw(const std::string& name) {
  auto it = st().axes.find(name);
  return it == st().axes.end() ? 0.0f : it->second;
}
bool Input::keyTappedSinceFrame(const std::string& key) {
  const State& s = st();
  std::string k = lower(key);
  auto it = s.keys.find(k);
  // Looks at the edges still waiting for the next beginFrame(): the key went down since the last
  // one and is already up again.
  return s.nextKeyDown.count(k) > 0 && (it == s.keys.end() || !it->second);
}
// In the frame of a press this gives the value recorded at that moment. If a key bound to the
// positive side is tapped between two frames, getAxisRaw() already reads 0 but this still gives 1.
float Input::getAxisAtPress(const std::string& name) {
  if (getButtonDown(name))
    if (auto it = st().pressAxis.find(name); it != st().pressAxis.end()) return it->second;
  return getAxisRaw(name);
}
bool Input::getButton(const std::string& name) {
  auto it = st().buttons.find(name);
  return it != st().buttons.end() && it->second;
}
bool Input::getButtonDown(const std::string& name) { return st().buttonDown.count(name) > 0; }
bool Input::getButtonUp(const std::string& name) { return st().buttonUp.count(name) > 0; }
// Key names ignore case, while button and axis names must match exactly.
bool Input::getKey(const std::string& key) {
  auto it = st().keys.find(lower(key));
  return it != st().keys.end() && it->second;
}
bool Input::getKeyDown(const std::string& key) { return st().keyDown.count(lower(key)) > 0; }
bool Input::getKeyUp(const std::string& key) { return st().keyUp.count(lower(key)) > 0; }

const std::map<std::string, bool>& Input::directButtons() { return st().directButtons; }
const std::map<std::string, float>& Input::directAxes() { return st().directAxes; }
const std::map<std::string, bool>& Input::keys() { return st().keys; }
const std::map<int, Input::PadState>& Input::pads() { return st().pads; }

const std::vector<std::string>& Input::padButtonNames() {
  static const std::vector<std::string> names{"A",         "B",          "X",      "Y",        "Back",
                                              "Start",     "LeftShoulder", "RightShoulder", "LeftStick",
                                              "RightStick", "DpadUp",     "DpadDown", "DpadLeft", "DpadRight"};
  return names;
}
const std::vector<std::string>& Input::padAxisNames() {
  static const std::vector<std::string> names{"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
  return names;
}
namespace {
// Finds the listed spelling whatever the case, so "dpadup" gives "DpadUp". An unknown name gives
// an empty string, which parseScript() tests for.
std::string written(const std::vector<std::string>& names, const std::string& name) {
  std::string n = lower(name);
  for (const std::string& w : names)
    if (lower(w) == n) return w;
  return {};
}
}  // namespace
std::string Input::padButtonName(const std::string& name) { return written(padButtonNames(), name); }
std::string Input::padAxisName(const std::string& name) { return written(padAxisNames(), name); }

void Input::setButton(const std::string& name, bool held) {
  st().directButtons[name] = held;
  refresh();
}
void Input::setAxis(const std::string& name, float value) {
  // NaN would pass through clamp unchanged and spread into the axis, so values that aren't finite
  // become 0.
  st().directAxes[name] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
  refresh();
}
void Input::setKey(const std::string& key, bool held) {
  std::string k = lower(key);
  // Read before the write below. Comparing with the old state means a repeated "down" for a held
  // key gives no second press.
  bool was = getKey(k);
  st().keys[k] = held;
  if (held && !was) st().nextKeyDown.insert(k);
  if (!held && was) st().nextKeyUp.insert(k);
  refresh();
}

void Input::setPadConnected(int pad, bool connected) {
  // The subscript creates an entry when there is none and leaves an existing pad as it is. Erasing
  // drops all the pad holds, and refresh() then records releases for names that nothing else keeps
  // held.
  if (connected) st().pads[pad];
  else st().pads.erase(pad);
  refresh();
}
void Input::setPadButton(int pad, const std::string& button, bool held) {
  // A pad not yet known is added here, so input from it also counts as connecting it.
  Pad& p = st().pads[pad];
  if (held) p.buttons.insert(lower(button));
  else p.buttons.erase(lower(button));
  refresh();
}
void Input::setPadAxis(int pad, const std::string& axis, float value) {
  // Stores the reading without the dead zone, which refresh() applies for bound axes.
  st().pads[pad].axes[lower(axis)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
  refresh();
}
int Input::padCount() { return int(st().pads.size()); }
float Input::padDeadZone() { return st().deadZone; }

const std::vector<Pointer>& Input::pointers() { return st().pointers; }
// The result points into the frame's list and is valid until the next beginFrame() rebuilds it. An
// unknown id gives null.
const Pointer* Input::pointer(int id) {
  for (auto& p : st().pointers)
    if (p.id == id) return &p;
  return nullptr;
}
glm::vec2 Input::mousePosition() { return st().mouse; }

void Input::pointerDown(int id, glm::vec2 position, bool touch) {
  auto& list = st().pointerEntries;
  // One entry per id: pressing again reuses the old one.
  auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.p.id == id; });
  if (it == list.end()) {
    list.push_back({});
    // push_back may move the whole list, so the iterator is taken afresh.
    it = list.end() - 1;
  }
  it->p.id = id;
  it->p.position = position;
  it->p.touch = touch;
  it->p.held = true;
  it->pendingDown = true;
  // A lift followed by a new press before the next frame shows as a press alone.
  it->pendingUp = false;
  if (!touch) {
    st().mouse = position;
    // Mouse buttons double as keys, such as "Mouse0", so bindings can name them.
    setKey("Mouse" + std::to_string(id), true);
  }
}
void Input::pointerMove(int id, glm::vec2 position) {
  for (auto& e : st().pointerEntries)
    if (e.p.id == id) e.p.position = position;
}
void Input::pointerUp(int id, glm::vec2 position) {
  for (auto& e : st().pointerEntries)
    if (e.p.id == id && e.p.held) {
      e.p.position = position;
      e.p.held = false;
      e.pendingUp = true;
    }
  auto& list = st().pointerEntries;
  // An id without an entry counts as the mouse, so its key is released as well.
  bool touch = false;
  for (auto& e : list)
    if (e.p.id == id) touch = e.p.touch;
  if (!touch) {
    st().mouse = position;
    setKey("Mouse" + std::to_string(id), false);
  }
}
// Only mouse pointers that are held follow; touches move through pointerMove().
void Input::mouseMoved(glm::vec2 position) {
  st().mouse = position;
  for (auto& e : st().pointerEntries)
    if (!e.p.touch && e.p.held) e.p.position = position;
}

// Call once per frame before game code reads input: a second call would discard the edges the
// first one published.
void Input::beginFrame() {
  State& s = st();
  s.buttonDown = std::move(s.nextButtonDown);
  s.buttonUp = std::move(s.nextButtonUp);
  s.keyDown = std::move(s.nextKeyDown);
  s.keyUp = std::move(s.nextKeyUp);
  // A moved-from set is valid but its contents are unspecified, so each is cleared before it
  // collects again.
  s.nextButtonDown.clear();
  s.nextButtonUp.clear();
  s.pressAxis.swap(s.nextPressAxis);
  s.nextPressAxis.clear();
  s.nextKeyDown.clear();
  s.nextKeyUp.clear();
  // pointers lifted last frame leave; the others take the changes since then
  auto& list = s.pointerEntries;
  // A lifted pointer stays for the one frame in which up is true, unless it was pressed again
  // since. A tap between two frames shows down and up together in one frame and is gone in the
  // next.
  list.erase(std::remove_if(list.begin(), list.end(), [](auto& e) { return e.p.up && !e.pendingDown; }), list.end());
  s.pointers.clear();
  for (auto& e : list) {
    e.p.down = e.pendingDown;
    e.p.up = e.pendingUp;
    e.pendingDown = e.pendingUp = false;
    s.pointers.push_back(e.p);
  }
}

// Bindings and the data directory go too, so configure() is needed again before bound names work.
void Input::reset() { st() = State{}; }

// Sets up the bindings from the project's JSON and then the saved file. A mistake in the project's
// part throws, while an unusable saved file is logged and leaves the defaults in force.
void Input::configure(const std::string& projectInputJson, const std::string& dataDir) {
  State& s = st();
  s.dataDir = dataDir;
  s.defaults.clear();
  s.deadZone = 0.2f;
  if (!projectInputJson.empty()) {
    // With exceptions off, broken JSON comes back as a discarded value, tested on the next line.
    nlohmann::json j = nlohmann::json::parse(projectInputJson, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw std::runtime_error("input: expected an object");
    for (auto& [k, v] : j.items()) {
      if (k == "padDeadZone") {
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() >= 1)
          throw std::runtime_error("input.padDeadZone: expected a number from 0 up to 1");
        s.deadZone = v.get<float>();
      } else if (k == "bindings") {
        if (!v.is_object()) throw std::runtime_error("input.bindings: expected {name: binding}");
        for (auto& [n, b] : v.items()) s.defaults[n] = bindingFromJson(b, "input.bindings." + n);
      } else {
        throw std::runtime_error("input." + k + ": unknown field");
      }
    }
  }
  s.bindings = s.defaults;
  std::string path = settingsPath();
  std::error_code ec;
  if (!path.empty() && std::filesystem::exists(path, ec)) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    try {
      if (j.is_discarded() || !j.is_object() || !j.contains("bindings") || !j["bindings"].is_object())
        throw std::runtime_error("not an input settings file");
      // Starting from the defaults gives names missing from the saved file their default binding,
      // for instance ones added to the game after it was saved.
      std::map<std::string, InputBinding> saved = s.defaults;
      for (auto& [n, b] : j["bindings"].items())
        if (saved.count(n)) saved[n] = bindingFromJson(b, n);  // names the game no longer has are dropped
      // Replaced only after the whole file has been read, so a bad entry halfway leaves no
      // mixture.
      s.bindings = std::move(saved);
    } catch (const std::exception& e) {
      logWarning("input settings '" + path + "' ignored: " + e.what());
    }
  }
  // Gives each bound name an entry and a value before any event arrives.
  refresh();
}

const std::map<std::string, InputBinding>& Input::bindings() { return st().bindings; }
const std::map<std::string, InputBinding>& Input::defaultBindings() { return st().defaults; }

// Replaces the whole binding of a name the game already has; others are refused. The new binding
// is in force even when false comes back because it could not be saved.
bool Input::rebind(const std::string& name, const InputBinding& binding) {
  auto it = st().bindings.find(name);
  if (it == st().bindings.end()) return false;
  it->second = binding;
  refresh();
  return writeSettings();
}

// Deletes the saved file, so the next configure() also finds the defaults. A file that isn't there
// is no error.
bool Input::resetBindings() {
  st().bindings = st().defaults;
  refresh();
  std::string path = settingsPath();
  if (path.empty()) return true;
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return !ec;
}

std::string Input::settingsPath() { return st().dataDir.empty() ? std::string() : st().dataDir + "/input.json"; }

// Reads one action per line as time, verb and arguments, with # starting a comment, for example
// "1.5 key Left down". The first bad line throws with its number, so a caller gets either the
// whole script or nothing.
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
    // Blank lines and lines with just a comment are skipped but still counted.
    if (!(ls >> t)) continue;
    auto bad = [&](const std::string& why) { throw std::runtime_error("line " + std::to_string(n) + ": " + why); };
    Action a;
    // stod reports failure through kinds of logic_error, while bad() throws a runtime_error, which
    // passes this catch and keeps its own message.
    try {
      size_t used = 0;
      a.time = std::stod(t, &used);
      // stod stops at the first character it can't use: "1.5x" uses 3 of 4, so it is refused.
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
    } else if (verb == "touch") {
      std::string x, y, state;
      if (!(ls >> a.name >> x >> y >> state) || (state != "down" && state != "up")) bad("touch needs an id, x, y and down or up");
      try {
        size_t used = 0;
        (void)std::stoi(a.name, &used);
        if (used != a.name.size()) bad("the touch id '" + a.name + "' is not a whole number");
        for (const std::string* c : {&x, &y}) {
          float v = std::stof(*c, &used);
          if (used != c->size() || !std::isfinite(v)) bad("the touch position '" + *c + "' is not a number");
        }
      } catch (const std::logic_error&) {
        bad("touch needs a whole id and numbers for x and y");
      }
      // An action has a single value field, so both coordinates and the state are packed into it,
      // separated by spaces.
      a.value = x + " " + y + " " + state;
    } else if (verb == "pad" || verb == "padaxis") {
      std::string number, name;
      if (!(ls >> number >> name >> a.value))
        bad(verb == "pad" ? "pad needs a pad number, a button and down or up" : "padaxis needs a pad number, an axis and a value");
      // from_chars reports overflow as an error and takes no leading plus sign; "-1" does parse
      // and is caught by the range test.
      auto r = std::from_chars(number.data(), number.data() + number.size(), a.pad);
      if (r.ec != std::errc() || r.ptr != number.data() + number.size() || a.pad < 0)
        bad("the pad number '" + number + "' is not a whole number from 0 up");
      auto list = [](const std::vector<std::string>& names) {
        std::string l;
        for (const std::string& n : names) l += (l.empty() ? "" : ", ") + n;
        return l;
      };
      if (verb == "pad") {
        // Stores the listed spelling, whatever case the script used.
        a.name = padButtonName(name);
        // A trigger or stick given to "pad" gets a message showing the padaxis form to use.
        if (a.name.empty() && !padAxisName(name).empty())
          bad("'" + name + "' is a pad axis: padaxis " + number + " " + padAxisName(name) + " VALUE");
        if (a.name.empty()) bad("unknown pad button '" + name + "' (" + list(padButtonNames()) + ")");
        if (a.value != "down" && a.value != "up") bad("pad needs down or up after the button, not '" + a.value + "'");
      } else {
        a.name = padAxisName(name);
        if (a.name.empty()) bad("unknown pad axis '" + name + "' (" + list(padAxisNames()) + ")");
        float v = 0;
        size_t used = 0;
        try {
          v = std::stof(a.value, &used);
        } catch (const std::logic_error&) {
          // A word read from the line has at least one character, so 0 can't equal its length and
          // the check below reports it.
          used = 0;
        }
        if (used != a.value.size() || !std::isfinite(v) || v < -1 || v > 1)
          bad("the pad axis value '" + a.value + "' is not a number from -1 to 1");
      }
    } else if (verb == "pause" || verb == "resume") {
    } else {
      bad("unknown action '" + verb + "' (press, release, axis, key, click, touch, pad, padaxis, pause, resume)");
    }
    // Each verb takes its exact arguments; a leftover word is an error.
    std::string extra;
    if (ls >> extra) bad("unexpected '" + extra + "'");
    out.push_back(a);
  }
  // The sort must be stable: actions with equal times keep their written order, so a press and
  // release at the same moment aren't swapped.
  std::stable_sort(out.begin(), out.end(), [](const Action& x, const Action& y) { return x.time < y.time; });
  return out;
}

// Runs the actions that are due and returns those the caller must still handle, such as click and
// touch. press and release are both applied and returned.
std::vector<Input::Action> InputScript::apply(Engine& engine, double now) {
  std::vector<Input::Action> rest;
  // Stops at the first later action, so the list must be in time order. The margin absorbs
  // rounding in summed steps: ten steps of 0.1 make 0.9999999999999999, which still runs an action
  // at 1.
  while (next_ < actions_.size() && actions_[next_].time <= now + 1e-9) {
    // The position moves on before the action runs and is kept between calls, so each action runs
    // once.
    const Input::Action& a = actions_[next_++];
    if (a.verb == "press" || a.verb == "release") {
      Input::setButton(a.name, a.verb == "press");
      rest.push_back(a);  // the interface presses an on-screen button of that name as well
    }
    else if (a.verb == "axis") Input::setAxis(a.name, std::stof(a.value));
    else if (a.verb == "key") Input::setKey(a.name, a.value == "down");
    else if (a.verb == "pad") Input::setPadButton(a.pad, a.name, a.value == "down");
    else if (a.verb == "padaxis") Input::setPadAxis(a.pad, a.name, std::stof(a.value));
    else if (a.verb == "pause") engine.applicationPause(true);
    else if (a.verb == "resume") engine.applicationPause(false);
    else rest.push_back(a);
  }
  return rest;
}

}  // namespace engine
