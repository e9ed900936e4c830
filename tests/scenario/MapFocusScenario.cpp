// Where the keys and the pad start on the world map, played from the title screen with the keyboard
// alone and with a pad alone: Play opens the map with the focus frame on the node of the level to play
// next (brought into view), so the first Submit opens that level's panel and the next one starts it;
// the first arrow walks on along the level nodes. A node whose panel was opened keeps the focus when
// the map comes up again (back from the title, back from the level).
#include <cmath>
#include <string>
#include <vector>

#include "Scenario.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiDrawList.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

namespace {

enum class Device { Keys, Pad };

std::string deviceName(const ::testing::TestParamInfo<Device>& info) {
  return info.param == Device::Keys ? "Keys" : "Pad";
}

const std::string kNodes = "/LevelSelect/Worldmap/Content/Levels/Level";
const std::string kPanel = "/LevelSelect/LevelInfoWindow";
const char* const kScenes[] = {"Desert1", "Desert2", "Desert3", "Desert4", "Jungle1", "Jungle2", "Jungle3", "Jungle4"};

}  // namespace

class MapFocusScenario : public Scenario, public ::testing::WithParamInterface<Device> {
 protected:
  void TearDown() override {
    for (const char* k : {"Return", "Right", "Left", "Up", "Down", "Escape"}) engine::Input::setKey(k, false);
    for (const char* b : {"A", "B", "Start", "DpadRight", "DpadLeft", "DpadUp", "DpadDown"})
      engine::Input::setPadButton(0, b, false);
    Scenario::TearDown();
  }
  Device device() const { return GetParam(); }
  std::string focusedName() { return focused() ? focused()->name() : std::string("nothing"); }
  // A key, or the pad button that does the same, pressed and let go.
  void tap(const char* key, const char* pad) {
    if (device() == Device::Keys) {
      engine::Input::setKey(key, true);
      frames(2);
      engine::Input::setKey(key, false);
    } else {
      engine::Input::setPadButton(0, pad, true);
      frames(2);
      engine::Input::setPadButton(0, pad, false);
    }
    frames(2);
  }
  void submit() { tap("Return", "A"); }
  void right() { tap("Right", "DpadRight"); }
  void left() { tap("Left", "DpadLeft"); }
  void up() { tap("Up", "DpadUp"); }
  void down() { tap("Down", "DpadDown"); }
  void back() { tap("Escape", "B"); }

  // A fresh game whose first `done` levels have a star each, at the title screen.
  void openTitle(int done, float scrolled = 0) {
    open("Menu", 1);
    if (device() == Device::Pad) engine::Input::setPadConnected(0, true);
    for (int i = 0; i < done; ++i) ZRSaveData::instance->saveValue(SaveKeys::levelStarsKey(kScenes[i]), 1);
    if (scrolled != 0) ZRSaveData::instance->saveValue(std::string(WorldmapScrollData::saveIdentifier), scrolled);
    run(0.3);
    ASSERT_TRUE(shown("/TitleScreen/ButtonPlay"));
    ASSERT_EQ(focusedName(), "ButtonPlay") << "the title screen starts on Play";
  }
  // The map's scroll position: the x of its content.
  float mapX() {
    auto* content = get<engine::RectTransform>(find("/LevelSelect/Worldmap/Content"));
    return content ? content->anchoredPosition.x : std::nanf("");
  }
  // The title screen's Play pressed; the map comes up.
  void playFromTitle() {
    submit();
    run(0.3);
    ASSERT_TRUE(shown("/LevelSelect"));
    ASSERT_FALSE(shown("/TitleScreen"));
  }
  // Whether the object lies wholly on the 1280x720 screen.
  bool onScreen(engine::GameObject* o) {
    engine::UiRect r;
    glm::ivec2 s = engine::UiInput::screenSize();
    return o && engine::screenRectOf(o, s.x, s.y, r) && r.x >= 0 && r.y >= 0 && r.x + r.width <= float(s.x) &&
           r.y + r.height <= float(s.y);
  }
  // The bars of the focus frame drawn on the screen now.
  int focusBarsDrawn(engine::GameObject* o) {
    auto* sel = get<engine::Selectable>(o);
    if (!sel) return 0;
    engine::Color fc = sel->focusColor;
    int n = 0;
    for (const engine::UiDrawItem& it : engine::collectUiDrawList(1280, 720))
      if (it.kind == engine::UiDrawItem::Kind::Image && !it.sprite && std::abs(it.color.r - fc.r) < 1e-3f &&
          std::abs(it.color.g - fc.g) < 1e-3f && std::abs(it.color.b - fc.b) < 1e-3f && it.color.a > 0.9f)
        ++n;
    return n;
  }
};

