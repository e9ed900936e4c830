#pragma once
// Scenario runs: the real project, scenes and templates of content/, opened as `quork --headless --scene
// NAME` opens them (same start-up, same long-lived objects, the null render and audio back ends that a
// headless run has) and driven only by what a player can do: named buttons and axes, keys, on-screen
// buttons and clicks. A test then reads what a player would see: hitpoints, deaths, positions, what
// plays and what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "combat/Hitpoints.h"
#include "engine/ui/Canvas.h"
#include "engine/physics/Collider2D.h"
#include "player/ZRCharacterMovement.h"
#include "combat/Death.h"
#include "combat/Weapon.h"
#include "enemies/BossHPBar.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "game/ZRGameHandler.h"
#include "enemies/Ai.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/runner/Runner.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiInput.h"
#include "game/LevelHandler.h"
#include "game/LevelInfo.h"
#include "paths/PathToLevels.h"
#include "player/ZRCharacterController.h"
#include "player/ZRInput.h"

class Scenario : public ::testing::Test {
 protected:
  void TearDown() override {
    session.reset();
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
  }

  // Opens `scene` with a fresh data directory (or the one of an earlier open in this test when `keepData`),
  // the given seed and, optionally, an input script of tests/data/.
  void open(const std::string& scene, uint64_t seed = 1, const std::string& script = "", bool keepData = false) {
    session.reset();
    // each open is a fresh start of the game: process-wide game state from an earlier run goes
    ZRInput::resetInstance();
    ZRInput::enabled = true;
    WorldmapScrollData::firstCompletedLevelID = -1;
    if (!keepData || dataDir.empty()) {
      std::string tmpl = (std::filesystem::temp_directory_path() / "quork-scenario-XXXXXX").string();
      std::vector<char> buf(tmpl.begin(), tmpl.end());
      buf.push_back('\0');
      ASSERT_NE(mkdtemp(buf.data()), nullptr);
      dataDir = buf.data();
    }
    engine::RunOptions o;
    o.headless = true;
    o.scene = scene;
    o.seed = seed;
    o.dataDir = dataDir;
    o.echoLog = false;
    if (!script.empty()) o.inputFile = (std::filesystem::path(QUORK_SOURCE_DIR) / "tests" / "data" / script).string();
    session = std::make_unique<engine::Session>(o);
  }

