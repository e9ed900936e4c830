// The jungle world: its sprite sheet, and its part of the world map (locked until the desert's last level
// has a star, then open level by level; the map's colours follow the selected world).
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scenario.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "persistence/ZRSaveData.h"

namespace {

constexpr const char* kLevels = "/LevelSelect/Worldmap/Content/Levels";
constexpr const char* kPanel = "/LevelSelect/LevelInfoWindow";
constexpr const char* kHud = "/GUIIngame(Clone)";
constexpr const char* kOverlay = "/IngameAndPauseGUI(Clone)";

nlohmann::json readJson(const std::string& rel) {
  std::ifstream in(std::filesystem::path(QUORK_SOURCE_DIR) / "content" / rel);
  return nlohmann::json::parse(in, nullptr, false);
}

bool sameColour(const engine::Color& a, const engine::Color& b) {
  return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}
bool isColour(const engine::Color& c, float r, float g, float b) { return sameColour(c, engine::Color::rgba(r, g, b, 1)); }

// Every level record of the menu scene's world map, as the content has it.
std::vector<nlohmann::json> mapRecords() {
  std::vector<nlohmann::json> out;
  nlohmann::json menu = readJson("scenes/Menu.json");
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    if (o.contains("components"))
      for (auto& c : o["components"])
        if (c.value("type", "") == "LevelInfo") out.push_back(c);
    if (o.contains("children"))
      for (auto& ch : o["children"]) walk(ch);
  };
  for (auto& o : menu["objects"]) walk(o);
  return out;
}

}  // namespace

// A level built on the desert pieces changes world by changing the sheet's name in its sprite paths:
// every desert piece is in the jungle sheet at the same size and pivot, and so are the props' water
// pieces, which the jungle draws as its own river.
TEST(JungleContent, TheJungleSheetHoldsEveryDesertPieceAtTheSameSizeAndPivot) {
  nlohmann::json desert = readJson("Sprites/Desert.json"), props = readJson("Sprites/Props.json"),
                 jungle = readJson("Sprites/Jungle.json");
  ASSERT_FALSE(desert.is_discarded());
  ASSERT_FALSE(props.is_discarded());
  ASSERT_FALSE(jungle.is_discarded());
  EXPECT_EQ(jungle.value("pixelsPerUnit", 0), desert.value("pixelsPerUnit", -1));
  auto same = [&](const nlohmann::json& from, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(jungle["sprites"].contains(name));
    const auto& a = from["sprites"][name];
    const auto& b = jungle["sprites"][name];
    EXPECT_EQ(a["rect"][2], b["rect"][2]);
    EXPECT_EQ(a["rect"][3], b["rect"][3]);
    EXPECT_EQ(a["pivot"], b["pivot"]);
  };
  int n = 0;
  for (auto& [name, _] : desert["sprites"].items()) {
    same(desert, name);
    ++n;
  }
  EXPECT_GE(n, 8);
  same(props, "water_surface");
  same(props, "water_body");
  for (const char* extra : {"palm_tree", "jungle_tree", "fern", "bush", "vine", "vine_tile", "hut", "bridge",
                            "plank_platform", "stone_block", "stone_top"}) {
    EXPECT_TRUE(jungle["sprites"].contains(extra)) << extra;
  }
}

