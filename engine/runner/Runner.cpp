/*
 * Turns command-line arguments into a game run, in a window loop registered from outside or in a
 * headless loop here, and reports the outcome as an exit code. The parsed options go either to a
 * content check or to a Session, which reads the input script, builds the engine and puts a hook
 * at the front of each frame that plays the script and then samples input for the recording. The
 * registered loops, hooks and set-ups are shared by the whole process and have to be in place
 * before the run that uses them. At the end the after-run hook comes first, then the dump is
 * taken, and only then does closing the session pause and quit the engine and write the recording.
 */
#include "engine/runner/Runner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <map>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiInput.h"

namespace engine {

namespace {
// While this is empty there is no window support: both the Session constructor and runGame then
// fall back to a headless run.
WindowLoop windowLoop;
HeadlessSetup headlessSetup;
AfterRun afterRun;
// The list is a static inside the function, so it is built on first use and addGameSetup works
// even from the initialiser of a global in another source file.
std::vector<GameSetup>& gameSetups() {
  static std::vector<GameSetup> v;
  return v;
}

// Accepts a string only if the number uses all of it, so "12x" fails. In that case an integer out
// may already hold 12, so callers must not use it after false. For an unsigned T a minus sign is
// refused rather than wrapped.
template <class T>
bool parseNumber(const std::string& s, T& out) {
  if constexpr (std::is_floating_point_v<T>) {
    try {
      size_t used = 0;
      double d = std::stod(s, &used);
      if (used != s.size() || !std::isfinite(d)) return false;
      out = T(d);
      return true;
    } catch (const std::logic_error&) {
      // std::stod throws invalid_argument for text and out_of_range for a number too large; both
      // derive from logic_error.
      return false;
    }
  } else {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
  }
}
}  // namespace

void setWindowLoop(WindowLoop loop) { windowLoop = std::move(loop); }
namespace {
// Asked by runGame before a Session exists, and only when a window is to be opened; false ends the
// run with exit code 1.
std::function<bool()> windowPreflight;
}
void setWindowPreflight(std::function<bool()> preflight) { windowPreflight = std::move(preflight); }
void setHeadlessSetup(HeadlessSetup setup) { headlessSetup = std::move(setup); }
void setAfterRun(AfterRun hook) { afterRun = std::move(hook); }
// Set-ups run in the order they were added, once for each Session, after the project is loaded and
// before the first scene.
void addGameSetup(GameSetup setup) { gameSetups().push_back(std::move(setup)); }

std::string usageText() {
  return "usage: quork [options]\n"
         "       quork save list|get KEY|set KEY TYPE VALUE [--retype] [--data-dir DIR]\n"
         "\n"
         "  --headless         run without a window or sound (for tests and scripts)\n"
         "  --scene NAME       start in scene NAME instead of the first scene of the project\n"
         "  --frames N         headless: run N frames, then quit (default 600)\n"
         "  --seconds S        headless: run S seconds of frames, then quit\n"
         "  --fixed-dt S       headless: the length of one frame, 0.001 to 0.3333 seconds (default 1/60)\n"
         "  --seed N           seed the random generator; the same seed and input repeat a run exactly\n"
         "  --data-dir DIR     keep the save file and settings in DIR (default ~/.local/share/quork)\n"
         "  --content DIR      read the project, scenes and templates from DIR\n"
         "  --input FILE       play the input script FILE (see below)\n"
         "  --record FILE      write what the player did (buttons, axes, keys, game pads, fingers, clicks,\n"
         "                     the window's focus lost and regained) as an input script to FILE, headed\n"
         "                     by the seed and the scene\n"
         "  --check            load every scene and template and list every content error, one a line\n"
         "  --dump FILE        write every object and its fields, and the log, as JSON to FILE at the end\n"
         "  --screenshot FILE  write the last frame as a PNG to FILE\n"
         "  --size WxH         headless: the size of the frames in pixels (default 1280x720); another shape\n"
         "                     than 16:9 is letterboxed\n"
         "  --windowed         open a window (the default)\n"
         "  --fullscreen       open full screen (F11 toggles)\n"
         "  --help             show this text\n"
         "  --version          show the version\n"
         "\n"
         "Input script: one action a line, T in seconds of real time since the start (it runs on while the game\n"
         "is paused); lines starting with # are comments.\n"
         "  T press NAME            hold button NAME (Jump, Fire1, Fire2, SwitchWeapon, ...; an on-screen\n"
         "                          button of that name is held by a finger too)\n"
         "  T release NAME          let go of button NAME\n"
         "  T axis NAME VALUE       set axis NAME (Horizontal, Vertical) to VALUE in -1..1\n"
         "  T key KEYNAME down|up   press or release a keyboard key\n"
         "  T click /Path/To/Button click an interface button\n"
         "  T touch ID X Y down|up  a finger (the mouse: ID -1) at X, Y in fractions of the screen from\n"
         "                          its top-left corner, put down, moved or lifted\n"
         "  T pad N BUTTON down|up  press or release BUTTON of game pad N (A, B, X, Y, Back, Start,\n"
         "                          LeftShoulder, RightShoulder, LeftStick, RightStick, DpadUp, DpadDown,\n"
         "                          DpadLeft, DpadRight)\n"
         "  T padaxis N AXIS VALUE  move AXIS of game pad N to VALUE: LeftX, LeftY, RightX, RightY in -1..1\n"
         "                          (up is positive), LeftTrigger, RightTrigger in 0..1\n"
         "  T pause | T resume      pause or resume the application (as the window losing and regaining\n"
         "                          the keyboard focus does)\n"
         "  T dt S                  frames from T on last S seconds (recorded from a window)\n"
         "  seed N, scene NAME, frames N   (before the first action, optional) how the run was\n"
         "                          recorded: used when the command line does not say\n"
         "\n"
         "Exit codes: 0 ok, 1 runtime failure, 2 bad arguments or bad content.\n";
}

// A variable that is set but empty counts as unset. With neither variable the directory is
// relative to the working directory.
std::string defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/quork";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/quork";
  return ".quork";
}

