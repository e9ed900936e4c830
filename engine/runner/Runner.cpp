#include "engine/runner/Runner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiInput.h"

namespace engine {

namespace {
WindowLoop windowLoop;
HeadlessSetup headlessSetup;
AfterRun afterRun;
std::vector<GameSetup>& gameSetups() {
  static std::vector<GameSetup> v;
  return v;
}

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
      return false;
    }
  } else {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
  }
}
}  // namespace

void setWindowLoop(WindowLoop loop) { windowLoop = std::move(loop); }
void setHeadlessSetup(HeadlessSetup setup) { headlessSetup = std::move(setup); }
void setAfterRun(AfterRun hook) { afterRun = std::move(hook); }
void addGameSetup(GameSetup setup) { gameSetups().push_back(std::move(setup)); }

std::string usageText() {
  return "usage: quork [--headless] [--scene NAME] [--frames N | --seconds S] [--fixed-dt S] [--seed N]\n"
         "             [--data-dir DIR] [--content DIR] [--input FILE] [--dump FILE] [--screenshot FILE]\n"
         "             [--windowed | --fullscreen] [--help] [--version]\n"
         "       quork save list|get KEY|set KEY TYPE VALUE [--retype] [--data-dir DIR]\n";
}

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

std::string formatSeconds(double s) {
  std::ostringstream out;
  out << s;
  return out.str();
}
}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  RunOptions& o = r.options;
  auto fail = [&](const std::string& m) {
    r.exit = true;
    r.exitCode = 2;
    r.message = "quork: " + m + " (quork --help lists the options)\n";
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      double s = 0;
      // Frames longer than the game's longest frame would be cut short and the run would end early.
      if (!value(v) || !parseNumber(v, s) || s < kMinFrameDt || float(s) > TimeState{}.maximumDeltaTime)
        return fail("--fixed-dt needs a step from 0.001 to 0.3333 seconds");
      o.frameDt = s;
    } else if (a == "--seed") {
      uint64_t s = 0;
      if (!value(v) || !parseNumber(v, s)) return fail("--seed needs a whole number");
      o.seed = s;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a directory");
    } else if (a == "--content") {
      if (!value(o.contentDir) || o.contentDir.empty()) return fail("--content needs a directory");
    } else if (a == "--input") {
      if (!value(o.inputFile) || o.inputFile.empty()) return fail("--input needs a file");
    } else if (a == "--dump") {
      if (!value(o.dumpFile) || o.dumpFile.empty()) return fail("--dump needs a file");
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile) || o.screenshotFile.empty()) return fail("--screenshot needs a file");
    } else {
      return fail("unknown argument '" + a + "'");
    }
  }
  if (o.frames && o.seconds) return fail("--frames and --seconds cannot be used together");
  if (o.seconds && std::ceil(*o.seconds / o.frameDt - 1e-9) > double(kMaxFrames))
    return fail("--seconds " + formatSeconds(*o.seconds) + " at a step of " + formatSeconds(o.frameDt) + " is more than " +
                std::to_string(kMaxFrames) + " frames");
  if (o.windowed && o.fullscreen) return fail("--windowed and --fullscreen cannot be used together");
  if (o.headless && (o.windowed || o.fullscreen)) return fail("--headless cannot be used with a window mode");
  return r;
}

namespace {
std::vector<Input::Action> readScript(const std::string& file) {
  if (file.empty()) return {};
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) throw std::runtime_error("the input script '" + file + "' is a folder");
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read the input script '" + file + "'");
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read the input script '" + file + "'");
  try {
    return Input::parseScript(ss.str());
  } catch (const std::exception& e) {
    throw std::runtime_error(file + ": " + e.what());
  }
}

// Content loading and scene set-up report bad content as ContentError; a run that cannot start for
// another reason (an unknown scene, an unreadable script) is a bad argument as well.
struct BadArgument : std::runtime_error {
  using std::runtime_error::runtime_error;
};
}  // namespace

Session::Session(const RunOptions& options) : options_(options) {
  Log::setEcho(options.echoLog);
  Log::clear();  // the dump shows this run's log
  EngineConfig cfg;
  if (!options.contentDir.empty()) cfg.contentDir = options.contentDir;
  cfg.dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  cfg.legacyDataDir = cfg.dataDir + "/persistent";
  cfg.seed = options.seed;
  cfg.headless = options.headless;
  try {
    script_ = std::make_unique<InputScript>(readScript(options.inputFile));
  } catch (const std::runtime_error& e) {
    throw BadArgument(e.what());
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
  for (auto& setup : gameSetups()) setup(engine);
  if (!options.headless && !windowLoop) {
    // a build without the window layer runs headless
    logWarning("no window support in this build: running headless");
  }
  bool headless = options.headless || !windowLoop;
  if (headless && headlessSetup) headlessSetup(engine, options);
  std::string first = options.scene.empty() ? engine.project().scenes.front().name : options.scene;
  if (engine.sceneIndex(first) < 0) throw BadArgument("unknown scene '" + first + "'");
  InputScript* player = script_.get();
  engine.frameHooks().insert(engine.frameHooks().begin(), Engine::FrameHooks{[player, &engine] {
                                                                               for (auto& a : player->apply(engine, Time::state().frameTime))
                                                                                 if (a.verb == "click") UiInput::click(a.name);
                                                                                 else if (a.verb == "press" || a.verb == "release")
                                                                                   UiInput::hold(a.name, a.verb == "press");
                                                                               Input::beginFrame();
                                                                             },
                                                                             {}});
  engine.loadSceneNow(first);
}

Session::~Session() {
  try {
    close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quork: %s\n", e.what());
  }
}

void Session::frame() { engine_->frame(float(options_.frameDt)); }

void Session::run(double seconds) {
  long frames = std::max(1L, long(std::ceil(seconds / options_.frameDt - 1e-9)));
  for (long f = 0; f < frames && !engine_->quitRequested(); ++f) frame();
}

std::string Session::dump() { return dumpJson(*engine_); }

void Session::finishRun() {
  if (finished_) return;
  finished_ = true;
  if (afterRun) afterRun(*engine_, options_);
}

void Session::close() {
  if (closed_) return;
  closed_ = true;
  finishRun();
  engine_->applicationPause(true);
  engine_->quit();
}

int runGame(const RunOptions& options) {
  try {
    Session session(options);
    Engine& engine = session.engine();
    bool headless = options.headless || !windowLoop;
    int code = 0;
    if (!headless) {
      code = windowLoop(engine, options);
    } else {
      long frames = options.frames ? *options.frames
                    : options.seconds ? long(std::ceil(*options.seconds / options.frameDt - 1e-9))
                                      : 600;
      for (long f = 0; f < frames && !engine.quitRequested(); ++f) session.frame();
    }
    session.finishRun();
    std::string dump = options.dumpFile.empty() ? std::string() : session.dump();
    // leaving the game pauses it first, as a phone does, so the save file gets what is still marked
    session.close();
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
    std::fprintf(stderr, "quork: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quork: %s\n", e.what());
    return 1;
  }
}

}  // namespace engine
