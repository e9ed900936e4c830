#pragma once
// The command line of the game and the loop that runs it, headless or in a window.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

struct RunOptions {
  bool headless = false;
  bool windowed = false;
  bool fullscreen = false;
  std::string scene;          // empty: build index 0
  std::optional<long> frames;
  std::optional<double> seconds;
  double frameDt = 1.0 / 60.0;  // headless frame step (--fixed-dt)
  uint64_t seed = 0;
  std::string dataDir;
  std::string contentDir;
  std::string inputFile;
  std::string dumpFile;
  std::string screenshotFile;
  int width = 1280, height = 720;  // headless: the size of the frames (--size)
  std::string recordFile;  // --record: the player's input as a script, written at the end
  bool seedSet = false;    // --seed was given (it wins over a script's seed)
  bool check = false;      // --check: list every content error and stop
  bool echoLog = true;
};

struct ParseResult {
  RunOptions options;
  bool exit = false;  // --help or --version printed
  int exitCode = 0;
  std::string message;
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();
std::string defaultDataDir();

// Runs the game; returns the process exit code (0 ok, 1 runtime failure, 2 bad arguments or content).
// Errors are printed to stderr as one line.
int runGame(const RunOptions& options);

// --check: loads every scene and template of the content and prints every content error, one a line
// to `err`; returns 2 when there was any, else 0.
int checkContent(const RunOptions& options);

// One headless run of the game from its first scene to its end, in steps that a caller drives: what
// runGame does headless, opened by the constructor and closed by close() or the destructor. The
// script of options.inputFile, if any, is applied at the start of every frame, before the caller's own
// input of that frame. The constructor throws ContentError for bad content and std::runtime_error for
// an unknown scene or an unreadable script.
class Session {
 public:
  explicit Session(const RunOptions& options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Engine& engine() { return *engine_; }
  const RunOptions& options() const { return options_; }
  // One frame of options.frameDt, or of the length the script recorded for it.
  void frame();
  // The frame count a recorded script gives ("frames N"), if any.
  std::optional<long> scriptFrames() const { return scriptFrames_; }
  // Frames of options.frameDt until `seconds` of frame time have passed (at least one frame).
  void run(double seconds);
  // The --dump JSON of the moment.
  std::string dump();
  // The end of the run's frames: writes the screenshot when one was asked for. Once; close() calls it too.
  void finishRun();
  // Leaves the game as a run ends: finishRun, then pause (the save file gets what is still marked) and
  // quit, then writes the recording. Once. False when the recording could not be written.
  bool close();

 private:
  RunOptions options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<class InputScript> script_;
  std::unique_ptr<struct InputRecorder> recorder_;
  double frameLength();
  std::vector<std::pair<double, double>> frameLengths_;
  size_t nextLength_ = 0;
  double currentLength_ = 0;
  std::optional<long> scriptFrames_;
  bool finished_ = false;
  bool closed_ = false;
};

// Set by the presentation layer: opens a window and runs the loop there; returns the exit code.
using WindowLoop = std::function<int(Engine&, const RunOptions&)>;
void setWindowLoop(WindowLoop loop);
// Set by the presentation layer: false (having said why) when no window can be opened. A windowed run
// asks it before anything else starts.
void setWindowPreflight(std::function<bool()> preflight);
// Set by the presentation layer: prepares headless rendering/audio (screenshot support).
using HeadlessSetup = std::function<void(Engine&, const RunOptions&)>;
void setHeadlessSetup(HeadlessSetup setup);
// Called after the run, before the dump: writes the screenshot when asked for.
using AfterRun = std::function<void(Engine&, const RunOptions&)>;
void setAfterRun(AfterRun hook);
// Game-side start-up that must run after the project is loaded and before the first scene.
using GameSetup = std::function<void(Engine&)>;
void addGameSetup(GameSetup setup);

}  // namespace engine