namespace {
// A headless run of more frames than this (about 46 hours of game time at 60 frames a second) is a
// mistake rather than a test.
constexpr long kMaxFrames = 10'000'000;
constexpr double kMinFrameDt = 0.001;

// A stream drops trailing zeros, so 0.5 reads "0.5" in the message, where std::to_string would
// give "0.500000".
std::string formatSeconds(double s) {
  std::ostringstream out;
  out << s;
  return out.str();
}
}  // namespace

// Expects the arguments without the program name, since the first one is already read as an
// option. Stops at the first error, or at --help or --version, so later arguments are then not
// looked at. An option given twice keeps its last value.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  RunOptions& o = r.options;
  // Returns a copy of the result, so that each error can be a single return statement.
  auto fail = [&](const std::string& m) {
    r.exit = true;
    r.exitCode = 2;
    r.message = "quork: " + m + " (quork --help lists the options)\n";
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it as an
    // option. It is taken whatever it looks like, even if it begins with dashes.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      r.exit = true;
      r.message = usageText();
      return r;
    } else if (a == "--version") {
      r.exit = true;
      r.message = std::string("quork ") + QUORK_VERSION + "\n";
      return r;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--windowed") {
      o.windowed = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--scene") {
      if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
    } else if (a == "--frames") {
      long n = 0;
      if (!value(v) || !parseNumber(v, n) || n < 0 || n > kMaxFrames)
        return fail("--frames needs a whole number of frames from 0 to " + std::to_string(kMaxFrames));
      o.frames = n;
    } else if (a == "--seconds") {
      double s = 0;
      if (!value(v) || !parseNumber(v, s) || s < 0) return fail("--seconds needs a number of seconds");
      o.seconds = s;
    } else if (a == "--fixed-dt") {
      // The upper limit is tested on the value as a float, because that is the form in which
      // Session::frame hands the length to the engine.
      double s = 0;
      // Frames longer than the game's longest frame would be cut short and the run would end early.
      if (!value(v) || !parseNumber(v, s) || s < kMinFrameDt || float(s) > TimeState{}.maximumDeltaTime)
        return fail("--fixed-dt needs a step from 0.001 to 0.3333 seconds");
      o.frameDt = s;
    } else if (a == "--seed") {
      uint64_t s = 0;
      if (!value(v) || !parseNumber(v, s)) return fail("--seed needs a whole number");
      o.seed = s;
      o.seedSet = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a directory");
    } else if (a == "--content") {
      if (!value(o.contentDir) || o.contentDir.empty()) return fail("--content needs a directory");
    } else if (a == "--input") {
      if (!value(o.inputFile) || o.inputFile.empty()) return fail("--input needs a file");
    } else if (a == "--dump") {
      if (!value(o.dumpFile) || o.dumpFile.empty()) return fail("--dump needs a file");
    } else if (a == "--record") {
      if (!value(o.recordFile) || o.recordFile.empty()) return fail("--record needs a file");
    } else if (a == "--check") {
      o.check = true;
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile) || o.screenshotFile.empty()) return fail("--screenshot needs a file");
    } else if (a == "--size") {
      long w = 0, h = 0;
      size_t x = std::string::npos;
      // Splits at the first x: "1280x720" gives 1280 and 720, while "12x7x9" fails because "7x9"
      // is not a number. The tests rely on running left to right, as x is set in the second one.
      if (!value(v) || (x = v.find('x')) == std::string::npos || !parseNumber(v.substr(0, x), w) ||
          !parseNumber(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
        return fail("--size needs a width and height from 16 to 8192 pixels, as 1280x720");
      o.width = int(w);
      o.height = int(h);
    } else {
      return fail("unknown argument '" + a + "'");
    }
  }
  // Combinations are checked after the loop so that the order of the options makes no difference.
  if (o.frames && o.seconds) return fail("--frames and --seconds cannot be used together");
  // Compared as a double, before any conversion to long, since a huge quotient would not fit. The
  // small subtraction keeps a quotient a hair above 120 from counting as 121 frames; run and
  // runGame use the same formula, so keep the three alike.
  if (o.seconds && std::ceil(*o.seconds / o.frameDt - 1e-9) > double(kMaxFrames))
    return fail("--seconds " + formatSeconds(*o.seconds) + " at a step of " + formatSeconds(o.frameDt) + " is more than " +
                std::to_string(kMaxFrames) + " frames");
  if (o.windowed && o.fullscreen) return fail("--windowed and --fullscreen cannot be used together");
  if (o.headless && (o.windowed || o.fullscreen)) return fail("--headless cannot be used with a window mode");
  return r;
}