// Each jungle scene of the project has its node on the world map (add one with tools/map_node.py), in the
// jungle world, and the jungle's first level follows the desert's last.
TEST(JungleContent, EveryJungleSceneHasItsNodeOnTheWorldMap) {
  nlohmann::json project = readJson("project.json");
  ASSERT_FALSE(project.is_discarded());
  std::vector<nlohmann::json> records = mapRecords();
  auto record = [&](const std::string& level) -> const nlohmann::json* {
    for (auto& r : records)
      if (r.value("levelName", "") == level) return &r;
    return nullptr;
  };
  int jungleScenes = 0;
  for (auto& s : project["scenes"]) {
    std::string name = s.value("name", "");
    if (!name.starts_with("Jungle")) continue;
    ++jungleScenes;
    const nlohmann::json* r = record(name);
    ASSERT_NE(r, nullptr) << name << " has no node on the world map: add one with tools/map_node.py";
    EXPECT_EQ(r->value("worldID", -1), 1) << name;
  }
  EXPECT_GE(jungleScenes, 1);
  const nlohmann::json* first = record("Jungle1");
  const nlohmann::json* desert4 = record("Desert4");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(desert4, nullptr);
  EXPECT_EQ(first->value("requiredID", -2), desert4->value("ID", -3));
  EXPECT_FALSE(first->value("unlocked", true));
}

class JungleMapScenario : public Scenario {
 protected:
  std::string node(const std::string& level) {
    if (LevelHandler* map = LevelHandler::instance)
      for (LevelInfo* info : map->getLevelList())
        if (info->levelName == level) return std::string(kLevels) + "/" + info->gameObject()->name();
    return "<no node for " + level + ">";
  }
  engine::Color colourOf(const std::string& path) {
    auto* i = get<engine::Image>(find(path));
    return i ? i->color : engine::Color::rgba(-1, -1, -1, -1);
  }
  std::vector<LevelInfo*> jungleRecords() {
    std::vector<LevelInfo*> out;
    if (LevelHandler* map = LevelHandler::instance)
      for (LevelInfo* info : map->getLevelList())
        if (info->worldID == 1) out.push_back(info);
    return out;
  }
  // The title screen of a save in which the desert levels up to `lastWithStars` have a star.
  void openMenuWithDesertStars(int lastWithStars) {
    open("Menu");
    for (int i = 1; i <= lastWithStars; ++i) ZRSaveData::instance->saveValue("lvlDesert" + std::to_string(i) + "_stars", 1);
    run(0.2);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.3);
  }
};

TEST_F(JungleMapScenario, TheJungleStaysLockedUntilDesert4HasAStar) {
  openMenuWithDesertStars(3);
  std::vector<LevelInfo*> jungle = jungleRecords();
  ASSERT_GE(jungle.size(), 1u) << "the jungle has nodes on the map";
  for (LevelInfo* info : jungle) {
    SCOPED_TRACE(info->levelName);
    EXPECT_FALSE(info->isUnlocked());
    EXPECT_TRUE(isColour(colourOf(node(info->levelName) + "/Image"), 1, 0, 0)) << "a locked node is red";
    EXPECT_TRUE(isColour(colourOf(node(info->levelName) + "/Path/Dot1"), 1, 0, 0)) << "and so is its path";
    EXPECT_FALSE(shown(node(info->levelName) + "/Image/Flag")) << "no star flag on a locked node";
  }
  EXPECT_TRUE(isColour(colourOf(node("Desert4") + "/Image"), 1, 0.922f, 0.016f)) << "the desert's last level is next";
  // the player tries the jungle's first level: the panel says it is locked and offers no play button
  ASSERT_TRUE(click(node("Jungle1")));
  run(0.3);
  ASSERT_TRUE(shown(kPanel));
  EXPECT_EQ(get<engine::Text>(find(std::string(kPanel) + "/LevelName"))->text, "River Camp");
  EXPECT_TRUE(shown(std::string(kPanel) + "/LockedMessage"));
  EXPECT_FALSE(shown(std::string(kPanel) + "/ButtonPlay"));
}

