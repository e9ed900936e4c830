#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "Scenario.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

// The on-screen buttons of a level leave the play area clear: on a 1280 x 720 screen no button covers
// the player, an enemy or a freed hostage while they stand or run on the ground in view.
namespace {

constexpr int kW = 1280, kH = 720;

bool overlap(const engine::UiRect& a, const engine::UiRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string text(const engine::UiRect& r) {
  std::ostringstream s;
  s << "[" << r.x << ", " << r.y << " " << r.width << " x " << r.height << "]";
  return s.str();
}

class LayoutScenario : public Scenario {
 protected:
  void SetUp() override { engine::UiInput::setScreenSize(kW, kH); }

  // Every button of the in-level display, as a rectangle on the screen (pixels, y down).
  std::vector<std::pair<std::string, engine::UiRect>> buttons() {
    std::vector<std::pair<std::string, engine::UiRect>> out;
    engine::GameObject* hud = find("GUIIngame(Clone)");
    if (!hud) return out;
    for (engine::Button* b : hud->getComponentsInChildren<engine::Button>()) {
      engine::UiRect r;
      if (engine::screenRectOf(b->gameObject(), kW, kH, r)) out.emplace_back(b->gameObject()->name(), r);
    }
    return out;
  }

  engine::Camera* camera() { return get<engine::Camera>(eng().findWithTag("MainCamera")); }

  // What is drawn of a character: the world rectangle around all its sprites.
  static engine::RenderBounds drawn(engine::GameObject* o) {
    engine::RenderBounds b;
    for (engine::SpriteRenderer* s : o->getComponentsInChildren<engine::SpriteRenderer>()) {
      engine::RenderBounds sb = s->bounds();
      if (sb.empty) continue;
      b.add(sb.min);
      b.add(sb.max);
    }
    return b;
  }
  // A world rectangle on a screen that shows the world from v0 to v1.
  static engine::UiRect project(const engine::RenderBounds& b, glm::vec2 v0, glm::vec2 v1) {
    auto sx = [&](float x) { return (x - v0.x) / (v1.x - v0.x) * float(kW); };
    auto sy = [&](float y) { return (v1.y - y) / (v1.y - v0.y) * float(kH); };
    return {sx(b.min.x), sy(b.max.y), sx(b.max.x) - sx(b.min.x), sy(b.min.y) - sy(b.max.y)};
  }

  // What is drawn of a character, projected through the main camera onto the screen. False when none
  // of it is in view.
  bool drawnOnScreen(engine::GameObject* o, engine::UiRect& out) {
    engine::Camera* cam = camera();
    if (!cam || !o) return false;
    engine::RenderBounds b = drawn(o);
    if (b.empty) return false;
    out = project(b, cam->viewMin(), cam->viewMax());
    return overlap(out, engine::UiRect{0, 0, float(kW), float(kH)});
  }

  // Checks each character of `tag` that is in view against every button; counts the checks made.
  void expectClear(const std::string& tag, int& seen) {
    auto bs = buttons();
    for (engine::GameObject* o : eng().findGameObjectsWithTag(tag)) {
      engine::UiRect r;
      if (!drawnOnScreen(o, r)) continue;
      ++seen;
      for (auto& [name, br] : bs)
        ASSERT_FALSE(overlap(r, br)) << name << " " << text(br) << " covers " << o->name() << " " << text(r)
                                     << " at t=" << now();
    }
  }
};

TEST_F(LayoutScenario, Desert1ButtonsAreAllOnScreenAndClearOfTheGroundBand) {
  open("Desert1");
  run(1.0);
  auto bs = buttons();
  ASSERT_EQ(bs.size(), 7u) << "left, right, jump, shoot, item, switch, pause";
  engine::UiRect screen{0, 0, float(kW), float(kH)};
  for (auto& [name, r] : bs) {
    EXPECT_GE(r.x, screen.x) << name;
    EXPECT_GE(r.y, screen.y) << name;
    EXPECT_LE(r.x + r.width, screen.width) << name;
    EXPECT_LE(r.y + r.height, screen.height) << name;
  }
  // the band a character standing where the player stands fills, across the whole screen, from a
  // unit under its feet to a unit over its head: enemies on the same ground, a step up or down
  engine::UiRect p;
  ASSERT_TRUE(drawnOnScreen(player(), p));
  float unit = float(kH) / (camera()->viewMax().y - camera()->viewMin().y);
  engine::UiRect band{0, p.y - unit, float(kW), p.height + 2 * unit};
  for (auto& [name, r] : bs) EXPECT_FALSE(overlap(r, band)) << name << " " << text(r) << " band " << text(band);
}

TEST_F(LayoutScenario, Desert1NoButtonCoversThePlayerOrTheEnemiesAheadWhileRunningRight) {
  open("Desert1");
  run(1.0);
  ASSERT_NE(player(), nullptr);
  axis("Horizontal", 1);
  int players = 0, enemies = 0;
  // run on until the first two riflemen have been in view for a while, or the player falls
  runUntil(8.0, [&] {
    expectClear("Player", players);
    expectClear("Enemy", enemies);
    return HasFatalFailure() || enemies > 120 || !player();
  });
  axis("Horizontal", 0);
  EXPECT_GT(players, 60);
  EXPECT_GT(enemies, 60) << "the enemies ahead came into view";
}

TEST_F(LayoutScenario, Desert1AFreedHostageRunsOffInFullView) {
  open("Desert1");
  run(1.0);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  // a cage just ahead of the player, shot open
  engine::Ref<engine::GameObject> cage = spawn("Enemies/HostageCage", position(p) + glm::vec2(4.5f, 0));
  ASSERT_TRUE(cage.alive());
  ASSERT_GT(cage->childCount(), 0);
  engine::Ref<engine::GameObject> hostage = cage->child(0);
  ASSERT_EQ(hostage->tag(), "Hostage");
  run(0.3);
  hold("Fire1");
  bool freed = runUntil(5.0, [&] { return !cage.alive(); });
  release("Fire1");
  ASSERT_TRUE(hostage.alive()) << "the hostage runs off when its cage breaks";
  int seen = 0;
  runUntil(3.0, [&] {
    expectClear("Hostage", seen);
    return HasFatalFailure() || !hostage.alive();
  });
  EXPECT_TRUE(freed);
  EXPECT_GT(seen, 30) << "the hostage ran off in view";
}

// The same for every enemy and hostage placed in the level, seen from anywhere on the ground: the
// camera keeps the offset from the player it has at the start, the player stands on the start's ground
// or on the enemy's own, and each enemy ahead of the player (and each hostage, wherever it is) that is
// wholly in view is clear of every button.
TEST_F(LayoutScenario, Desert1NoEnemyAheadAndNoHostageIsCoveredFromAnywhereOnTheGround) {
  open("Desert1");
  run(1.0);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  engine::Camera* cam = camera();
  ASSERT_NE(cam, nullptr);
  glm::vec2 offset = cam->position() - position(p);
  glm::vec2 half = (cam->viewMax() - cam->viewMin()) * 0.5f;
  auto bs = buttons();
  ASSERT_FALSE(bs.empty());
  engine::UiRect screen{0, 0, float(kW), float(kH)};
  auto inside = [&](const engine::UiRect& r) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.width && r.y + r.height <= screen.height;
  };
  int checked = 0, objects = 0;
  for (const char* tag : {"Enemy", "Hostage"}) {
    bool ahead = std::string(tag) == "Enemy";
    for (engine::GameObject* o : eng().findGameObjectsWithTag(tag)) {
      engine::RenderBounds b = drawn(o);
      if (b.empty) continue;
      ++objects;
      for (float py : {position(p).y, b.min.y}) {
        for (float px = b.min.x - 2 * half.x; px <= b.max.x + 2 * half.x; px += 0.25f) {
          if (ahead && px > b.min.x) continue;
          glm::vec2 c = glm::vec2(px, py) + offset;
          engine::UiRect r = project(b, c - half, c + half);
          if (!inside(r)) continue;
          ++checked;
          for (auto& [name, br] : bs)
            ASSERT_FALSE(overlap(r, br)) << name << " " << text(br) << " covers " << o->name() << " " << text(r)
                                         << " seen from a player at (" << px << ", " << py << ")";
        }
      }
    }
  }
  EXPECT_GT(objects, 20) << "the enemies and the hostage of the level";
  EXPECT_GT(checked, 1000);
}

// Every enemy kind, and the hostage, draws a body of its own: over a few seconds of standing in the
// level, no two kinds ever show the same sprite.
TEST_F(Scenario, Desert1EveryEnemyKindDrawsABodyOfItsOwn) {
  open("Desert1");
  run(0.5);
  const std::vector<std::string> kinds = {"Rifleman",  "Knifeman",  "Fatman",    "Fireman", "Grenademan",
                                          "Rocketman", "Shieldman", "Sniperman", "Crateman", "Hostage"};
  std::vector<engine::Ref<engine::GameObject>> spawned;
  for (size_t i = 0; i < kinds.size(); ++i)
    spawned.push_back(spawn("Enemies/" + kinds[i], {144.0f + 2.5f * float(i), 0.1f}));
  using Frame = std::tuple<std::string, int, int>;  // sheet, x, y of a sprite
  std::vector<std::set<Frame>> drawn(kinds.size());
  runUntil(4.0, [&] {
    for (size_t i = 0; i < kinds.size(); ++i) {
      engine::GameObject* o = spawned[i].get();
      if (!o) continue;
      engine::GameObject* body = nullptr;
      for (int c = 0; c < o->childCount(); ++c)
        if (o->child(c)->name() == "Body") body = o->child(c);
      auto* r = get<engine::SpriteRenderer>(body ? body : o);
      if (r && r->sprite) drawn[i].insert({r->sprite->imagePath, r->sprite->x, r->sprite->y});
    }
    return false;
  });
  for (size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_FALSE(drawn[i].empty()) << kinds[i];
    for (size_t k = i + 1; k < kinds.size(); ++k)
      for (const Frame& f : drawn[i]) EXPECT_EQ(drawn[k].count(f), 0u) << kinds[i] << " and " << kinds[k] << " share a sprite";
  }
}

}  // namespace