namespace {
struct Script {
  std::vector<Input::Action> actions;
  std::optional<uint64_t> seed;  // "seed N", "scene NAME" and "frames N" lines before the first action
  std::string scene;
  std::optional<long> frames;
  std::vector<std::pair<double, double>> frameLengths;  // "T dt S" lines, in time order
};

// Takes the header and dt lines out for the Session and leaves the rest to Input::parseScript. An
// empty file name gives an empty script; other problems are thrown as runtime_error, with the file
// named.
Script readScript(const std::string& file) {
  Script script;
  if (file.empty()) return script;
  std::error_code ec;
  // On Linux a stream can open a folder and fails only when it is read, so this case gets its own
  // message first.
  if (std::filesystem::is_directory(file, ec)) throw std::runtime_error("the input script '" + file + "' is a folder");
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read the input script '" + file + "'");
  std::stringstream ss;
  ss << in.rdbuf();
  // Tests the file stream and not ss: copying an empty file sets the fail bit of ss, yet an empty
  // script is allowed.
  if (in.bad()) throw std::runtime_error("cannot read the input script '" + file + "'");
  // The header lines become comments, so that the parser's line numbers stay those of the file.
  std::string text = ss.str(), out;
  std::istringstream lines(text);
  std::string line;
  bool header = true;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Words are read from the part before any #, so a trailing comment is never taken for a value.
    // The untouched line is what goes on to the parser.
    std::istringstream ls(line.substr(0, line.find('#')));
    std::string word, arg;
    ls >> word;
    const std::string where = file + ": line " + std::to_string(number) + ": ";
    if (header && (word == "seed" || word == "scene" || word == "frames")) {
      if (!(ls >> arg)) throw std::runtime_error(where + word + " needs a value");
      if (word == "scene") {
        script.scene = arg;
      } else if (word == "frames") {
        long n = 0;
        if (!parseNumber(arg, n) || n < 0 || n > kMaxFrames) throw std::runtime_error(where + "bad frame count '" + arg + "'");
        script.frames = n;
      } else {
        uint64_t seed = 0;
        if (!parseNumber(arg, seed)) throw std::runtime_error(file + ": line " + std::to_string(number) + ": bad seed '" + arg + "'");
        script.seed = seed;
      }
      out += "#" + line + "\n";
      continue;
    }
    // Blank and comment lines leave the header open; the first other line ends it. A "seed 5"
    // after "0 press Jump" is therefore passed on to the parser like an ordinary line.
    if (!word.empty()) header = false;
    std::string verb;
    // For "2.5 dt 0.02" word is the time 2.5 and verb is dt, and the pair (2.5, 0.02) is stored. A
    // further word on the line is an error.
    if (ls >> verb && verb == "dt") {
      // the length of the frames from time T on (a recorded window session's frames vary)
      double t = 0, length = 0;
      std::string value, extra;
      if (!(ls >> value) || (ls >> extra) || !parseNumber(word, t) || t < 0 || !parseNumber(value, length) ||
          !(length > 0) || length > 10)
        throw std::runtime_error(where + "dt needs a time and a frame length in seconds");
      script.frameLengths.emplace_back(t, length);
      out += "#" + line + "\n";
      continue;
    }
    out += line + "\n";
  }
  // Stable, because lines with the same time must keep their file order: Session::frameLength
  // gives them out one a frame.
  std::stable_sort(script.frameLengths.begin(), script.frameLengths.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  try {
    script.actions = Input::parseScript(out);
  } catch (const std::exception& e) {
    throw std::runtime_error(file + ": " + e.what());
  }
  return script;
}

// Content loading and scene set-up report bad content as ContentError; a run that cannot start for
// another reason (an unknown scene, an unreadable script) is a bad argument as well.
struct BadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};
}  // namespace

