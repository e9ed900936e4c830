// What playing the levels in a window showed, kept as scenario runs: the top of the display holds every
// heart of a player who bought all the health there is, clear of the ammunition counter.
#include <string>
#include <vector>

#include "Scenario.h"
#include "engine/ui/Canvas.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

namespace {

constexpr const char* kHud = "/GUIIngame(Clone)";

bool overlap(const engine::UiRect& a, const engine::UiRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// A player who bought every health level of the first character has eleven hearts; all of them show in
// one row inside the window, and none lies under the ammunition counter or the pause button, on a wide
// and on a squarer window.
TEST_F(Scenario, EveryHeartOfAPlayerWithAllTheHealthShowsClearOfTheAmmunitionCounter) {
  open("Menu");
  ZRSaveData::instance->saveValue(SaveKeys::characterHealthKey(0), int32_t(11));
  open("Desert1", 1, "", true);
  run(0.5);
  ASSERT_NE(player(), nullptr);
  ASSERT_EQ(get<Hitpoints>(player())->maxHitpoints, 11.0f) << "the bought levels are the player's";
  engine::GameObject* hearts = find(std::string(kHud) + "/Info/Hearts");
  ASSERT_NE(hearts, nullptr);
  ASSERT_EQ(hearts->childCount(), 11) << "a heart for each hitpoint";
  for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(960, 720), glm::ivec2(1280, 800)}) {
    SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
    std::vector<std::pair<std::string, engine::UiRect>> others;
    for (const char* o : {"/Info/Ammo", "/buttonPause"}) {
      engine::UiRect r;
      ASSERT_TRUE(engine::screenRectOf(find(std::string(kHud) + o), size.x, size.y, r)) << o;
      others.emplace_back(o, r);
    }
    float top = -1;
    for (int i = 0; i < hearts->childCount(); ++i) {
      engine::UiRect h;
      ASSERT_TRUE(engine::screenRectOf(hearts->child(i), size.x, size.y, h));
      EXPECT_TRUE(h.x >= 0 && h.x + h.width <= size.x && h.y >= 0) << "heart " << i << " is in the window";
      if (i == 0) top = h.y;
      EXPECT_NEAR(h.y, top, 0.5f) << "heart " << i << " is in the row";
      for (auto& [name, r] : others)
        EXPECT_FALSE(overlap(h, r)) << "heart " << i << " at " << h.x << ".." << h.x + h.width << " lies under "
                                    << name << " at " << r.x << ".." << r.x + r.width;
    }
  }
}