  engine::Engine& eng() { return session->engine(); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) session->frame();
  }
  void run(double seconds) { session->run(seconds); }
  // Runs until `done` holds or `seconds` have passed; true when it held.
  template <class F>
  bool runUntil(double seconds, F done) {
    long n = long(seconds * 60 + 0.5);
    for (long i = 0; i < n; ++i) {
      if (done()) return true;
      session->frame();
    }
    return done();
  }
  double now() const { return engine::Time::state().frameTime; }

  // --- input, as the --input script gives it ---
  // A named button ("Jump", "Fire1", "Fire2", "SwitchWeapon", "WeaponRack") held down or let go; an
  // on-screen button object of that name is held by a finger as well.
  void hold(const std::string& button, bool down = true) {
    engine::Input::setButton(button, down);
    engine::UiInput::hold(button, down);
  }
  void release(const std::string& button) { hold(button, false); }
  // "Horizontal": -1 full left .. 1 full right.
  void axis(const std::string& name, float value) { engine::Input::setAxis(name, value); }
  void key(const std::string& name, bool down) { engine::Input::setKey(name, down); }
  bool click(const std::string& path) { return engine::UiInput::click(path); }
  // Press and release over `seconds`.
  void tap(const std::string& button, double seconds = 0.1) {
    hold(button);
    run(seconds);
    release(button);
  }

  // The player's x; its walk to a spot and its turn, as a player does them with the stick and jump.
  float px() { return position(player()).x; }
  // Walks the player until it stands at `x` (within a quarter unit), at most `seconds`, jumping over
  // whatever stops it.
  bool walkTo(float x, double seconds = 6, const std::function<void()>& eachFrame = {}) {
    int stuck = 0;
    bool there = runUntil(seconds, [&] {
      if (eachFrame) eachFrame();
      engine::GameObject* p = player();
      if (!p) return false;
      float d = x - px();
      auto* rb = get<engine::Rigidbody2D>(p);
      bool onGround = rb && std::fabs(rb->velocity().y) < 0.05f;
      if (std::fabs(d) < 0.25f && onGround) return true;
      // full speed, braking in time to stop at the spot
      float want = std::clamp(d * 2.5f, -6.0f, 6.0f);
      float v = rb ? rb->velocity().x : 0;
      axis("Horizontal", std::fabs(d) < 0.25f ? 0.0f : std::clamp((want - v) * 0.5f, -1.0f, 1.0f));
      stuck = rb && std::fabs(rb->velocity().x) < 0.5f && std::fabs(d) >= 0.25f ? stuck + 1 : 0;
      hold("Jump", stuck > 6);
      return false;
    });
    axis("Horizontal", 0);
    release("Jump");
    run(0.2);
    return there;
  }
  // Turns the player to face `right` without moving it noticeably.
  void face(bool right) {
    auto* c = get<ZRCharacterController>(player());
    axis("Horizontal", right ? 1.0f : -1.0f);
    runUntil(0.5, [&] { return c && c->left != right; });
    axis("Horizontal", 0);
    run(0.1);
  }

  // --- what is there ---
  engine::GameObject* find(const std::string& nameOrPath) { return eng().find(nameOrPath); }
  // Hold an object that may be removed (a character that can die, a projectile) as an engine::Ref across
  // frames: it reads as empty once the object is gone, where a raw pointer would dangle.
  engine::GameObject* player() { return eng().findWithTag("Player"); }

  // With QUORK_SCENARIO_SHOTS set, what the player sees now goes to that folder as NAME.png.
  void shot(const std::string& name) {
    const char* dir = std::getenv("QUORK_SCENARIO_SHOTS");
    if (!dir) return;
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(1280, 720));
    rs.draw();
    rs.backend().savePng((std::filesystem::path(dir) / (name + ".png")).string());
  }
  // The pixels of the drawn 1280x720 frame inside a world rectangle whose channels (`c.r`, `c.g`,
  // `c.b`, 0..255) lie within `tolerance` steps in all of `c`.
  template <class Colour>
  int pixelsLikeIn(const Colour& c, glm::vec2 min, glm::vec2 max, int tolerance = 40) {
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(1280, 720));
    rs.draw();
    int w = 0, h = 0;
    std::vector<uint32_t> px = rs.backend().capture(w, h);
    engine::Camera* cam = eng().mainCamera();
    glm::vec3 at = cam->transform().position();
    float halfH = cam->orthographicSize, halfW = halfH * float(w) / float(h);
    auto toX = [&](float x) { return int((x - at.x + halfW) / (2 * halfW) * float(w)); };
    auto toY = [&](float y) { return int((at.y + halfH - y) / (2 * halfH) * float(h)); };
    int x0 = std::max(0, toX(min.x)), x1 = std::min(w - 1, toX(max.x));
    int y0 = std::max(0, toY(max.y)), y1 = std::min(h - 1, toY(min.y));
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        uint32_t p = px[size_t(y) * size_t(w) + size_t(x)];
        int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
        if (std::abs(r - c.r) + std::abs(g - c.g) + std::abs(b - c.b) <= tolerance) ++n;
      }
    return n;
  }
  // Whether a world rectangle lies wholly in the main camera's view.
  bool inView(glm::vec2 min, glm::vec2 max) {
    engine::Camera* cam = eng().mainCamera();
    return cam && min.x >= cam->viewMin().x && max.x <= cam->viewMax().x && min.y >= cam->viewMin().y &&
           max.y <= cam->viewMax().y;
  }
  template <class T>
  T* get(engine::GameObject* o) {
    return o ? o->getComponent<T>() : nullptr;
  }
  float hitpoints(engine::GameObject* o) {
    auto* h = get<Hitpoints>(o);
    return h ? h->hitpoints : -1e9f;
  }
  glm::vec2 position(engine::GameObject* o) {
    glm::vec3 p = o->transform().position();
    return {p.x, p.y};
  }
  // A copy of a template of content/templates (as "Enemies/Rifleman") at a point, facing right, or
  // placed facing left as a level places it: turned half about the vertical axis, and a character's
  // controller and AI told so.
  engine::GameObject* spawn(const std::string& templatePath, glm::vec2 at, bool faceLeft = false) {
    engine::TemplateRef t = eng().loadTemplate(templatePath);
    glm::quat rot = faceLeft ? glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)) : glm::quat(1, 0, 0, 0);
    engine::GameObject* o = eng().instantiate(t.get(), glm::vec3(at.x, at.y, 0), rot);
    if (o && faceLeft) {
      if (auto* c = o->getComponent<ZRCharacterController>()) c->left = true;
      if (auto* ai = o->getComponent<Ai>()) ai->left = true;
    }
    return o;
  }
  // The star counter's total as the world map's level nodes give it: three stars a level, one a legacy level.
  int mapStarTotal() const {
    int total = 0;
    if (LevelHandler* map = LevelHandler::instance)
      for (LevelInfo* info : map->getLevelList())
        if (info->ID < StarAmount::COUNTED_BELOW_ID) total += info->isLegacy() ? 1 : 3;
    return total;
  }
  // What a player sees of the interface: the scene's name, whether an object is shown, a text's words.
  std::string sceneName() { return eng().activeScene() ? eng().activeScene()->name : std::string(); }
  bool shown(const std::string& path) {
    engine::GameObject* o = find(path);
    return o && o->activeInHierarchy();
  }
  std::string textOf(const std::string& path) {
    auto* t = get<engine::Text>(find(path));
    return t ? t->text : std::string("<no text>");
  }
  // A key of the keyboard pressed and let go again, a few frames apart.
  void press(const std::string& k) {
    key(k, true);
    frames(2);
    key(k, false);
    frames(2);
  }
  // The control the keys act on now, or none.
  engine::GameObject* focused() const {
    engine::EventSystem* es = engine::EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
  }
  // Arrow presses toward the control at `path`, the longer way first (screen y grows downward), at most
  // `presses` of them; true once it has the focus.
  bool keysTo(const std::string& path, int presses = 30) {
    engine::GameObject* target = find(path);
    auto centre = [](engine::GameObject* o) {
      auto* r = o ? o->getComponent<engine::RectTransform>() : nullptr;
      return r ? r->screenRect().center() : glm::vec2(0);
    };
    for (int i = 0; i < presses && target && focused() != target; ++i) {
      glm::vec2 d = centre(target) - centre(focused());
      if (std::abs(d.x) > std::abs(d.y)) press(d.x > 0 ? "Right" : "Left");
      else press(d.y > 0 ? "Down" : "Up");
    }
    return target && focused() == target;
  }
  // The interface drawn at `w` x `h`: every text lies in the view (but for one wholly beside it, on the part
  // of the world map scrolled away behind a window) and fits its box: its width on one line, its lines'
  // height when it wraps. A text of several lines is measured as one unless `skipMultiLine`.
  void expectTextsFit(int w, int h, bool skipMultiLine = false) {
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(w, h));
    rs.draw();
    engine::RenderSystem::Viewport vp = rs.viewport();
    for (const engine::UiDrawItem& it : engine::collectUiDrawList(vp.w, vp.h)) {
      if (it.kind != engine::UiDrawItem::Kind::Text || it.color.a <= 0.01f) continue;
      std::string text;
      for (const engine::UiTextRun& r : it.runs) text += r.text;
      if (text.find_first_not_of(" \n") == std::string::npos) continue;
      if (it.max.x < 0 || it.min.x > float(vp.w)) continue;
      EXPECT_TRUE(it.min.x >= -1 && it.max.x <= float(vp.w) + 1 && it.min.y >= -1 && it.max.y <= float(vp.h) + 1)
          << "'" << text << "' lies partly outside the view";
      if (skipMultiLine && text.find('\n') != std::string::npos) continue;
      int px = std::max(4, int(std::lround(it.fontSize / 1.17f)));
      float width = float(rs.backend().measureText(text, px));
      float box = it.max.x - it.min.x;
      if (!it.wrap) {
        EXPECT_LE(width, box + 2) << "'" << text << "' is wider than its box";
      } else if (box > 0) {
        int lines = std::max(1, int(std::ceil(width / box - 1e-3f)));
        EXPECT_LE(float(lines) * it.fontSize, (it.max.y - it.min.y) * 1.15f + 2) << "'" << text << "' overflows its box";
      }
    }
  }
  // The living enemy on the ground nearest to the player.
  engine::GameObject* nearestEnemy() {
    engine::GameObject* best = nullptr;
    float bestD = 1e9f;
    for (engine::GameObject* e : eng().findGameObjectsWithTag("Enemy")) {
      auto* d = get<Death>(e);
      if (hitpoints(e) <= 0 || (d && d->isDead()) || position(e).y > 4.0f) continue;
      float dist = std::fabs(position(e).x - px());
      if (dist < bestD) bestD = dist, best = e;
    }
    return best;
  }
  // The player's movement and body, and whether it stands at rest on the ground.
  ZRCharacterMovement* movement() { return get<ZRCharacterMovement>(player()); }
  engine::Rigidbody2D* body() { return get<engine::Rigidbody2D>(player()); }
  bool standing() { return movement()->isOnGround() && std::fabs(body()->velocity().y) < 0.05f; }
  // Opens `scene` and stands the player at rest at (x, y).
  void openAt(const std::string& scene, float x, float y, uint64_t seed = 1) {
    open(scene, seed);
    run(0.5);
    ASSERT_NE(player(), nullptr);
    body()->setPosition({x, y + 0.02f});
    body()->setVelocity({0, 0});
    run(0.5);
  }
  // The player's box in the world, and a box of the world on a 1280x720 screen, in pixels, y down.
  engine::Bounds2D playerBox() { return get<engine::BoxCollider2D>(player())->bounds(); }
  engine::UiRect onScreen(const engine::Bounds2D& b) {
    engine::Camera* cam = eng().mainCamera();
    glm::vec3 at = cam->transform().position();
    const float w = 1280, h = 720, halfH = cam->orthographicSize, halfW = halfH * w / h;
    auto sx = [&](float x) { return (x - at.x + halfW) / (2 * halfW) * w; };
    auto sy = [&](float y) { return (at.y + halfH - y) / (2 * halfH) * h; };
    return {sx(b.min.x), sy(b.max.y), sx(b.max.x) - sx(b.min.x), sy(b.min.y) - sy(b.max.y)};
  }
  // A gun that has run dry is switched for the next, which then gets `settle` seconds to come up.
  void keepAGunLoaded(double settle = 1.0) {
    auto* c = get<ZRCharacterController>(player());
    if (Weapon* w = c ? c->CurrentWeapon() : nullptr; w && !w->hasAmmo()) {
      tap("SwitchWeapon", 0.05);
      run(settle);
    }
  }
  // Walks right to `x`, stopping to shoot whatever enemy or barrel stands within 7 units ahead.
  bool fightThroughTo(float x, double seconds) {
    double until = now() + seconds;
    while (now() < until) {
      if (!player()) return false;
      if (px() >= x - 0.3f) return true;
      engine::GameObject* target = nullptr;
      for (const char* tag : {"Enemy", "OilBarrel"})
        for (engine::GameObject* o : eng().findGameObjectsWithTag(tag)) {
          float d = position(o).x - px();
          if (d > -0.5f && d < 7 && hitpoints(o) > 0) target = o;
        }
      if (target) {
        axis("Horizontal", 0);
        face(true);
        keepAGunLoaded();
        hold("Fire1");
        engine::Ref<engine::GameObject> t = target;
        runUntil(6, [&] { return !t || hitpoints(t.get()) <= 0 || !player(); });
        release("Fire1");
        run(0.3);
      } else {
        walkTo(std::min(x, px() + 2.0f), 2);
      }
    }
    return player() && px() >= x - 0.3f;
  }
  // The boss bar of the level display, as a player sees it: shown or not, the boss's name, its width.
  BossHPBar* bar() { return BossHPBar::ofLevel(); }
  bool barShown() { return bar() && bar()->shown(); }
  std::string barName() {
    engine::Text* t = bar() ? bar()->textName.get() : nullptr;
    return t ? t->text : "";
  }
  float barWidth() {
    auto* r = bar() ? bar()->getComponent<engine::RectTransform>() : nullptr;
    return r ? r->sizeDelta.x : -1;
  }
  // The clip the game's music source plays, and whether it is a fight's.
  std::string music() {
    ZRGameHandler* h = ZRGameHandler::instance;
    engine::AudioSource* m = h ? h->mainSource.get() : nullptr;
    return m && m->clip ? m->clip->file : "";
  }
  bool fightMusic() { return music().find("Music/boss") != std::string::npos; }
  bool logged(const std::string& text) const {
    for (auto& l : engine::Log::lines())
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<engine::Session> session;
  std::string dataDir;
};