// What the player did, as script lines: the input sources sampled at the start of every frame (buttons
// and axes set by name, keys, game pads), every finger and mouse event of the interface as it comes,
// the script's own clicks, and every pause and resume of the application (the window's focus lost and
// regained, the script's own pause and resume), once each. The time of each line is the frame time at
// which the original saw it, so the replay applies it at the start of the same frame: a pause between
// two frames reads the clock of the frame that follows.
struct InputRecorder {
  // The last recorded state of each name. A name seen for the first time starts as released, or at
  // 0 for an axis, so input that is never touched adds no line.
  std::map<std::string, bool> buttons, keys;
  std::map<std::string, float> axes;
  std::map<std::pair<int, std::string>, bool> padButtons;  // by pad number and button as written
  std::map<std::pair<int, std::string>, float> padAxes;
  // Grows in memory during the run; Session::close writes it to the file below the header.
  std::string lines;
  bool muted = false;  // the script's own holds and clicks put fingers down: recorded as press and click
  ScopedConnection pauses;
  long frames = 0;
  double frameStart = -1;  // when the frame before this one started
  // No frame has a length or a start of -1, so the first finished frame gets its line.
  double lastLength = -1, lastLengthAt = -1;

  // Seventeen significant digits bring back exactly the same double, so a replayed time matches
  // the recorded one. Nine digits, used by number below, do the same for a float.
  static std::string time(double now) {
    char t[32];
    std::snprintf(t, sizeof t, "%.17g", now);
    return t;
  }
  static std::string number(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.9g", v);
    return s;
  }
  // The length of the frame that has just ended, once it is known: on a change, and for every frame of
  // zero length.
  void frameEnded() {
    // Still negative before the first sample, when no frame has ended yet.
    if (frameStart < 0) return;
    double length = Time::state().unscaledDeltaTime;
    // Frames of 0.02, 0.02 and 0.05 seconds give two lines, at the starts of the first and the
    // third. The second test covers a frame that starts at the very time of the last dt line,
    // which needs a line of its own.
    if (length != lastLength || frameStart == lastLengthAt) {
      lines += time(frameStart) + " dt " + number(length) + "\n";
      lastLength = length;
      lastLengthAt = frameStart;
    }
  }
  void sample(double now) {
    // Must come before frameStart is overwritten, as the line for the ended frame carries its own
    // start time.
    frameEnded();
    frameStart = now;
    ++frames;
    const std::string t = time(now);
    for (auto& [name, held] : Input::directButtons()) {
      auto [it, added] = buttons.try_emplace(name, false);
      if (held != it->second) lines += t + (held ? " press " : " release ") + name + "\n";
      it->second = held;
    }
    for (auto& [name, value] : Input::directAxes()) {
      auto [it, added] = axes.try_emplace(name, 0.0f);
      if (value != it->second) lines += t + " axis " + name + " " + number(value) + "\n";
      it->second = value;
    }
    for (auto& [name, held] : Input::keys()) {
      auto [it, added] = keys.try_emplace(name, false);
      if (held != it->second) lines += t + " key " + name + (held ? " down\n" : " up\n");
      // a key tapped and let go again since the last frame is still a press the frame will see
      else if (!held && Input::keyTappedSinceFrame(name)) lines += t + " key " + name + " down\n" + t + " key " + name + " up\n";
      it->second = held;
    }
    // A pad that went away has let go of everything; a button or axis without a script name (none that
    // a device gives) cannot be played back and is left out.
    std::map<std::pair<int, std::string>, bool> heldNow;
    // The pads' present state is collected afresh each time and then compared with the remembered
    // one, so a vanished pad shows up simply as missing entries.
    std::map<std::pair<int, std::string>, float> axesNow;
    for (auto& [pad, state] : Input::pads()) {
      for (const std::string& b : state.buttons)
        if (std::string name = Input::padButtonName(b); !name.empty()) heldNow[{pad, name}] = true;
      for (auto& [a, value] : state.axes)
        if (std::string name = Input::padAxisName(a); !name.empty()) axesNow[{pad, name}] = value;
    }
    // Handles releases only: what was held and is no longer in heldNow. The loop after it writes
    // the presses.
    for (auto& [key, held] : padButtons)
      if (held && !heldNow.count(key)) {
        lines += t + " pad " + std::to_string(key.first) + " " + key.second + " up\n";
        held = false;
      }
    for (auto& [key, held] : heldNow) {
      auto [it, added] = padButtons.try_emplace(key, false);
      if (!it->second) lines += t + " pad " + std::to_string(key.first) + " " + key.second + " down\n";
      it->second = true;
    }
    // A known axis that is missing now counts as 0. If a pad goes away with LeftX at 0.5, one line
    // puts it back to 0, and later frames find 0 equal to 0 and write nothing.
    for (auto& [key, value] : padAxes)
      if (!axesNow.count(key)) axesNow[key] = 0.0f;
    for (auto& [key, value] : axesNow) {
      auto [it, added] = padAxes.try_emplace(key, 0.0f);
      if (value != it->second) lines += t + " padaxis " + std::to_string(key.first) + " " + key.second + " " + number(value) + "\n";
      it->second = value;
    }
  }
  void paused(bool paused) {
    lines += time(Time::state().unscaledTime) + (paused ? " pause\n" : " resume\n");
  }
  void pointer(int id, float x, float y, bool down) {
    if (muted) return;
    glm::ivec2 size = UiInput::screenSize();
    // Stored as fractions so that a replay at another size hits the same relative spot: 640 on a
    // screen 1280 wide becomes 0.5. A screen without size gives 0 instead of a division by zero.
    double fx = size.x > 0 ? double(x) / size.x : 0, fy = size.y > 0 ? double(y) / size.y : 0;
    lines += time(Time::state().unscaledTime) + " touch " + std::to_string(id) + " " + number(fx) + " " + number(fy) +
             (down ? " down\n" : " up\n");
  }
  void click(double now, const std::string& path) { lines += time(now) + " click " + path + "\n"; }
};