TEST_F(JungleMapScenario, ADesert4StarOpensTheJunglesFirstLevelWhichThePlayButtonStarts) {
  openMenuWithDesertStars(4);
  EXPECT_TRUE(isColour(colourOf(node("Desert4") + "/Image"), 0, 1, 0)) << "the desert's last level is done";
  EXPECT_TRUE(isColour(colourOf(node("Jungle1") + "/Image"), 1, 0.922f, 0.016f)) << "the jungle's first level is next";
  for (LevelInfo* info : jungleRecords())
    if (info->levelName != "Jungle1") {
      EXPECT_FALSE(info->isUnlocked()) << info->levelName;
      EXPECT_TRUE(isColour(colourOf(node(info->levelName) + "/Image"), 1, 0, 0)) << info->levelName << " stays locked";
    }
  ASSERT_TRUE(click(node("Jungle1")));
  run(0.3);
  EXPECT_FALSE(shown(std::string(kPanel) + "/LockedMessage"));
  ASSERT_TRUE(shown(std::string(kPanel) + "/ButtonPlay"));
  ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
  run(1.0);
  ASSERT_EQ(sceneName(), "Jungle1");
  ASSERT_NE(player(), nullptr) << "the player is in the jungle";
  ASSERT_NE(ZRGameHandler::instance->currentLevel.get(), nullptr);
  EXPECT_EQ(ZRGameHandler::instance->currentLevel->levelName, "Jungle1");
}

TEST_F(JungleMapScenario, AJungleStarOpensTheNextJungleLevel) {
  open("Menu");
  for (int i = 1; i <= 4; ++i) ZRSaveData::instance->saveValue("lvlDesert" + std::to_string(i) + "_stars", 1);
  ZRSaveData::instance->saveValue("lvlJungle1_stars", 2);
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.3);
  EXPECT_TRUE(isColour(colourOf(node("Jungle1") + "/Image"), 0, 1, 0));
  EXPECT_TRUE(shown(node("Jungle1") + "/Image/Flag")) << "its stars show";
  EXPECT_TRUE(isColour(colourOf(node("Jungle2") + "/Image"), 1, 0.922f, 0.016f)) << "the second jungle level is next";
}

TEST_F(JungleMapScenario, TheMapsColoursFollowTheSelectedWorld) {
  openMenuWithDesertStars(4);
  ZRGameHandler* h = ZRGameHandler::instance;
  ASSERT_NE(h, nullptr);
  ASSERT_FALSE(sameColour(h->colorDesert, h->colorJungle));
  EXPECT_TRUE(sameColour(colourOf("/LevelSelect/TopBar"), h->colorDesert)) << "the map opens on the desert";
  const std::string header = std::string(kPanel) + "/Header";
  // a jungle level's panel is in the jungle's colour, a desert level's in the desert's
  ASSERT_TRUE(click(node("Jungle1")));
  run(0.3);
  EXPECT_EQ(h->currentWorld, 1);
  EXPECT_TRUE(sameColour(colourOf(header), h->colorJungle));
  ASSERT_TRUE(click(std::string(kPanel) + "/ButtonClose"));
  run(0.3);
  ASSERT_TRUE(click(node("Desert2")));
  run(0.3);
  EXPECT_EQ(h->currentWorld, 0);
  EXPECT_TRUE(sameColour(colourOf(header), h->colorDesert));
  ASSERT_TRUE(click(std::string(kPanel) + "/ButtonClose"));
  run(0.3);
  // back from a jungle level, the whole map wears the jungle's colour
  ASSERT_TRUE(click(node("Jungle1")));
  run(0.3);
  ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
  run(1.0);
  ASSERT_EQ(sceneName(), "Jungle1");
  ASSERT_TRUE(click(std::string(kHud) + "/buttonPause"));
  run(0.5);
  ASSERT_TRUE(click(std::string(kOverlay) + "/PauseCanvas/PauseMenu/PauseBox/Panel/ButtonQuit"));
  run(0.5);
  ASSERT_EQ(sceneName(), "Menu");
  ASSERT_TRUE(shown("/LevelSelect/TopBar"));
  h = ZRGameHandler::instance;
  EXPECT_TRUE(sameColour(colourOf("/LevelSelect/TopBar"), h->colorJungle));
  EXPECT_FALSE(sameColour(colourOf("/LevelSelect/TopBar"), h->colorDesert));
}

