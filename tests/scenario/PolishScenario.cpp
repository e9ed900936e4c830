#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scenario.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

// What a newcomer sees of the menus: the focused button stands out from the others on the screen, and
// the world map shows every level's name whole, in a 16:9 window and in letterboxed wider and taller ones.
namespace {

struct WindowSize {
  int w, h;
};
constexpr WindowSize kSizes[] = {{1280, 720}, {1440, 900}, {2560, 1080}};

std::string sizeName(WindowSize s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

class PolishScenario : public Scenario {
 protected:
  bool shown(const std::string& p) {
    engine::GameObject* o = find(p);
    return o && o->activeInHierarchy();
  }
};

// A pixel of a captured frame as 0..255 channels.
struct Rgb {
  int r, g, b;
};
Rgb at(const std::vector<uint32_t>& px, int w, int x, int y) {
  uint32_t v = px[size_t(y) * size_t(w) + size_t(x)];
  return {int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff)};
}
int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

}  // namespace

// The title screen by keys alone: each press of Down moves the focus, and in the drawn frame the
// focused button has a bright frame around it that the other buttons do not have.
TEST_F(PolishScenario, TheFocusedMenuButtonLooksDifferentFromTheOthersAtEveryWindowSize) {
  open("Menu");
  run(0.5);
  ASSERT_TRUE(shown("/TitleScreen/ButtonPlay"));
  const std::vector<std::string> buttons = {"/TitleScreen/ButtonPlay", "/TitleScreen/ButtonOptions", "/TitleScreen/ButtonQuit"};
  for (WindowSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(size.w, size.h));
    engine::RenderSystem::Viewport vp = rs.viewport();
    rs.draw();  // lays the interface out at this size, so the keys move by what is on this screen
    for (size_t want = 1; want < buttons.size(); ++want) {
      press("Down");
      ASSERT_EQ(focused(), find(buttons[want])) << "Down moves the focus to the next button";
      rs.draw();
      int w = 0, h = 0;
      std::vector<uint32_t> px = rs.backend().capture(w, h);
      ASSERT_EQ(w, size.w);
      // just above each button's top edge, at its middle: the focus frame, or the background
      std::vector<Rgb> above, inside;
      for (const std::string& b : buttons) {
        engine::UiRect r;
        ASSERT_TRUE(engine::screenRectOf(find(b), vp.w, vp.h, r));
        int x = vp.x + int(r.x + r.width / 2), y = vp.y + int(r.y) - int(std::lround(4 * vp.h / 720.0));
        above.push_back(at(px, w, x, y));
        inside.push_back(at(px, w, x - int(r.width / 4), vp.y + int(r.y + r.height / 2)));
      }
      for (size_t i = 0; i < buttons.size(); ++i) {
        if (i == want) continue;
        EXPECT_GT(distance(above[want], above[i]), 150) << buttons[want] << " against " << buttons[i];
      }
      // the frame is the selectable's bright focus colour, not the sky or another button
      EXPECT_GT(above[want].r, 220);
      EXPECT_GT(above[want].g, 180);
      EXPECT_LT(above[want].b, 130);
      // the buttons themselves are drawn alike: the frame is what tells them apart
      EXPECT_LT(distance(inside[want], inside[(want + 1) % buttons.size()]), 30);
    }
    press("Up");
    press("Up");
    ASSERT_EQ(focused(), find(buttons[0]));
  }
}