// The order of the steps matters: the script is read before the engine is built because it may
// supply the seed, and the first scene loads last, when input, set-ups and hooks are ready.
Session::Session(const RunOptions& options) : options_(options) {
  Log::setEcho(options.echoLog);
  Log::clear();  // the dump shows this run's log
  EngineConfig cfg;
  if (!options.contentDir.empty()) cfg.contentDir = options.contentDir;
  cfg.dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  cfg.legacyDataDir = cfg.dataDir + "/persistent";
  cfg.seed = options.seed;
  cfg.headless = options.headless;
  Script script;
  try {
    script = readScript(options.inputFile);
  } catch (const std::runtime_error& e) {
    // Rethrown as BadArgument so that runGame ends with exit code 2 and not 1.
    throw BadArgument(e.what());
  }
  // The command line wins over the script. The seed is also written back to options_, because
  // close puts options_.seed at the head of a recording.
  if (script.seed && !options.seedSet) cfg.seed = options_.seed = *script.seed;
  if (!script.scene.empty() && options.scene.empty()) options_.scene = script.scene;
  script_ = std::make_unique<InputScript>(std::move(script.actions));
  frameLengths_ = std::move(script.frameLengths);
  scriptFrames_ = script.frames;
  if (!options.recordFile.empty()) {
    recorder_ = std::make_unique<InputRecorder>();
    InputRecorder* r = recorder_.get();
    UiInput::setPointerObserver([r](int id, float x, float y, bool down) { r->pointer(id, x, y, down); });
  }

  Input::reset();
  engine_ = std::make_unique<Engine>(cfg);
  Engine& engine = *engine_;
  engine.loadProject();
  try {
    Input::configure(engine.project().rawInput, cfg.dataDir);
  } catch (const std::runtime_error& e) {
    throw ContentError(std::string("project.json: ") + e.what());
  }
  // The set-ups see a loaded project and configured input, but no scene yet.
  for (auto& setup : gameSetups()) setup(engine);
  if (!options.headless && !windowLoop) {
    // a build without the window layer runs headless
    logWarning("no window support in this build: running headless");
  }
  bool headless = options.headless || !windowLoop;
  if (headless && headlessSetup) headlessSetup(engine, options);
  // Without a scene from the command line or the script the project's first one is used, which
  // requires the project to have at least one.
  std::string first = options_.scene.empty() ? engine.project().scenes.front().name : options_.scene;
  if (engine.sceneIndex(first) < 0) throw BadArgument("unknown scene '" + first + "'");
  InputScript* player = script_.get();
  InputRecorder* recorder = recorder_.get();
  // Placed first so that scripted input is in force before the other hooks run. The hook keeps
  // plain pointers to the script and the recorder, which the Session owns, so the engine must not
  // run frames after they are gone.
  engine.frameHooks().insert(engine.frameHooks().begin(),
                             Engine::FrameHooks{[player, recorder, &engine] {
                                                  double now = Time::state().unscaledTime;
                                                  if (recorder) recorder->muted = true;
                                                  for (auto& a : player->apply(engine, now)) {
                                                    // These three verbs must also reach the interface,
                                                    // beyond what apply does with them.
                                                    if (a.verb == "click") {
                                                      UiInput::click(a.name);
                                                      if (recorder) recorder->click(now, a.name);
                                                    } else if (a.verb == "press" || a.verb == "release") {
                                                      UiInput::hold(a.name, a.verb == "press");
                                                    } else if (a.verb == "touch") {
                                                      // The value holds fractions and a state: "0.5 0.25
                                                      // down" on a 1280x720 screen becomes a press at 640,
                                                      // 180. The finger's number is in the name.
                                                      std::istringstream v(a.value);
                                                      float x = 0, y = 0;
                                                      std::string state;
                                                      v >> x >> y >> state;
                                                      glm::ivec2 size = UiInput::screenSize();
                                                      if (recorder) recorder->muted = false;  // a touch is recorded as it is
                                                      UiInput::pointer(std::stoi(a.name), x * float(size.x), y * float(size.y),
                                                                       state == "down");
                                                      if (recorder) recorder->muted = true;
                                                    }
                                                  }
                                                  if (recorder) {
                                                    recorder->muted = false;
                                                    // Sampled after the script has been applied, so its
                                                    // changes are recorded at the time of this frame.
                                                    recorder->sample(now);
                                                  }
                                                  // Comes after sample, which still asks for the keys
                                                  // tapped since the last frame.
                                                  Input::beginFrame();
                                                },
                                                {}});
  if (recorder) recorder->pauses = engine.applicationPaused().connect([recorder](bool paused) { recorder->paused(paused); });
  engine.loadSceneNow(first);
}

