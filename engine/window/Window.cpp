// The window loop: an SDL2 window, one engine frame per displayed frame (physics inside it at its
// fixed step; bodies are shown blended between their last two steps, so motion stays smooth when the
// display rate is not a multiple of the physics rate), paced to the target frame rate.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <thread>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/runner/Runner.h"
#include "engine/window/Application.h"
#include "engine/window/FramePacer.h"
#include "engine/window/WindowEvents.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/UiInput.h"

namespace engine {

namespace {
// Read again after each frame, so a new rate set in mid-run takes effect at the next wait.
int targetFps = 60;
bool neverSleepOn = false;
// The map is built on first use, so a listener can be added before this file's other globals
// exist. Its order by id makes dispatch follow the order of registration.
std::map<int, window::EventListener>& listeners() {
  static std::map<int, window::EventListener> m;
  return m;
}
int nextListener = 0;
// Until the first frame sets a mapping, window points pass through windowToScreen unchanged.
float mapScale = 1;
glm::vec2 mapOrigin{0};
// Lives from headlessSetup to afterRun, which takes it over. It stays null in a windowed run.
std::unique_ptr<RenderSystem> headlessSystem;

// The name is only as fine as one second, so later shots in the same second get a number:
// screenshot-...-120000.png, then -2, then -3. Passing an error code keeps create_directories from
// throwing when the folder cannot be made.
std::string screenshotName(const RunOptions& o) {
  std::time_t t = std::time(nullptr);
  char buf[64];
  std::strftime(buf, sizeof buf, "screenshot-%Y%m%d-%H%M%S", std::localtime(&t));
  std::filesystem::path dir = std::filesystem::path(o.dataDir.empty() ? defaultDataDir() : o.dataDir) / "screenshots";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::filesystem::path p = dir / (std::string(buf) + ".png");
  for (int i = 2; std::filesystem::exists(p); ++i) p = dir / (std::string(buf) + "-" + std::to_string(i) + ".png");
  return p.string();
}

// Whether a window can be opened at all; says why not on stderr. Runs before anything else of the game
// starts, so that the reason is the first thing the player reads.
bool windowPreflight() {
  const char* noDisplay = "quork: no display to open a window on (%s); run ./play --headless (or quork --headless) to play without one\n";
  // A variable set to nothing counts as unset.
  auto unset = [](const char* v) { return !std::getenv(v) || !*std::getenv(v); };
  // A named SDL driver passes without any display variable, since the offscreen and dummy drivers
  // need none.
  if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, noDisplay, "neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
  }
  // On success video stays initialised, ready for the window to be created.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, noDisplay, SDL_GetError());
    return false;
  }
  // SDL falls back to its invisible drivers when there is no display; only take them when asked for
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // With SDL_VIDEODRIVER unset, landing on "offscreen" means there is no real display and the run
  // is refused. With SDL_VIDEODRIVER=offscreen the same driver is accepted.
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::fprintf(stderr, noDisplay, ("only the " + driver + " video driver is available").c_str());
    return false;
  }
  return true;
}

