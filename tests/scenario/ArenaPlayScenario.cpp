// An arena as a player with every upgrade meets it: the hearts of a long run stay clear of the ammunition
// panel and on the screen, in a 16:9 window and in letterboxed narrower and wider ones.
#include <string>
#include <vector>

#include "Scenario.h"
#include "combat/Hitpoints.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "game/LevelHud.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

namespace {

constexpr const char* kHearts = "/GUIIngame(Clone)/Info/Hearts";
constexpr const char* kAmmo = "/GUIIngame(Clone)/Info/Ammo";

struct WindowSize {
  int w, h;
};
constexpr WindowSize kSizes[] = {{1280, 720}, {960, 720}, {2560, 1080}};

bool overlap(const engine::UiRect& a, const engine::UiRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

class ArenaPlayScenario : public Scenario {
 protected:
  // The title screen's Play, the world map's Desert Arena and its window's Play, with the character's
  // health and the arena's extra hearts bought to the top.
  void playTheDesertArena() {
    open("Menu", 1);
    run(0.2);
    ZRSaveData::instance->saveValue(SaveKeys::characterHealthKey(0), 11);
    ZRSaveData::instance->saveValue(std::string(SaveKeys::KEY_ARENA_EXTRA_HP), 5);
    ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
    run(0.3);
    ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Arenas/DesertArena"));
    run(0.3);
    ASSERT_TRUE(click("/LevelSelect/ArenaInfoWindow/ButtonPlay"));
    ASSERT_TRUE(runUntil(3, [&] { return eng().activeScene() && eng().activeScene()->name == "Desert Arena"; }));
    run(0.5);
  }
  // A power boost (two hearts more) taken where the player stands, as from a power-up choice.
  void takeAPowerBoost() {
    float before = get<Hitpoints>(player())->maxHitpoints;
    spawn("Pickups/PowerBoost", position(player()) + glm::vec2(0, 0.5f));
    ASSERT_TRUE(runUntil(1, [&] { return get<Hitpoints>(player())->maxHitpoints > before; }));
  }
  // Every heart drawn lies on the screen and clear of the ammunition panel and of every other heart.
  void expectTheHeartsClear(int count) {
    engine::GameObject* hearts = find(kHearts);
    ASSERT_TRUE(hearts);
    for (WindowSize size : kSizes) {
      SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
      engine::RenderSystem rs(eng(), engine::SdlBackend::offscreen(size.w, size.h));
      engine::RenderSystem::Viewport vp = rs.viewport();
      rs.draw();
      engine::UiRect ammo;
      ASSERT_TRUE(engine::screenRectOf(find(kAmmo), vp.w, vp.h, ammo));
      std::vector<engine::UiRect> drawn;
      for (int i = 0; i < hearts->childCount(); ++i) {
        engine::GameObject* h = hearts->child(i);
        if (!h->activeInHierarchy() || !h->getComponent<HealthBarHeart>()) continue;
        engine::UiRect r;
        ASSERT_TRUE(engine::screenRectOf(h, vp.w, vp.h, r));
        drawn.push_back(r);
      }
      ASSERT_EQ(int(drawn.size()), count);
      for (size_t i = 0; i < drawn.size(); ++i) {
        const engine::UiRect& r = drawn[i];
        EXPECT_FALSE(overlap(r, ammo)) << "heart " << i << " at " << r.x << "," << r.y << " over the panel at " << ammo.x;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= float(vp.w) && r.y + r.height <= float(vp.h)) << "heart " << i;
        EXPECT_GT(r.width, 0.4f * 44 * float(vp.h) / 720) << "heart " << i << " is still a heart to see";
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(r, drawn[j])) << "hearts " << j << " and " << i;
      }
    }
  }
};

// The character's six hearts and five bought, five from the arena's upgrade: one full row. Each power
// boost of the run adds two; they go on in a second row, and past two full rows they all shrink.
TEST_F(ArenaPlayScenario, TheHeartsOfALongRunStayClearOfTheAmmunitionPanel) {
  playTheDesertArena();
  ASSERT_TRUE(player());
  get<Hitpoints>(player())->invincible = true;  // the wave's riflemen do not end the run while boosts are taken
  EXPECT_FLOAT_EQ(get<Hitpoints>(player())->maxHitpoints, 16);
  expectTheHeartsClear(16);
  for (int i = 0; i < 3; ++i) takeAPowerBoost();
  run(0.2);
  EXPECT_FLOAT_EQ(get<Hitpoints>(player())->maxHitpoints, 22);
  expectTheHeartsClear(22);
  for (int i = 0; i < 9; ++i) takeAPowerBoost();
  run(0.2);
  EXPECT_FLOAT_EQ(get<Hitpoints>(player())->maxHitpoints, 40);
  expectTheHeartsClear(40);
}

// The rows as the bar lays them out: sixteen to a row, two rows, then narrower hearts in two rows.
TEST(HealthBarRows, HeartsFillRowsThenShrink) {
  struct Case {
    int i, count, column, row;
    float scale;
  };
  const Case cases[] = {{0, 6, 0, 0, 1}, {15, 16, 15, 0, 1}, {16, 17, 0, 1, 1}, {31, 32, 15, 1, 1},
                        {19, 40, 19, 0, 0.8f}, {20, 40, 0, 1, 0.8f}, {16, 33, 16, 0, 16.0f / 17}, {32, 33, 15, 1, 16.0f / 17}};
  for (const Case& c : cases) {
    HealthBarHandler::HeartPlace p = HealthBarHandler::heartPlace(c.i, c.count, 16, 2);
    EXPECT_EQ(p.column, c.column) << c.i << " of " << c.count;
    EXPECT_EQ(p.row, c.row) << c.i << " of " << c.count;
    EXPECT_FLOAT_EQ(p.scale, c.scale) << c.i << " of " << c.count;
  }
}