// An exception leaving a destructor would end the program, so a failure in close is only printed.
// After an explicit close this does nothing.
Session::~Session() {
  try {
    close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quork: %s\n", e.what());
  }
}

// Each call may use up a line, so call it exactly once a frame. With lines (0, 0.02) and (1,
// 0.05), the frames from time 0 get 0.02 and the frame at time 1 gets 0.05. The margin of 1e-9
// absorbs rounding in the summed time.
double Session::frameLength() {
  // The recorded length in force at this frame's start: lines before it set it, and of several lines
  // at exactly this time (frames of zero length) each frame takes the next.
  double now = Time::state().unscaledTime;
  while (nextLength_ < frameLengths_.size() && frameLengths_[nextLength_].first < now - 1e-9)
    currentLength_ = frameLengths_[nextLength_++].second;
  if (nextLength_ < frameLengths_.size() && frameLengths_[nextLength_].first <= now + 1e-9)
    currentLength_ = frameLengths_[nextLength_++].second;
  // Until a dt line has taken effect, the length is the one from the options.
  return currentLength_ > 0 ? currentLength_ : options_.frameDt;
}

void Session::frame() { engine_->frame(float(frameLength())); }

void Session::run(double seconds) {
  // Runs at least one frame, even for 0 seconds. The count is based on the option's frame length,
  // not on recorded lengths.
  long frames = std::max(1L, long(std::ceil(seconds / options_.frameDt - 1e-9)));
  for (long f = 0; f < frames && !engine_->quitRequested(); ++f) frame();
}