int windowLoop(Engine& engine, const RunOptions& o) {
  if (!windowPreflight()) return 1;
  // Keys, pads and pointers reach the input layer; mouse buttons and fingers also reach the interface.
  initSdlInput();
  // Each event goes to the input layer first. Only the left button, mouse motion and fingers go on
  // to the interface, after conversion to its pixels.
  int inputListener = window::addEventListener([](const SDL_Event& e) {
    handleSdlEvent(e);
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also reports touches as mouse events under this id. They are dropped here because
        // the finger cases below already deliver them, and one tap would otherwise press twice.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          glm::vec2 p = window::windowToScreen({float(e.button.x), float(e.button.y)});
          UiInput::mouse(p.x, p.y, e.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          glm::vec2 p = window::windowToScreen({float(e.motion.x), float(e.motion.y)});
          // Motion carries the held state of the left button. Passing false during a drag would
          // read as a release.
          UiInput::mouse(p.x, p.y, (e.motion.state & SDL_BUTTON_LMASK) != 0);
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int w = 1, h = 1;
        // Touch positions come as fractions of the window, so they are first scaled to window
        // points: 0.5 across a 1280 wide window is 640.
        if (SDL_Window* focus = SDL_GetMouseFocus()) SDL_GetWindowSize(focus, &w, &h);
        glm::vec2 p = window::windowToScreen({e.tfinger.x * float(w), e.tfinger.y * float(h)});
        // The remainder makes SDL's 64-bit id fit an int, and the offset keeps ids from 0 up clear
        // of mouseId (-1): finger 7 becomes 107.
        UiInput::pointer(int(e.tfinger.fingerId % 100000) + 100, p.x, p.y, e.type != SDL_FINGERUP);
        break;
      }
      default:
        break;
    }
  });
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (o.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_Window* win = SDL_CreateWindow("Quork", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, flags);
  if (!win) {
    std::fprintf(stderr, "quork: cannot open a window (%s); run with --headless to play without one\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  int code = 0;
  {
    // The enclosing block ends the render system's life before the window it draws to is
    // destroyed.
    RenderSystem rs(engine, SdlBackend::forWindow(win, true));
    rs.install(false);
    engine.physics().setInterpolation(true);
    using clock = std::chrono::steady_clock;
    auto start = clock::now(), last = start;
    FramePacer pacer(start);
    // SDL keeps the screen awake while video runs; the game's setting decides, and may change at any frame.
    auto followSleepSetting = [] {
      // Runs every frame, so SDL is only called when its state differs from the setting.
      if (bool allowSleep = !neverSleepOn; bool(SDL_IsScreenSaverEnabled()) != allowSleep) {
        if (allowSleep) SDL_EnableScreenSaver();
        else SDL_DisableScreenSaver();
      }
    };
    followSleepSetting();
    bool focused = true;
    long frames = 0;
    bool running = true;
    while (running && !engine.quitRequested()) {
      // Both limits are optional and tested before a frame starts, so a limit of 0 frames runs
      // none. The time limit counts real time, waits included.
      if (o.frames && frames >= *o.frames) break;
      if (o.seconds && std::chrono::duration<double>(clock::now() - start).count() >= *o.seconds) break;
      bool shot = false;
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) running = false;
        if (ev.type == SDL_WINDOWEVENT) {
          if (ev.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
          // The flag lets through only real changes of focus, so pause and resume reach the engine
          // in strict alternation.
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && focused) {
            focused = false;
            engine.applicationPause(true);
          }
          if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused) {
            focused = true;
            engine.applicationPause(false);
          }
        }
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
          if (ev.key.keysym.sym == SDLK_F11) {
            bool fs = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(win, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          }
          // Only noted here, because the picture to save is not drawn until after the engine's
          // frame.
          if (ev.key.keysym.sym == SDLK_F12) shot = true;
        }
        window::dispatchEvent(ev);
      }
      if (!running) break;
      auto now = clock::now();
      // The first frame has no predecessor to measure from and takes 1/60 s. Later ones take the
      // time between the starts of two frames, which includes the pacing wait.
      double dt = frames == 0 ? 1.0 / 60.0 : std::chrono::duration<double>(now - last).count();
      last = now;
      // The floor of 0.1 ms keeps the step above zero even if two clock readings coincide.
      engine.frame(float(std::max(dt, 1e-4)));
      ++frames;
      // the mapping from window points to the view, for pointer input
      int ww = 1, wh = 1;
      SDL_GetWindowSize(win, &ww, &wh);
      glm::ivec2 px = rs.backend().outputSize();
      RenderSystem::Viewport vp = rs.viewport();
      // On a high-density display the output has more pixels than the window has points: 2560
      // pixels over 1280 points give a scale of 2. The test on ww avoids a division by zero.
      // Events polled before the next frame use this mapping, so it follows a resize one frame
      // later.
      window::setWindowMapping(ww > 0 ? float(px.x) / float(ww) : 1.0f, {float(vp.x), float(vp.y)});
      rs.draw();
      // Saved between draw and present, since the back buffer's content is not guaranteed once it
      // has been presented.
      if (shot) {
        std::string file = screenshotName(o);
        if (rs.saveScreenshot(file)) log("screenshot saved to " + file);
      }
      rs.present();
      followSleepSetting();
      auto after = clock::now();
      // The pacer returns the time it was given when no wait is due, so the loop sleeps only for a
      // later moment.
      if (auto until = pacer.afterFrame(after, targetFps); until > after) std::this_thread::sleep_until(until);
    }
    if (!o.screenshotFile.empty()) {
      rs.draw();  // the last frame again, read back before any present
      if (!rs.saveScreenshot(o.screenshotFile)) {
        std::fprintf(stderr, "quork: cannot write the screenshot '%s'\n", o.screenshotFile.c_str());
        code = 1;
      }
    }
    engine.physics().setInterpolation(false);  // what comes after the window (the dump) sees exact poses
  }
  SDL_DestroyWindow(win);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Left in place, the listener would handle each event a second time if the loop were run again.
  window::removeEventListener(inputListener);
  return code;
}

