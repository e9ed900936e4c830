// What playing the levels in a window showed, kept as scenario runs: the top of the display holds every
// heart of a player who bought all the health there is, clear of the ammunition counter; the objectives'
// arrows keep off the player's body.
#include <algorithm>
#include <string>
#include <vector>

#include "Scenario.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "game/LastObjectiveIndicator.h"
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

// The arrows that point at the last targets of the objectives stay off the player's body and point the
// way to their targets: in the Megagun Fort, once the first enemy falls, one points at the nearest enemy
// and one at the nearest oil barrel, while the player walks on and back.
TEST_F(Scenario, TheObjectiveArrowsPointAtTheirTargetsWithoutCoveringThePlayer) {
  open("Menu", 3);
  for (const char* done : {"Desert1", "Desert2", "Desert3"})
    ZRSaveData::instance->saveValue(std::string("lvl") + done + "_stars", 1);
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.3);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level4"));
  run(0.3);
  ASSERT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
  run(1.0);
  ASSERT_NE(player(), nullptr) << "in the Megagun Fort";
  auto pointers = [&] {
    std::vector<LastObjectiveIndicator*> out;
    for (engine::GameObject* o : eng().allObjects(false))
      if (auto* p = o->getComponent<LastObjectiveIndicator>(); p && p->goal && p->sprRend &&
                                                              p->sprRend->gameObject()->activeInHierarchy())
        out.push_back(p);
    return out;
  };
  hold("Fire1");
  walkTo(20, 20);
  ASSERT_TRUE(runUntil(20, [&] { return pointers().size() >= 2; })) << "an arrow for the enemies and one for the barrels";
  release("Fire1");
  int checked = 0;
  auto check = [&] {
    if (!player()) return;
    glm::vec2 p = position(player());
    for (LastObjectiveIndicator* pointer : pointers()) {
      engine::RenderBounds b = pointer->sprRend->bounds();
      if (b.empty) continue;
      // the body: 0.9 wide, 1.9 tall, standing on its origin
      bool covers = b.min.x < p.x + 0.45f && b.max.x > p.x - 0.45f && b.min.y < p.y + 1.9f && b.max.y > p.y;
      EXPECT_FALSE(covers) << "the arrow " << b.min.x << ".." << b.max.x << " x " << b.min.y << ".." << b.max.y
                           << " lies on the player at " << p.x << "," << p.y;
      float goalX = position(pointer->goal.get()).x, mid = (b.min.x + b.max.x) / 2;
      if (std::fabs(goalX - p.x) < 1.5f) continue;
      EXPECT_EQ(mid > p.x, goalX > p.x) << "the arrow points towards " << pointer->goal->name();
      ++checked;
    }
  };
  // on to the barrel, pushing it along, and back to the start
  walkTo(px() + 14, 10, check);
  walkTo(4, 15, check);
  run(0.5);
  check();
  EXPECT_GT(checked, 30);

}