std::string Session::dump() { return dumpJson(*engine_); }

void Session::finishRun() {
  if (finished_) return;
  // Set before the hook is called, so a hook that throws is not run a second time when the session
  // closes.
  finished_ = true;
  if (afterRun) afterRun(*engine_, options_);
}

bool Session::close() {
  // A second call reports success whatever the first one returned, so the result of the first call
  // is the one to check.
  if (closed_) return true;
  closed_ = true;
  if (recorder_) {
    UiInput::setPointerObserver({});
    recorder_->pauses.disconnect();  // leaving the game is no pause of the player's
  }
  // Does nothing if runGame has already called it; it is here for a Session that is closed
  // directly.
  finishRun();
  engine_->applicationPause(true);
  engine_->quit();
  if (!recorder_) return true;
  // No further sample will come, so the length of the last frame is recorded here.
  recorder_->frameEnded();
  std::ofstream out(options_.recordFile);
  out << "# recorded by quork " << QUORK_VERSION << "; replay with quork --input " << options_.recordFile << "\n";
  // Seed, scene and frames must stand above the recorded lines, because readScript accepts them
  // only before the first action. Without a scene line a replay starts in the project's first
  // scene.
  out << "seed " << options_.seed << "\n";
  if (!options_.scene.empty()) out << "scene " << options_.scene << "\n";
  out << "frames " << recorder_->frames << "\n";
  out << recorder_->lines;
  // Flushed first so that a full disk shows up in the test below, which also catches a file that
  // could not be opened.
  out.flush();
  if (!out) {
    std::fprintf(stderr, "quork: cannot write the recording '%s'\n", options_.recordFile.c_str());
    return false;
  }
  return true;
}

