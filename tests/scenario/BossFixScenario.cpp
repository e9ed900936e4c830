// What a player meets at the Megagun Man and around his fight: the warning mark of each of his attacks
// shows clear above his head in time to step away; in Desert4 nobody slips behind him into a spot his
// spray never reaches; back on the world map after the fight, the level it opened is in view.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Scenario.h"
#include "combat/Weapon.h"
#include "enemies/BossMegagunMan.h"
#include "enemies/ExclamationMark.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ZRGameHandler.h"
#include "engine/ui/Selectable.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

namespace {

constexpr float kPlaygroundInFront = 71;  // 9 units in front of the Playground's Megagun Man
constexpr float kRifleRack = 1;           // presses of the Playground's rack to its rifle

struct Rgb {
  int r, g, b;
};
constexpr Rgb kMarkYellow{0xff, 0xe0, 0x66};  // the fill of the warning mark (tools/art/svglib.py "fire_y")

}  // namespace

class BossFixScenario : public Scenario {
 protected:
  void openAtRack(uint64_t seed, int presses) {
    open("Playground", seed);
    run(0.5);
    for (int i = 0; i < presses; ++i) {
      hold("WeaponRack");
      frames(1);
      release("WeaponRack");
      frames(1);
    }
    run(1.0);
  }
  int count(const std::string& name) {
    int n = 0;
    for (engine::GameObject* o : eng().allObjects())
      if (o->name().rfind(name, 0) == 0 && o->activeInHierarchy()) ++n;
    return n;
  }
  // The warning marks on show now.
  std::vector<engine::GameObject*> marks() {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* o : eng().allObjects())
      if (o->activeInHierarchy() && o->getComponent<ExclamationMark>()) out.push_back(o);
    return out;
  }
};

// The Playground's Megagun Man, faced from 9 units with the rifle: at the start of each shooting and
// throwing phase a warning mark shows, drawn wholly above his head and in view, in its own yellow, for
// longer than half a second, and the spray comes 1.5 s after it.
TEST_F(BossFixScenario, MegagunMansWarningMarkShowsAboveHisHeadAtTheStartOfEachPhase) {
  openAtRack(11, kRifleRack);
  engine::Ref<engine::GameObject> boss = find("MegagunMan");
  ASSERT_TRUE(boss);
  auto* b = get<BossMegagunMan>(boss.get());
  auto* body = get<engine::SpriteRenderer>(boss.get());
  ASSERT_TRUE(b && body);
  ASSERT_TRUE(walkTo(kPlaygroundInFront));
  ASSERT_TRUE(b->currentlyOn);
  // the top of his head: the top of his body's box
  auto* box = get<engine::BoxCollider2D>(boss.get());
  ASSERT_NE(box, nullptr);
  const float headTop = position(boss.get()).y + box->offset.y + box->size.y / 2;

  std::set<engine::GameObject*> seen;  // the marks on show in the frame before (copies are handed out again)
  std::vector<double> markAt, burstAt, bombAt;
  int bulletsBefore = 0, bombsBefore = 0, shots = 0;
  double lastBullet = -10, lastBomb = -10;
  runUntil(24, [&] {
    std::set<engine::GameObject*> shown;
    for (engine::GameObject* m : marks()) {
      shown.insert(m);
      if (seen.count(m)) continue;
      markAt.push_back(now());
      auto* r = get<engine::SpriteRenderer>(m);
      engine::RenderBounds bb = r ? r->bounds() : engine::RenderBounds{};
      EXPECT_FALSE(bb.empty) << "the mark is drawn";
      if (bb.empty) continue;
      EXPECT_GT(bb.min.y, headTop) << "the mark is drawn above his head, not inside it";
      EXPECT_TRUE(inView(bb.min, bb.max)) << "and in view";
      EXPECT_GT(bb.max.y - bb.min.y, 0.8f) << "and big enough to be seen";
      if (shots < 2) {
        EXPECT_GT(pixelsLikeIn(kMarkYellow, bb.min, bb.max), 150) << "the mark's yellow is drawn there";
        shot(shots++ == 0 ? "bossfix_mark_shooting" : "bossfix_mark_next");
      }
    }
    seen = shown;
    int bullets = count("MegagunBullet"), bombs = count("MegagunBomb");
    if (bullets > bulletsBefore && now() - lastBullet > 1) burstAt.push_back(now());
    if (bullets > 0) lastBullet = now();
    if (bombs > bombsBefore && now() - lastBomb > 1.5) bombAt.push_back(now());
    if (bombs > bombsBefore) lastBomb = now();
    bulletsBefore = bullets;
    bombsBefore = bombs;
    return false;
  });
  ASSERT_GE(burstAt.size(), 2u);
  ASSERT_GE(bombAt.size(), 1u);
  auto markBefore = [&](double t, double lo, double hi) {
    for (double m : markAt)
      if (t - m >= lo && t - m <= hi) return true;
    return false;
  };
  for (double t : burstAt) EXPECT_TRUE(markBefore(t, 1.4, 1.7)) << "a mark 1.5 s before the spray at " << t;
  for (double t : bombAt) EXPECT_TRUE(markBefore(t, 0, 0.5)) << "a mark as the throwing starts at " << t;
}