// Every level node's name on the world map can be read whole: each lies wholly inside the view at some
// place the map is dragged to, from where it first opens to its far end.
TEST_F(PolishScenario, EveryLevelNameOnTheWorldMapLiesInsideTheScreen) {
  const std::string levels = "/LevelSelect/Worldmap/Content/Levels";
  for (WindowSize size : kSizes) {
    SCOPED_TRACE(sizeName(size));
    open("Menu");
    run(0.5);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(1.0);
    engine::GameObject* parent = find(levels);
    ASSERT_NE(parent, nullptr);
    ASSERT_GE(parent->childCount(), 3);
    auto* content = get<engine::RectTransform>(find("/LevelSelect/Worldmap/Content"));
    ASSERT_NE(content, nullptr);
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(size.w, size.h));
    engine::RenderSystem::Viewport vp = rs.viewport();
    std::vector<bool> whole(size_t(parent->childCount()), false);
    float last = 1e9f;
    for (int step = 0; step < 30 && std::fabs(content->anchoredPosition.x - last) > 1; ++step) {
      last = content->anchoredPosition.x;
      rs.draw();
      for (int i = 0; i < parent->childCount(); ++i) {
        engine::GameObject* node = parent->child(i);
        engine::GameObject* name = eng().find(levels + "/" + node->name() + "/Name");
        ASSERT_NE(name, nullptr) << node->name();
        auto* text = name->getComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        // the drawn words: the label's draw item narrowed to the width of its text, centred as it is drawn
        const engine::UiDrawItem* item = nullptr;
        for (const engine::UiDrawItem& it : engine::collectUiDrawList(vp.w, vp.h))
          if (it.kind == engine::UiDrawItem::Kind::Text && !it.runs.empty() && it.runs[0].text == text->text) item = &it;
        ASSERT_NE(item, nullptr) << text->text << " is drawn";
        float words = float(rs.backend().measureText(text->text, int(std::lround(item->fontSize / 1.17f))));
        float left = (item->min.x + item->max.x - words) / 2, right = left + words;
        EXPECT_GE(item->min.y, 0) << text->text;
        EXPECT_LE(item->max.y, float(vp.h)) << text->text;
        if (left >= 0 && right <= float(vp.w)) whole[size_t(i)] = true;
      }
      // a finger drags the map a fifth of the view to the left; then it comes to rest
      engine::UiInput::pointer(7, float(vp.w) * 0.6f, float(vp.h) * 0.5f, true);
      for (int i = 1; i <= 10; ++i) {
        engine::UiInput::pointer(7, float(vp.w) * (0.6f - 0.02f * float(i)), float(vp.h) * 0.5f, true);
        frames();
      }
      engine::UiInput::pointer(7, float(vp.w) * 0.4f, float(vp.h) * 0.5f, false);
      run(1.5);
    }
    for (int i = 0; i < parent->childCount(); ++i)
      EXPECT_TRUE(whole[size_t(i)]) << parent->child(i)->getComponent<LevelInfo>()->ingameLevelName
                                    << " is seen whole";
  }
}

namespace {
// Every text drawn now fits its rectangle (its lines, wrapped as they are drawn, within the width and
// height) and the rectangle lies inside the view; returns what does not, one a line.
std::string misfitTexts(engine::RenderSystem& rs) {
  engine::RenderSystem::Viewport vp = rs.viewport();
  std::string out;
  for (const engine::UiDrawItem& it : engine::collectUiDrawList(vp.w, vp.h)) {
    if (it.kind != engine::UiDrawItem::Kind::Text || it.color.a <= 0.01f) continue;
    std::string text;
    for (const engine::UiTextRun& r : it.runs) text += r.text;
    if (text.find_first_not_of(" \n") == std::string::npos) continue;
    // wholly beside the view: on the part of the world map that is scrolled away, not cut by the edge
    if (it.max.x < 0 || it.min.x > float(vp.w)) continue;
    int px = std::max(4, int(std::lround(it.fontSize / 1.17f)));
    float width = it.max.x - it.min.x, height = it.max.y - it.min.y;
    int lines = 0;
    float widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      float w = float(rs.backend().measureText(text.substr(start, end - start), px));
      widest = std::max(widest, w);
      lines += it.wrap && width > 0 ? std::max(1, int(std::ceil(w / width - 1e-3f))) : 1;
      start = end + 1;
    }
    std::string where = "'" + text + "'";
    if (!it.wrap && widest > width + 2) out += where + " is wider than its box\n";
    if (float(lines) * it.fontSize > height * 1.15f + 2) out += where + " has more lines than its box holds\n";
    float left = it.min.x, right = it.max.x;
    if (!it.wrap || lines == 1) {  // a line shorter than its box: where its words are drawn
      int a = int(it.align) % 3;
      float used = std::min(widest, width);
      left = it.min.x + (width - used) * 0.5f * float(a);
      right = left + used;
    }
    if (left < -1 || right > float(vp.w) + 1 || it.min.y < -1 || it.max.y > float(vp.h) + 1)
      out += where + " lies partly outside the view\n";
  }
  return out;
}
}  // namespace