// With no level played, one, four (the next level is the jungle's first) and all eight, the map scrolled
// where a player who just played them left it: the map opens there, on the level to play next (the last
// when all are played), framed; the first Submit opens its panel and the Play there starts its level.
TEST_P(MapFocusScenario, PlayOpensTheMapOnTheNextLevelAndSubmitStartsIt) {
  struct Case {
    int done;
    float scrolled;  // the map's saved position; 0: none saved
    int next;
    const char* name;
  };
  const Case cases[] = {
      {0, 0, 1, "Desert Outpost"}, {1, 0, 2, "Minecart Canyon"}, {4, -900, 5, "River Camp"}, {8, -1480, 8, "Rocket Camp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("levels played: " + std::to_string(c.done));
    ASSERT_NO_FATAL_FAILURE(openTitle(c.done, c.scrolled));
    ASSERT_NO_FATAL_FAILURE(playFromTitle());
    const float at = mapX();
    if (c.scrolled != 0) {
      EXPECT_FLOAT_EQ(at, c.scrolled) << "the map opens where it was left";
    }
    engine::GameObject* node = find(kNodes + std::to_string(c.next));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(focused(), node) << "the focus is on " << focusedName();
    EXPECT_TRUE(onScreen(node)) << "the node is in view";
    EXPECT_EQ(focusBarsDrawn(node), 4) << "its focus frame is drawn before any key is pressed";
    if (c.done == 0) shot("mapfocus_fresh");
    if (c.done == 4) shot("mapfocus_jungle");
    submit();
    run(0.3);
    ASSERT_TRUE(shown(kPanel)) << "the first Submit opens the level's panel";
    EXPECT_EQ(textOf(kPanel + "/LevelName"), c.name);
    EXPECT_FALSE(shown("/HardmodeWindow"));
    ASSERT_TRUE(shown(kPanel + "/ButtonPlay"));
    EXPECT_EQ(focusedName(), "ButtonPlay");
    submit();
    EXPECT_TRUE(runUntil(3, [&] { return sceneName() == kScenes[c.next - 1] && player(); }))
        << "the level starts; the scene is " << sceneName();
  }
}

// The map left scrolled over the desert while the next level is the jungle's first: the map stays where
// it was left, the focus is on the open node in view nearest to it (Megagun Fort), and one Right reaches
// River Camp, which the map brings into view.
TEST_P(MapFocusScenario, TheNextLevelBeyondTheViewIsOneStepAway) {
  ASSERT_NO_FATAL_FAILURE(openTitle(4, -40));
  ASSERT_NO_FATAL_FAILURE(playFromTitle());
  EXPECT_FLOAT_EQ(mapX(), -40) << "the map opens where it was left";
  engine::GameObject* jungle1 = find(kNodes + "5");
  ASSERT_FALSE(onScreen(jungle1));
  EXPECT_EQ(focusedName(), "Level4");
  EXPECT_TRUE(onScreen(focused()));
  right();
  run(0.2);
  EXPECT_EQ(focused(), jungle1) << "on " << focusedName();
  EXPECT_TRUE(onScreen(jungle1)) << "the map follows the focus";
}

// The first arrow from where the map opens walks along the level nodes: Right goes to the next node on
// the path, never to the Hard mode button or the top bar. Down from Desert Outpost, the lowest node of
// the first screen, stays there rather than jumping to the Hard mode button in the far corner.
TEST_P(MapFocusScenario, TheFirstArrowWalksTheLevelNodes) {
  for (int done : {0, 1, 5}) {
    SCOPED_TRACE("levels played: " + std::to_string(done));
    ASSERT_NO_FATAL_FAILURE(openTitle(done, done == 5 ? -1200.0f : 0.0f));
    ASSERT_NO_FATAL_FAILURE(playFromTitle());
    ASSERT_EQ(focused(), find(kNodes + std::to_string(done + 1)));
    if (done == 0) {
      down();
      EXPECT_EQ(focusedName(), "Level1") << "nothing lies below it";
    }
    right();
    EXPECT_EQ(focused(), find(kNodes + std::to_string(done + 2))) << "on " << focusedName();
    EXPECT_FALSE(shown("/HardmodeWindow"));
  }
}

// A node whose panel the player opened keeps the focus: the Desert Arena looked at, the map left for the
// title and opened again; a level started from its node and left from the pause menu.
TEST_P(MapFocusScenario, TheMapOpensAgainOnTheNodeChosenLast) {
  ASSERT_NO_FATAL_FAILURE(openTitle(2));
  ASSERT_NO_FATAL_FAILURE(playFromTitle());
  ASSERT_EQ(focusedName(), "Level3");
  // up to the Desert Arena, its panel opened and closed
  for (int i = 0; i < 8 && focusedName() != "DesertArena"; ++i) {
    glm::vec2 d{0};
    engine::UiRect a, b;
    glm::ivec2 s = engine::UiInput::screenSize();
    engine::screenRectOf(find("/LevelSelect/Worldmap/Content/Arenas/DesertArena"), s.x, s.y, a);
    engine::screenRectOf(focused(), s.x, s.y, b);
    d = a.center() - b.center();
    if (std::abs(d.x) > std::abs(d.y)) {
      d.x > 0 ? right() : left();
    } else {
      d.y > 0 ? down() : up();
    }
  }
  ASSERT_EQ(focusedName(), "DesertArena");
  submit();
  run(0.3);
  ASSERT_TRUE(shown("/LevelSelect/ArenaInfoWindow"));
  back();
  run(0.3);
  ASSERT_FALSE(shown("/LevelSelect/ArenaInfoWindow"));
  // Back to the title, and Play again
  for (int i = 0; i < 12 && focusedName() != "ButtonBack"; ++i) i % 2 ? up() : left();
  ASSERT_EQ(focusedName(), "ButtonBack");
  submit();
  run(0.3);
  ASSERT_TRUE(shown("/TitleScreen"));
  for (int i = 0; i < 4 && focusedName() != "ButtonPlay"; ++i) up();
  ASSERT_EQ(focusedName(), "ButtonPlay");
  ASSERT_NO_FATAL_FAILURE(playFromTitle());
  EXPECT_EQ(focusedName(), "DesertArena") << "the node looked at last";

  // Desert Outpost (played before) started from its node, and left at once from the pause menu
  for (int i = 0; i < 6 && focusedName() != "Level1"; ++i) down();
  ASSERT_EQ(focusedName(), "Level1");
  submit();
  run(0.3);
  submit();
  ASSERT_TRUE(runUntil(3, [&] { return sceneName() == "Desert1" && player(); }));
  run(0.5);
  tap("Escape", "Start");
  run(0.5);
  const std::string pause = "/IngameAndPauseGUI(Clone)/PauseCanvas/PauseMenu/PauseBox/Panel";
  ASSERT_TRUE(shown(pause + "/ButtonQuit"));
  for (int i = 0; i < 6 && focusedName() != "ButtonQuit"; ++i) down();
  ASSERT_EQ(focusedName(), "ButtonQuit");
  submit();
  ASSERT_TRUE(runUntil(3, [&] { return sceneName() == "Menu" && shown("/LevelSelect"); }));
  run(0.3);
  EXPECT_EQ(focusedName(), "Level1") << "back on the map on the level just left";
  EXPECT_TRUE(onScreen(focused()));
}

// The locked Quork Arena (red, with a lock) is a node like a locked level's: the keys reach it (Up from
// Refinery Ridge, Down from Chests) and Submit shows its window, which says what opens the arena, where
// no control covers the words, and offers no Play; the focus is on Close, Submit closes the window and
// the arrows leave the node again. Walking back along the path, Left from Megagun Fort goes to Refinery
// Ridge, not to the arena above the path. A click on the node shows the same window.
TEST_P(MapFocusScenario, TheLockedArenaShowsWhatOpensItAndLetsThePlayerWalkOn) {
  const std::string arena = "/LevelSelect/Worldmap/Content/Arenas/QuorkArena";
  const std::string window = "/LevelSelect/ArenaInfoWindow";
  ASSERT_NO_FATAL_FAILURE(openTitle(2));
  ASSERT_NO_FATAL_FAILURE(playFromTitle());
  ASSERT_TRUE(shown(arena + "/Lock")) << "locked until the Desert Arena's third wave";
  ASSERT_EQ(focusedName(), "Level3");
  up();
  ASSERT_EQ(focusedName(), "QuorkArena");
  EXPECT_EQ(focusBarsDrawn(focused()), 4);
  // what a locked arena's window shows, by Submit and by a click
  auto checkWindow = [&](const char* how) {
    SCOPED_TRACE(how);
    ASSERT_TRUE(shown(window));
    EXPECT_EQ(textOf(window + "/ArenaName"), "Quork Arena");
    EXPECT_FALSE(shown(window + "/ButtonPlay")) << "no Play for a locked arena";
    ASSERT_TRUE(shown(window + "/LockedMessage"));
    EXPECT_EQ(textOf(window + "/LockedMessage"), "Reach wave 3 in the Desert Arena to unlock this arena.");
    engine::UiRect words;
    glm::ivec2 sz = engine::UiInput::screenSize();
    ASSERT_TRUE(engine::screenRectOf(find(window + "/LockedMessage"), sz.x, sz.y, words));
    for (engine::Selectable* s : engine::EventSystem::focusable()) {
      engine::UiRect r;
      if (!engine::screenRectOf(s->gameObject(), sz.x, sz.y, r)) continue;
      bool overlap = r.x < words.x + words.width && words.x < r.x + r.width && r.y < words.y + words.height &&
                     words.y < r.y + r.height;
      EXPECT_FALSE(overlap) << s->gameObject()->name() << " covers the words that say what opens the arena";
    }
    EXPECT_EQ(focusedName(), "ButtonClose");
  };
  submit();
  run(0.3);
  checkWindow("Submit");
  shot("mapfocus_locked_arena");
  submit();
  run(0.3);
  EXPECT_FALSE(shown(window)) << "Close closes it";
  EXPECT_EQ(focusedName(), "QuorkArena");
  EXPECT_FALSE(sceneName() != "Menu") << "nothing started";
  // the arrows leave the node
  down();
  EXPECT_EQ(focusedName(), "Level3");
  up();
  right();
  EXPECT_EQ(focusedName(), "Level4");
  left();
  EXPECT_EQ(focusedName(), "Level3") << "Left walks back along the path";
  left();
  EXPECT_EQ(focusedName(), "Level2");
  // the pointer
  ASSERT_TRUE(click(arena));
  run(0.3);
  checkWindow("click");
}

INSTANTIATE_TEST_SUITE_P(Devices, MapFocusScenario, ::testing::Values(Device::Keys, Device::Pad), deviceName);