// Collects errors instead of stopping at the first, except for a project that cannot be loaded.
// Returns 2 if there was an error and 0 otherwise.
int checkContent(const RunOptions& options) {
  Log::setEcho(false);
  EngineConfig cfg;
  if (!options.contentDir.empty()) cfg.contentDir = options.contentDir;
  cfg.dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  cfg.headless = true;
  int errors = 0;
  auto report = [&](const std::string& line) {
    std::fprintf(stderr, "content error: %s\n", line.c_str());
    ++errors;
  };
  Input::reset();
  Engine engine(cfg);
  try {
    engine.loadProject();
  } catch (const ContentError& e) {
    report(e.what());
    return 2;  // nothing else can be read without the project
  }
  // Every scene of the project, without running it, then every template file.
  for (const SceneEntry& entry : engine.project().scenes)
    for (const std::string& line : checkSceneFile(engine, entry.file)) report(line);
  std::error_code ec;
  std::filesystem::path templates = std::filesystem::path(cfg.contentDir) / "templates";
  std::vector<std::string> paths;
  // With the error code a missing templates folder ends the loop at once, giving zero templates
  // and no error.
  for (auto it = std::filesystem::recursive_directory_iterator(templates, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    // Turns a file into the name used for a template: templates/enemies/bat.json becomes
    // "enemies/bat", with forward slashes on every platform.
    std::string rel = std::filesystem::relative(it->path(), templates).replace_extension().generic_string();
    paths.push_back(rel);
  }
  // A directory is listed in no fixed order; sorting gives the same report on every run.
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths)
    for (const std::string& line : checkTemplateFile(engine, path)) report(line);
  engine.quit();
  if (errors == 0) std::printf("content: %zu scenes and %zu templates, no errors\n", engine.project().scenes.size(), paths.size());
  return errors ? 2 : 0;
}

// Nothing derived from std::exception leaves this function once the session is being built: bad
// content and bad arguments return 2, other failures 1.
int runGame(const RunOptions& options) {
  if (options.check) return checkContent(options);
  if (!options.headless && windowLoop && windowPreflight && !windowPreflight()) return 1;
  try {
    Session session(options);
    Engine& engine = session.engine();
    bool headless = options.headless || !windowLoop;
    int code = 0;
    if (!headless) {
      code = windowLoop(engine, options);
    } else {
      // The first source present decides: --frames, --seconds, the script's own count, then 600.
      // For example, 2 seconds at 1/60 is 120 frames. A quit request can end the loop sooner.
      long frames = options.frames ? *options.frames
                    : options.seconds ? long(std::ceil(*options.seconds / options.frameDt - 1e-9))
                    : session.scriptFrames() ? *session.scriptFrames()
                                      : 600;
      for (long f = 0; f < frames && !engine.quitRequested(); ++f) session.frame();
    }
    // Run before the dump so that the dump shows what the after-run hook did.
    session.finishRun();
    // Taken as text while the engine is still running, because close quits it; the file itself is
    // written afterwards, even if the recording failed.
    std::string dump = options.dumpFile.empty() ? std::string() : session.dump();
    // leaving the game pauses it first, as a phone does, so the save file gets what is still marked
    if (!session.close()) code = 1;
    if (!options.dumpFile.empty()) {
      std::ofstream out(options.dumpFile);
      out << dump << "\n";
      if (!out) {
        std::fprintf(stderr, "quork: cannot write the dump '%s'\n", options.dumpFile.c_str());
        return 1;
      }
    }
    return code;
  } catch (const ContentError& e) {
    std::fprintf(stderr, "content error: %s\n", e.what());
    return 2;
  } catch (const BadArgument& e) {
    // This handler has to stand before the general one, which would also match BadArgument and
    // return 1.
    std::fprintf(stderr, "quork: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quork: %s\n", e.what());
    return 1;
  }
}

}  // namespace engine