// Every screen a newcomer meets, at each window size: no text runs out of its box or off the view.
TEST_F(PolishScenario, EveryMenuAndLevelScreenFitsItsTextsAtEveryWindowSize) {
  std::vector<std::unique_ptr<engine::RenderSystem>> systems;
  auto check = [&](const std::string& screen) {
    for (WindowSize size : kSizes) {
      engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(size.w, size.h));
      rs.draw();
      EXPECT_EQ(misfitTexts(rs), "") << screen << " at " << sizeName(size);
    }
    engine::UiInput::setScreenSize(1280, 720);
  };
  open("Menu");
  run(0.5);
  check("the title screen");
  ASSERT_TRUE(click("/TitleScreen/ButtonOptions"));
  run(0.5);
  check("the title's options");
  ASSERT_TRUE(click("/TitleScreen/Options/ButtonClose"));
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(1.0);
  check("the world map");
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(1.0);
  check("the level panel");
  ASSERT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
  ASSERT_TRUE(runUntil(5, [&] { return shown("/GUIIngame(Clone)/buttonPause"); }));
  run(1.0);
  check("the level's display");
  press("Escape");
  run(0.5);
  ASSERT_TRUE(shown("/IngameAndPauseGUI(Clone)/PauseCanvas/PauseMenu"));
  check("the pause menu");
  ASSERT_TRUE(click("/IngameAndPauseGUI(Clone)/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonOptions"));
  run(0.5);
  ASSERT_TRUE(shown("/IngameAndPauseGUI(Clone)/OptionsCanvas/OptionsWindow"));
  check("the options in the level");
  ASSERT_TRUE(click("/IngameAndPauseGUI(Clone)/OptionsCanvas/OptionsWindow/Box/ButtonBack"));
  ASSERT_TRUE(click("/IngameAndPauseGUI(Clone)/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonResume"));
  run(0.5);
  // walking on into the enemies without firing, the player is shot down
  hold("buttonRight");
  bool died = runUntil(90, [&] { return shown("/IngameAndPauseGUI(Clone)/DeathCanvas/DeathScreen/ButtonRetry"); });
  release("buttonRight");
  ASSERT_TRUE(died) << "the player dies within a minute and a half";
  run(1.0);
  check("the death screen");
}

// The level-complete screen, reached by playing: run right with the trigger held, hopping now and then,
// until the hostage of Desert1 is free.
TEST_F(PolishScenario, TheLevelCompleteScreenFitsItsTextsAtEveryWindowSize) {
  open("Menu");
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
  run(0.6);
  ASSERT_TRUE(shown("/GUIIngame(Clone)/buttonPause"));
  const std::string box = "/IngameAndPauseGUI(Clone)/CompleteCanvas/LevelComplete/Box";
  hold("buttonRight");
  hold("buttonShoot");
  double nextHop = now() + 1.0;
  bool done = runUntil(150, [&] {
    if (now() >= nextHop) {
      hold("buttonJump", true);
      nextHop += 1.2;
    } else if (now() >= nextHop - 0.8) {
      hold("buttonJump", false);
    }
    return shown(box + "/ButtonContinue");
  });
  release("buttonRight");
  release("buttonShoot");
  release("buttonJump");
  ASSERT_TRUE(done) << "the scripted player completes the level";
  run(1.0);
  for (WindowSize size : kSizes) {
    engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(size.w, size.h));
    rs.draw();
    EXPECT_EQ(misfitTexts(rs), "") << "the level-complete screen at " << sizeName(size);
  }
}

// Every interface image of the content whose sprite has a border (a panel, a button face) is drawn
// sliced, so its corners stay crisp at the size it is given.
TEST(PolishContent, EveryInterfaceImageOfABorderedSpriteIsSliced) {
  namespace fs = std::filesystem;
  const fs::path content = fs::path(QUORK_SOURCE_DIR) / "content";
  auto bordered = [&](const std::string& sprite) {
    // "Sprites/<Sheet>/<name>": the sheet's entry for the name
    size_t slash = sprite.rfind('/');
    if (slash == std::string::npos) return false;
    std::ifstream in(content / (sprite.substr(0, slash) + ".json"));
    if (!in) return false;
    nlohmann::json sheet = nlohmann::json::parse(in, nullptr, false);
    if (sheet.is_discarded() || !sheet.contains("sprites")) return false;
    auto e = sheet["sprites"].find(sprite.substr(slash + 1));
    return e != sheet["sprites"].end() && e->contains("border");
  };
  std::vector<std::string> unsliced;
  int bordersSeen = 0;
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j, const std::string& where) {
    if (j.is_object()) {
      if (j.value("type", "") == "Image" && j.contains("sprite") && j["sprite"].is_string() &&
          bordered(j["sprite"].get<std::string>())) {
        ++bordersSeen;
        if (j.value("imageType", "Simple") != "Sliced") unsliced.push_back(where);
      }
      std::string here = j.contains("name") && j["name"].is_string() ? where + "/" + j["name"].get<std::string>() : where;
      for (auto& [k, v] : j.items()) walk(v, here);
    } else if (j.is_array()) {
      for (auto& v : j) walk(v, where);
    }
  };
  for (auto& f : fs::recursive_directory_iterator(content)) {
    if (f.path().extension() != ".json") continue;
    std::string rel = fs::relative(f.path(), content).string();
    if (!rel.starts_with("scenes") && !rel.starts_with("templates")) continue;
    std::ifstream in(f.path());
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_discarded()) walk(j, rel);
  }
  EXPECT_GT(bordersSeen, 10) << "the menus' panels and buttons are found";
  std::string list;
  for (auto& u : unsliced) list += u + "\n";
  EXPECT_EQ(list, "");
}