// By keys alone: Right walks the nodes from the desert into the jungle, the map follows so that the focused
// node is in view, and Return opens its panel.
TEST_F(JungleMapScenario, TheKeysWalkTheMapIntoTheJungleAndTheMapFollows) {
  openMenuWithDesertStars(4);
  auto press = [&](const std::string& k) {
    key(k, true);
    frames(2);
    key(k, false);
    frames(2);
  };
  auto focused = [&]() -> engine::GameObject* {
    engine::EventSystem* es = engine::EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
  };
  auto inView = [&](const std::string& path) {
    engine::UiRect r;
    glm::ivec2 s = engine::UiInput::screenSize();
    return engine::screenRectOf(find(path), s.x, s.y, r) && r.x >= 0 && r.x + r.width <= float(s.x) && r.y >= 0 &&
           r.y + r.height <= float(s.y);
  };
  // the level to play next (Jungle1) lies beyond the view: the focus starts on the open node in view
  // nearest to it
  ASSERT_EQ(focused(), find(node("Desert4")));
  EXPECT_FALSE(inView(node("Jungle1"))) << "the map opens on the desert";
  for (int i = 0; i < 8 && focused() != find(node("Jungle1")); ++i) press("Right");
  ASSERT_EQ(focused(), find(node("Jungle1")));
  run(0.2);
  EXPECT_TRUE(inView(node("Jungle1"))) << "the map followed the focus into the jungle";
  EXPECT_TRUE(inView(node("Jungle1") + "/Name"));
  press("Return");
  run(0.3);
  ASSERT_TRUE(shown(kPanel));
  EXPECT_EQ(get<engine::Text>(find(std::string(kPanel) + "/LevelName"))->text, "River Camp");
}

// Each jungle level starts from its node once the one before has a star, and what its objectives count is
// in the level: the main objective has something to do, and nothing is done at the start.
TEST_F(JungleMapScenario, EachJungleLevelStartsFromItsNodeWithWhatItsObjectivesCount) {
  struct Case {
    const char* level;
    const char* mainObjective;
    int hostages, crates, bosses, oilBarrels;  // -1: not counted by an objective of the level
  } cases[] = {
      {"Jungle1", "Free all Hostages.", 4, -1, -1, 3},
      {"Jungle2", "Destroy all crates.", -1, 7, -1, -1},
      {"Jungle3", "Destroy all oil generators.", 2, 5, -1, -1},
      {"Jungle4", "Kill the boss", -1, 3, 1, -1},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.level);
    open("Menu");
    for (int i = 1; i <= 4; ++i) ZRSaveData::instance->saveValue("lvlDesert" + std::to_string(i) + "_stars", 1);
    for (size_t j = 0; j < k; ++j) ZRSaveData::instance->saveValue(std::string("lvl") + cases[j].level + "_stars", 1);
    run(0.2);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.3);
    ASSERT_TRUE(click(node(c.level)));
    run(0.3);
    EXPECT_EQ(get<engine::Text>(find(std::string(kPanel) + "/MainObjective"))->text, c.mainObjective);
    ASSERT_TRUE(shown(std::string(kPanel) + "/ButtonPlay")) << "open after the level before it";
    ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
    run(1.0);
    ASSERT_EQ(sceneName(), c.level);
    LevelInfo* info = ZRGameHandler::instance->currentLevel.get();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->mainObjective.get(), nullptr);
    EXPECT_FALSE(info->mainObjective->complete);
    EXPECT_GT(info->enemies, 0);
    if (c.hostages >= 0) {
      EXPECT_EQ(info->hostages, c.hostages);
    }
    if (c.crates >= 0) {
      EXPECT_EQ(info->crates, c.crates);
    }
    if (c.bosses >= 0) {
      EXPECT_EQ(info->bosses, c.bosses);
    }
    if (c.oilBarrels >= 0) {
      EXPECT_EQ(info->oilBarrels, c.oilBarrels);
    }
  }
}