namespace {

constexpr float kDesert4Boss = 100;      // where Desert4's Megagun Man stands, his back to the fort's wall
constexpr float kDesert4OutOfReach = 89;  // 11 units off: he wakes within 8

}  // namespace

class BossFixDesert4Scenario : public BossFixScenario {};

// A player who runs at the Megagun Man and jumps, again and again, to get past him, and then flies at him
// with a jetpack from the level's power-ups, finds no room at his back: it never gets behind him.
TEST_F(BossFixDesert4Scenario, NobodyGetsBehindTheMegagunManIntoASpotHisSprayMisses) {
  open("Desert4", 5);
  run(1.0);
  ASSERT_TRUE(fightThroughTo(kDesert4OutOfReach, 120)) << "the scripted player reaches the fort's yard";
  engine::Ref<engine::GameObject> boss = find("MegagunMan");
  ASSERT_TRUE(boss);
  auto* box = get<engine::BoxCollider2D>(boss.get());
  ASSERT_NE(box, nullptr);
  const float back = kDesert4Boss + box->offset.x + box->size.x / 2;
  float furthest = 0;
  auto track = [&] {
    if (player()) furthest = std::max(furthest, px());
  };
  // a run-up, the stick right all along, jumping again and again from whatever it lands on
  auto runAndJumpAt = [&](double seconds) {
    ASSERT_TRUE(walkTo(kDesert4Boss - 5, 6));
    axis("Horizontal", 1);
    int f = 0;
    runUntil(seconds, [&] {
      if (!player()) return true;
      hold("Jump", (f++ / 12) % 2 == 0);
      track();
      return false;
    });
    release("Jump");
    axis("Horizontal", 0);
    run(0.6);
    track();
  };
  for (int attempt = 0; attempt < 3 && player(); ++attempt) runAndJumpAt(3.0);
  shot("bossfix_flank_jumps");
  EXPECT_LT(furthest, back) << "jumping, the player never gets behind his back";
  ASSERT_TRUE(player());
  // with a jetpack: jump held, it flies over him
  spawn("Pickups/Jetpack", {px() - 1.5f, position(player()).y + 0.6f});
  ASSERT_TRUE(walkTo(px() - 2, 3));
  ASSERT_TRUE(walkTo(kDesert4Boss - 5, 6));
  axis("Horizontal", 1);
  hold("Jump");
  runUntil(4, [&] { return track(), !player(); });
  release("Jump");
  run(1.0);
  axis("Horizontal", 0);
  track();
  shot("bossfix_flank_jetpack");
  EXPECT_LT(furthest, back) << "flying, the player never gets behind his back";
}

