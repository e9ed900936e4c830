#pragma once
// Named buttons and axes, keys and on-screen buttons, as game code reads them each frame.
// Devices and the --input script write into the same state, so a script plays exactly like a player.
#include <map>
#include <string>
#include <vector>

namespace engine {

class Engine;

class Input {
 public:
  // Game code reads these.
  static float getAxisRaw(const std::string& name);
  static float getAxis(const std::string& name) { return getAxisRaw(name); }
  static bool getButton(const std::string& name);
  static bool getButtonDown(const std::string& name);  // pressed this frame
  static bool getButtonUp(const std::string& name);    // released this frame
  static bool getKey(const std::string& key);
  static bool getKeyDown(const std::string& key);
  static bool getKeyUp(const std::string& key);

  // Sources write these; a change shows as down/up in the frame that follows it.
  static void setButton(const std::string& name, bool held);
  static void setAxis(const std::string& name, float value);
  static void setKey(const std::string& key, bool held);
  static void beginFrame();  // moves last frame's changes out of the down/up sets
  static void reset();

  // A simple recording of what the script pressed, for the presentation layer's on-screen buttons.
  struct Action {
    double time;
    std::string verb;  // press, release, axis, key, click, pause, resume
    std::string name;
    std::string value;
  };
  // Parses a script ("T verb NAME [VALUE]" per line, '#' comments); throws std::runtime_error with
  // "line N: ..." on a bad line.
  static std::vector<Action> parseScript(const std::string& text);
};

// Plays a parsed script against the game clock: each frame, actions whose time has come are applied.
class InputScript {
 public:
  explicit InputScript(std::vector<Input::Action> actions) : actions_(std::move(actions)) {}
  // Applies due actions; returns the ones that the core cannot apply itself (click) for other layers.
  std::vector<Input::Action> apply(Engine& engine, double now);
  bool finished() const { return next_ >= actions_.size(); }

 private:
  std::vector<Input::Action> actions_;
  size_t next_ = 0;
};

}  // namespace engine
