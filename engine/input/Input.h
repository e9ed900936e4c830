#pragma once
// Named buttons and axes, keys, game pads and pointers, as game code reads them each frame.
// Devices and the --input script write into the same state, so a script plays exactly like a player:
// a key pressed by the script goes through the bindings exactly as a keyboard key does.
//
// Names: every name in the bindings is both a button and an axis. The axis reads +1/-1 while a
// positive/negative key or pad button is held, the pad stick's value past the dead zone otherwise;
// a held button therefore reads exactly 1 as an axis ("Jump", "Fire1", "Fire2").
//
// Frames: a change made between frames (device events, the script) shows as held at once and as
// down/up in the frame that follows the next beginFrame(). A press and a release inside one frame
// show as both down and up in that frame.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Engine;

// What one name listens to. Key names are case-insensitive ("Space", "LeftCtrl", "A", "Escape",
// "Mouse0"); pad buttons are "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder",
// "LeftStick", "RightStick", "DpadUp", "DpadDown", "DpadLeft", "DpadRight", and the triggers
// "LeftTrigger", "RightTrigger" (pressed past half way); pad axes are "LeftX", "LeftY", "RightX",
// "RightY" (up is positive).
struct InputBinding {
  std::vector<std::string> positive, negative;        // keys
  std::vector<std::string> padPositive, padNegative;  // pad buttons
  std::vector<std::string> padAxes;                   // pad axes, past the dead zone
  bool operator==(const InputBinding&) const = default;
};

// One mouse button or touch, as the interface toolkit reads it. Positions are window pixels with the
// origin at the top left. Mouse buttons have ids 0 (primary), 1 (secondary), 2 (middle); touches
// have ids from 100 up, kept while the finger stays down. A pointer stays in the list for the frame
// in which it was lifted (up true, held false) and is gone in the frame after.
struct Pointer {
  int id = 0;
  glm::vec2 position{0, 0};
  bool down = false;  // pressed this frame
  bool held = false;  // down now
  bool up = false;    // lifted this frame
  bool touch = false;
};

class Input {
 public:
  // Game code reads these.
  static float getAxisRaw(const std::string& name);
  static float getAxis(const std::string& name) { return getAxisRaw(name); }
  static bool getButton(const std::string& name);
  static bool getButtonDown(const std::string& name);  // pressed this frame
  // For a name pressed this frame, its axis as it was when pressed (a key tapped and let go again
  // within one frame still says which way it went); otherwise the axis now.
  static float getAxisAtPress(const std::string& name);
  static bool getButtonUp(const std::string& name);    // released this frame
  static bool getKey(const std::string& key);
  static bool getKeyDown(const std::string& key);
  static bool getKeyUp(const std::string& key);
  static bool getBackKeyUp() { return getKeyUp("Escape"); }  // the back key of phones arrives as Escape
  static bool getMouseButton(int button) { return getKey("Mouse" + std::to_string(button)); }

  // Pointers (mouse buttons and touches) this frame; the mouse position is kept when no button is down.
  static const std::vector<Pointer>& pointers();
  static const Pointer* pointer(int id);  // nullptr when that pointer is not in the list
  static glm::vec2 mousePosition();

  // Sources write these; a change shows as down/up in the frame that follows it.
  // setButton/setAxis hold a name directly (the script's press/release/axis), on top of its bindings.
  static void setButton(const std::string& name, bool held);
  static void setAxis(const std::string& name, float value);
  // A keyboard key (or "Mouse0".."Mouse2"), through the bindings.
  static void setKey(const std::string& key, bool held);
  // Game pads, through the bindings; pads are numbered by the device layer.
  static void setPadConnected(int pad, bool connected);
  static void setPadButton(int pad, const std::string& button, bool held);
  static void setPadAxis(int pad, const std::string& axis, float value);  // raw -1..1 (triggers 0..1)
  static int padCount();
  static float padDeadZone();
  // Pointers from the device layer.
  static void pointerDown(int id, glm::vec2 position, bool touch = false);
  static void pointerMove(int id, glm::vec2 position);
  static void pointerUp(int id, glm::vec2 position);
  static void mouseMoved(glm::vec2 position);

  // The sources as they stand, for recording a session: buttons and axes set by name (scripts, tests)
  // and keys held or let go (by name, lower case).
  static const std::map<std::string, bool>& directButtons();
  static const std::map<std::string, float>& directAxes();
  static const std::map<std::string, bool>& keys();
  // A key pressed since the last frame began that is up again already: the coming frame sees its press.
  static bool keyTappedSinceFrame(const std::string& key);
  // The game pads as they stand, by pad number: the buttons held and the axes' raw values, names in
  // lower case.
  struct PadState {
    std::set<std::string> buttons;
    std::map<std::string, float> axes;
  };
  static const std::map<int, PadState>& pads();
  // The pad's button and axis names as written ("A", "DpadUp", "LeftX", "RightTrigger"); the triggers
  // are axes (read as buttons past half way).
  static const std::vector<std::string>& padButtonNames();
  static const std::vector<std::string>& padAxisNames();
  // The name as written for one in any case ("lefttrigger" -> "LeftTrigger"); "" for an unknown one.
  static std::string padButtonName(const std::string& name);
  static std::string padAxisName(const std::string& name);

  static void beginFrame();  // moves last frame's changes out of the down/up sets
  static void reset();       // clears all state and bindings

  // Bindings. configure() reads the defaults (the "input" section of the project as JSON text:
  // {"padDeadZone": 0.2, "bindings": {"Name": {"positive": [...], ...}}}) and then the player's
  // settings file, if any; a broken settings file is logged and the defaults are kept.
  // Throws std::runtime_error on a malformed project section.
  static void configure(const std::string& projectInputJson, const std::string& dataDir);
  static const std::map<std::string, InputBinding>& bindings();
  static const std::map<std::string, InputBinding>& defaultBindings();
  // Changes one name's binding and writes the settings file; false when the name is unknown or the
  // file cannot be written (the binding still changes for this run).
  static bool rebind(const std::string& name, const InputBinding& binding);
  // Back to the project's bindings; the settings file is removed.
  static bool resetBindings();
  static std::string settingsPath();  // "" when there is no data directory

  // A simple recording of what the script pressed, for the presentation layer's on-screen buttons.
  struct Action {
    double time;
    std::string verb;  // press, release, axis, key, click, touch, pause, resume, pad, padaxis
    std::string name;
    std::string value;
    int pad = 0;  // pad and padaxis: the pad's number
  };
  // Parses a script ("T verb NAME [VALUE]" per line, '#' comments); throws std::runtime_error with
  // "line N: ..." on a bad line. "T touch ID X Y down|up" is a finger (or the mouse, ID -1) at X, Y in
  // fractions of the screen, from its top-left corner: NAME holds the id, VALUE "X Y down|up".
  // "T pad N BUTTON down|up" and "T padaxis N AXIS VALUE" are game pad N's button and axis (-1..1): NAME
  // holds the button or axis as written, VALUE down, up or the axis value.
  static std::vector<Action> parseScript(const std::string& text);
};

// Plays a parsed script against the game clock: each frame, actions whose time has come are applied.
class InputScript {
 public:
  explicit InputScript(std::vector<Input::Action> actions) : actions_(std::move(actions)) {}
  // Applies due actions; returns the ones other layers act on: click and touch, which the core cannot
  // apply itself, and press/release, which also hold an on-screen button of that name.
  std::vector<Input::Action> apply(Engine& engine, double now);
  bool finished() const { return next_ >= actions_.size(); }

 private:
  std::vector<Input::Action> actions_;
  size_t next_ = 0;
};

}  // namespace engine