// Desert4 played from the world map as it first opens, scrolled to its start: killing the Megagun Man opens
// River Camp, which lies past the right edge of that view; back on the map after the complete screen,
// the map has moved just far enough to show River Camp whole, and Megagun Fort is still in view.
TEST_F(BossFixDesert4Scenario, BackOnTheMapAfterTheFortTheNodeItOpenedIsInView) {
  const std::string levels = "/LevelSelect/Worldmap/Content/Levels";
  open("Menu", 3);
  ZRSaveData::instance->saveValue("lvlDesert1_stars", 1);
  ZRSaveData::instance->saveValue("lvlDesert2_stars", 1);
  ZRSaveData::instance->saveValue("lvlDesert3_stars", 1);
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.3);
  auto nodeSpan = [&](const std::string& node) {
    auto* r = get<engine::RectTransform>(find(levels + "/" + node));
    auto* content = get<engine::RectTransform>(find("/LevelSelect/Worldmap/Content"));
    float x = r && content ? content->anchoredPosition.x + r->anchoredPosition.x : -1e9f;
    float half = r ? r->width() / 2 : 0;
    return glm::vec2(x - half, x + half);
  };
  auto* view = get<engine::RectTransform>(find("/LevelSelect/Worldmap"));
  ASSERT_NE(view, nullptr);
  const float viewWidth = view->width();
  ASSERT_GT(nodeSpan("Level5").y, viewWidth) << "River Camp lies past the right edge as the map first opens";
  shot("bossfix_map_before");
  ASSERT_TRUE(click(levels + "/Level4"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
  run(1.2);
  ASSERT_EQ(eng().activeScene()->name, "Desert4");

  ASSERT_TRUE(fightThroughTo(kDesert4OutOfReach, 120)) << "the scripted player reaches the fort's yard";
  engine::Ref<engine::GameObject> boss = find("MegagunMan");
  ASSERT_TRUE(boss);
  auto* sprite = get<engine::SpriteRenderer>(boss.get());
  ASSERT_NE(sprite, nullptr);
  // in close with the rifle, back out of reach whenever the warning flashes
  for (int round = 0; round < 40 && boss; ++round) {
    keepAGunLoaded();
    ASSERT_TRUE(walkTo(kDesert4Boss - 7, 6));
    if (!boss) break;
    face(true);
    hold("Fire1");
    runUntil(8, [&] {
      keepAGunLoaded();
      return !player() || !boss || sprite->color.g < 0.5f;
    });
    release("Fire1");
    ASSERT_TRUE(player()) << "the player died in round " << round;
    if (boss) walkTo(kDesert4OutOfReach, 3);
  }
  ASSERT_FALSE(boss) << "the Megagun Man is dead";
  const std::string screen = "/IngameAndPauseGUI(Clone)/CompleteCanvas/LevelComplete/Box";
  ASSERT_TRUE(runUntil(8, [&] { return find(screen + "/ButtonContinue") && find(screen + "/ButtonContinue")->activeInHierarchy(); }));
  run(0.5);
  ASSERT_TRUE(click(screen + "/ButtonContinue"));
  run(0.5);
  ASSERT_EQ(eng().activeScene()->name, "Menu");
  run(0.3);
  shot("bossfix_map_after");
  glm::vec2 river = nodeSpan("Level5"), fort = nodeSpan("Level4");
  EXPECT_GE(river.x, 0) << "River Camp is in view";
  EXPECT_LE(river.y, viewWidth) << "River Camp is in view";
  EXPECT_GE(fort.x, 0) << "and so is Megagun Fort";
}

// The weapon shop of a fresh save: the one entry under "Default Weapons" is the minigun, not yet bought.
// It is drawn as a dark outline with its five stars unlit, but it is for sale, not locked (no "Locked"
// on it, a live cash button); bought, its picture shows in colour with one star lit.
TEST_F(BossFixScenario, TheDefaultWeaponsEntryIsTheMinigunForSaleAndShowsInColourOnceBought) {
  open("Menu");
  run(0.2);
  SaveKeys::addCash(5000);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/ButtonShop"));
  run(0.5);
  shot("bossfix_shop_before");
  const std::string list = "/ShopWindow/Panel/ListView/List/";
  engine::GameObject* root = find("/ShopWindow/Panel/ListView/List");
  ASSERT_NE(root, nullptr);
  std::vector<std::string> normal;  // the entries between the first heading and the next
  bool inNormal = false;
  for (auto& c : root->children()) {
    if (c->name() == "NormalHeading") inNormal = true;
    else if (c->name().find("Heading") != std::string::npos) inNormal = false;
    else if (inNormal) normal.push_back(c->name());
  }
  ASSERT_EQ(normal, std::vector<std::string>{"Entry_minigun"});
  auto* pic = get<engine::Image>(find(list + "Entry_minigun/Picture"));
  ASSERT_TRUE(pic && pic->sprite);
  EXPECT_EQ(pic->sprite->path, "Sprites/Weapons/minigun") << "its own picture";
  EXPECT_LT(pic->color.r + pic->color.g + pic->color.b, 0.1f) << "dark: not owned yet";
  EXPECT_EQ(find(list + "Entry_minigun/Stars")->childCount(), 5);
  auto* ammo = get<engine::Text>(find(list + "Entry_minigun/Ammo"));
  EXPECT_TRUE(!ammo || !ammo->gameObject()->activeInHierarchy() || ammo->text.find("Locked") == std::string::npos);
  ASSERT_TRUE(click(list + "Entry_minigun"));
  run(0.2);
  auto* buy = get<engine::Button>(find("/ShopWindow/Panel/Detail/ButtonBuyCash"));
  ASSERT_TRUE(buy && buy->interactable && buy->gameObject()->activeInHierarchy()) << "for sale";
  ASSERT_TRUE(click("/ShopWindow/Panel/Detail/ButtonBuyCash"));
  run(0.5);
  shot("bossfix_shop_bought");
  pic = get<engine::Image>(find(list + "Entry_minigun/Picture"));
  ASSERT_NE(pic, nullptr);
  EXPECT_GT(pic->color.r + pic->color.g + pic->color.b, 2.9f) << "in colour once bought";
  int lit = 0;
  for (auto& st : find(list + "Entry_minigun/Stars")->children())
    if (auto* img = st->getComponent<engine::Image>(); img && img->sprite && img->sprite->path.find("empty") == std::string::npos) ++lit;
  EXPECT_EQ(lit, 1);
}