// Without a screenshot to write nothing needs painting, so the null backend serves. A requested
// screenshot needs real pixels and gets an offscreen SDL backend of the same size. Any earlier
// render system is destroyed before the new one is installed.
void headlessSetup(Engine& engine, const RunOptions& o) {
  headlessSystem.reset();
  std::unique_ptr<RenderBackend> backend;
  if (o.screenshotFile.empty()) backend = std::make_unique<NullBackend>(o.width, o.height);
  else backend = SdlBackend::offscreen(o.width, o.height);
  headlessSystem = std::make_unique<RenderSystem>(engine, std::move(backend));
  headlessSystem->install(false);
}

// Moving the system into a local destroys it on every way out, the exception included, while the
// engine still exists. A failed write throws here, whereas the window loop reports it through its
// exit code.
void afterRun(Engine& engine, const RunOptions& o) {
  std::unique_ptr<RenderSystem> rs = std::move(headlessSystem);
  if (!rs || o.screenshotFile.empty()) return;
  rs->draw();
  if (!rs->saveScreenshot(o.screenshotFile)) throw std::runtime_error("cannot write the screenshot '" + o.screenshotFile + "'");
}
}  // namespace

int Application::targetFrameRate() { return targetFps; }
void Application::setTargetFrameRate(int fps) { targetFps = fps; }
bool Application::neverSleep() { return neverSleepOn; }
void Application::setNeverSleep(bool on) { neverSleepOn = on; }
// SDL is asked about the screen saver only once video is initialised.
bool Application::screenMaySleep() { return SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_IsScreenSaverEnabled(); }

namespace window {
int addEventListener(EventListener l) {
  int id = ++nextListener;
  listeners()[id] = std::move(l);
  return id;
}
void removeEventListener(int id) { listeners().erase(id); }
// Listeners are called from a copy, so one may add or remove listeners while handling an event
// without upsetting the iteration. A listener removed meanwhile still gets this event, and one
// added gets the next.
void dispatchEvent(const SDL_Event& e) {
  std::vector<EventListener> copy;
  for (auto& [id, l] : listeners()) copy.push_back(l);
  for (auto& l : copy) l(e);
}
// Scale first, then shift, because the origin is in drawable pixels. With scale 2 and origin (0,
// 60), the point (100, 80) becomes (200, 100).
glm::vec2 windowToScreen(glm::vec2 p) { return p * mapScale - mapOrigin; }
void setWindowMapping(float pixelsPerPoint, glm::vec2 origin) {
  mapScale = pixelsPerPoint;
  mapOrigin = origin;
}
}  // namespace window

// Hands the runner its window and headless functions, which are private to this file and reachable
// only through these hooks.
void installPresentation() {
  setWindowLoop(windowLoop);
  setWindowPreflight(windowPreflight);
  setHeadlessSetup(headlessSetup);
  setAfterRun(afterRun);
}

}  // namespace engine
