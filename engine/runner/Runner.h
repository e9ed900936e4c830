#pragma once
// The command line of the game and the loop that runs it, headless or in a window.
#include <functional>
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

// Set by the presentation layer: opens a window and runs the loop there; returns the exit code.
using WindowLoop = std::function<int(Engine&, const RunOptions&)>;
void setWindowLoop(WindowLoop loop);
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
