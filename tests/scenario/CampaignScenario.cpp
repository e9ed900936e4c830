// The campaign as a player plays it, in one sitting on one save: the title screen of a fresh game, the
// world map with the first three desert levels done, the Megagun Fort and its boss played from its node,
// and then the jungle's four levels one after the other, each opened from its node on the map, finished
// by a scripted player and left through the level-complete screen's button, back to the map where the
// level's node shows its stars and the next node has opened, up to the Megarocket Man of Rocket Camp.
// The rifle is topped up in the shop before each level.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "Scenario.h"
#include "combat/Weapon.h"
#include "enemies/BossHPBar.h"
#include "enemies/BossMegagunMan.h"
#include "enemies/HostageCage.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "paths/PathGenerator.h"
#include "enemies/BossMegarocketman.h"
#include "player/ZRCharacterMovement.h"
#include "player/ZRPlayerController.h"
#include "stats/Statistik.h"

namespace {

constexpr const char* kLevels = "/LevelSelect/Worldmap/Content/Levels";
constexpr const char* kPanel = "/LevelSelect/LevelInfoWindow";
constexpr const char* kHud = "/GUIIngame(Clone)";
constexpr const char* kScreen = "/IngameAndPauseGUI(Clone)/CompleteCanvas/LevelComplete/Box";
constexpr const char* kLitStar = "Sprites/UI/star";

bool isColour(const engine::Color& c, float r, float g, float b) {
  return std::abs(c.r - r) < 0.01f && std::abs(c.g - g) < 0.01f && std::abs(c.b - b) < 0.01f;
}
bool green(const engine::Color& c) { return isColour(c, 0, 1, 0); }
bool yellow(const engine::Color& c) { return isColour(c, 1, 0.922f, 0.016f); }
bool red(const engine::Color& c) { return isColour(c, 1, 0, 0); }

// The map's nodes in the order they are played: node id, scene, the name the map shows.
struct Node {
  int id;
  const char* scene;
  const char* title;
};
constexpr Node kNodes[] = {{1, "Desert1", "Desert Outpost"}, {2, "Desert2", "Minecart Canyon"},
                           {3, "Desert3", "Refinery Ridge"}, {4, "Desert4", "Megagun Fort"},
                           {5, "Jungle1", "River Camp"},     {6, "Jungle2", "Supply Camp"},
                           {7, "Jungle3", "Smugglers' Mine"}, {8, "Jungle4", "Rocket Camp"}};

}  // namespace

// The run's seed rolls the power-ups on the levels' spots, one level after the other, and with them how
// each level plays out; the scripted player comes through all five with most seeds, and with this one.
constexpr uint64_t kSeed = 2;

class CampaignScenario : public Scenario {
 protected:
  // ---- what the player sees ----
  std::string nodePath(int id) { return std::string(kLevels) + "/Level" + std::to_string(id); }
  engine::Color nodeColour(int id) {
    auto* i = get<engine::Image>(find(nodePath(id) + "/Image"));
    return i ? i->color : engine::Color::rgba(-1, -1, -1, -1);
  }
  // Lit stars among the images Star1..Star3 under `parent` that are shown.
  int litStars(const std::string& parent) {
    int n = 0;
    for (int i = 1; i <= 3; ++i) {
      std::string path = parent + "/Star" + std::to_string(i);
      auto* img = get<engine::Image>(find(path));
      if (img && shown(path) && img->sprite && img->sprite->path == kLitStar) ++n;
    }
    return n;
  }
  // Wholly inside the window.
  bool onScreen(const std::string& path) {
    engine::UiRect r;
    glm::ivec2 s = engine::UiInput::screenSize();
    return engine::screenRectOf(find(path), s.x, s.y, r) && r.x >= 0 && r.x + r.width <= float(s.x) && r.y >= 0 &&
           r.y + r.height <= float(s.y);
  }
  Statistik& stats() { return *ZRGameHandler::instance->statistikObject; }

  // ---- the map ----
  // The map as a player finds it on coming to it: every node up to `open` - 1 green with its stars on its
  // flag, the node `open` yellow, every later one red and without a flag, and the star counter summing
  // the stars.
  void expectTheMapOpenUpTo(int open, int starsSoFar) {
    SCOPED_TRACE("the map with node " + std::to_string(open) + " next");
    ASSERT_EQ(sceneName(), "Menu");
    EXPECT_FALSE(shown("/TitleScreen"));
    EXPECT_TRUE(shown(kLevels));
    for (const Node& n : kNodes) {
      SCOPED_TRACE(n.scene);
      int saved = ZRSaveData::instance->getValue<int>(std::string("lvl") + n.scene + "_stars", 0);
      if (n.id < open) {
        EXPECT_TRUE(green(nodeColour(n.id))) << "a level with stars is green";
        EXPECT_TRUE(shown(nodePath(n.id) + "/Image/Flag"));
        EXPECT_EQ(litStars(nodePath(n.id) + "/Image/Flag"), saved) << "its flag shows the stars won";
      } else if (n.id == open) {
        EXPECT_TRUE(yellow(nodeColour(n.id))) << "the next level is open";
        EXPECT_EQ(saved, 0);
      } else {
        EXPECT_TRUE(red(nodeColour(n.id))) << "a later level is locked";
        EXPECT_FALSE(shown(nodePath(n.id) + "/Image/Flag"));
      }
    }
    EXPECT_EQ(textOf("/LevelSelect/StarCounter"), std::to_string(starsSoFar) + "/" + std::to_string(mapStarTotal()));
  }
  // The node of `n` is brought into view (a finger drags the map) and clicked; its panel names the level and its main objective, and its play button starts the level.
  void startFromItsNode(const Node& n, const std::string& mainObjective) {
    SCOPED_TRACE(std::string("starting ") + n.scene);
    // a node out of view: the player drags the map with a finger until the node is wholly in view
    for (int drag = 0; drag < 6 && !onScreen(nodePath(n.id)); ++drag) {
      engine::UiRect r;
      glm::ivec2 sz = engine::UiInput::screenSize();
      ASSERT_TRUE(engine::screenRectOf(find(nodePath(n.id)), sz.x, sz.y, r));
      float by = std::clamp(sz.x / 2.0f - r.center().x, -500.0f, 500.0f);
      constexpr int finger = 7;
      const float y = sz.y * 0.9f, x0 = sz.x / 2.0f;
      engine::UiInput::pointer(finger, x0, y, true);
      frames(1);
      for (int i = 1; i <= 40; ++i) {
        engine::UiInput::pointer(finger, x0 + by * i / 40, y, true);
        frames(1);
      }
      frames(20);  // held still before it lifts: the map stays where it was put
      engine::UiInput::pointer(finger, x0 + by, y, false);
      run(1.0);
    }
    ASSERT_TRUE(onScreen(nodePath(n.id))) << "the node is in view";
    ASSERT_TRUE(click(nodePath(n.id)));
    run(0.3);
    ASSERT_TRUE(shown(kPanel));
    EXPECT_EQ(textOf(std::string(kPanel) + "/LevelName"), n.title);
    EXPECT_EQ(textOf(std::string(kPanel) + "/MainObjective"), mainObjective);
    EXPECT_FALSE(shown(std::string(kPanel) + "/LockedMessage"));
    ASSERT_TRUE(shown(std::string(kPanel) + "/ButtonPlay"));
    ASSERT_TRUE(click(std::string(kPanel) + "/ButtonPlay"));
    run(0.5);
    ASSERT_EQ(sceneName(), n.scene);
    ASSERT_NE(player(), nullptr);
    ASSERT_TRUE(ZRGameHandler::instance->currentLevel);
    EXPECT_EQ(ZRGameHandler::instance->currentLevel->levelName, n.scene);
    run(0.7);
  }

  // At the map the player tops up the assault rifle in the shop, one batch after another while the cash
  // lasts; the panel shows the stock.
  void restock() {
    SCOPED_TRACE("the shop");
    const std::string panel = "/ShopWindow/Panel", buy = panel + "/Detail/ButtonBuyCash";
    ASSERT_TRUE(click("/LevelSelect/ButtonShop"));
    run(0.3);
    ASSERT_TRUE(click(panel + "/ListView/List/Entry_fullAutoRifle"));
    run(0.2);
    auto live = [&] {
      auto* b = get<engine::Button>(find(buy));
      return b && b->interactable && b->gameObject()->activeInHierarchy();
    };
    for (int i = 0; i < 8 && live(); ++i) {
      const int cash = SaveKeys::getCash();
      ASSERT_TRUE(click(buy));
      run(0.2);
      EXPECT_LT(SaveKeys::getCash(), cash) << "a batch costs";
    }
    ASSERT_TRUE(click(panel + "/ButtonClose"));
    run(0.3);
    EXPECT_FALSE(shown("/ShopWindow/Panel"));
  }

  // ---- a level finished ----
  struct Finish {
    int stars = -1;        // the record's stars at completion
    int completions = 0;   // completions raised
    int reward = 0;        // the rewards of the objectives complete at completion
    int walletAtCompletion = -1;
  };
  engine::ScopedConnection watchCompletion(Finish& f) {
    engine::Ref<LevelInfo> record = ZRGameHandler::instance->currentLevel;
    return ZRGameHandler::instance->onLevelCompleted.connect([&f, record] {
      ++f.completions;
      f.walletAtCompletion = SaveKeys::getCash();
      if (!record) return;
      f.stars = record->currentStars();
      f.reward = record->mainObjective->Reward();
      if (record->isSideObjective1Complete()) f.reward += record->sideObjective1->Reward();
      if (record->isSideObjective2Complete()) f.reward += record->sideObjective2->Reward();
    });
  }
  // The complete screen of the level just finished: its name, its stars, the enemies killed and the cash
  // earned, which the wallet gained since the level began; its Continue button back to the map. Returns
  // the stars shown.
  int continueFromTheCompleteScreen(const Node& n, const Finish& f, int cashAtStart) {
    SCOPED_TRACE(std::string("the complete screen of ") + n.scene);
    EXPECT_TRUE(runUntil(1, [&] { return f.completions > 0; })) << "the level completes";
    EXPECT_GE(f.stars, 1);
    const int killed = stats().enemiesKilled;
    fire(false);
    axis("Horizontal", 0);
    EXPECT_TRUE(runUntil(6, [&] { return shown(std::string(kScreen) + "/ButtonContinue"); }));
    run(0.5);
    EXPECT_TRUE(shown(std::string(kScreen) + "/Title"));
    EXPECT_EQ(textOf(std::string(kScreen) + "/Title"), "Level complete!");
    EXPECT_TRUE(onScreen(kScreen)) << "the complete screen is in the window";
    EXPECT_EQ(textOf(std::string(kScreen) + "/LevelName"), std::string("'") + n.title + "'");
    int stars = litStars(std::string(kScreen) + "/Stars");
    EXPECT_EQ(stars, f.stars) << "the screen lights the stars won";
    EXPECT_EQ(ZRSaveData::instance->getValue<int>(std::string("lvl") + n.scene + "_stars", -1), f.stars);
    EXPECT_EQ(textOf(std::string(kScreen) + "/EnemiesKilled"), "Enemies killed: " + std::to_string(killed));
    // the screen pays the objectives' rewards and counts the cash picked up in the level as earned too
    // (a power-up that charges for itself may have taken some of that from the wallet again)
    EXPECT_GE(f.reward, 100) << "at least the main objective's reward";
    EXPECT_EQ(SaveKeys::getCash() - f.walletAtCompletion, f.reward) << "the screen pays the rewards";
    EXPECT_EQ(textOf(std::string(kScreen) + "/CashEarned"),
              "Cash Earned: " + std::to_string(f.reward + stats().cashCollected) + "$");
    EXPECT_GT(SaveKeys::getCash(), cashAtStart) << "the level left the wallet richer";
    EXPECT_EQ(f.completions, 1);
    EXPECT_TRUE(click(std::string(kScreen) + "/ButtonContinue"));
    run(0.5);
    EXPECT_EQ(sceneName(), "Menu");
    return stars;
  }

  // ---- the scripted player ----
  double nextHeal_ = 0;
  bool firing_ = false;
  int triggerFrames_ = 0;
  // The trigger: held down for a fully automatic gun, pulled again and again for one that fires a shot
  // a pull (the pistol), as a player does.
  void fire(bool on) {
    firing_ = on;
    triggerFrames_ = 0;
    hold("Fire1", on);
  }
  void workTheTrigger() {
    if (!firing_) return;
    auto* c = get<ZRCharacterController>(player());
    auto* w = c ? dynamic_cast<WeaponBullet*>(c->CurrentWeapon()) : nullptr;
    if (w && !w->fullAuto) hold("Fire1", (++triggerFrames_ / 3) % 2 == 0);
  }
  // An emptied gun is swapped for the other one of the loadout; low on hearts, the medipack is used;
  // and the trigger is worked.
  void keepGoing() {
    if (player() && hitpoints(player()) <= 2.5f && now() >= nextHeal_) {
      nextHeal_ = now() + 2;
      hold("Fire2");
      frames(2);
      release("Fire2");
    }
    auto* c = get<ZRCharacterController>(player());
    if (Weapon* w = c ? c->CurrentWeapon() : nullptr; w && !w->hasAmmo()) {
      bool was = firing_;
      fire(false);
      tap("SwitchWeapon", 0.05);
      run(1.0);
      fire(was);
    }
    workTheTrigger();
  }
  // A target whose blast reaches the player close by: an oil barrel.
  static bool blasts(engine::GameObject* o) { return o->tag() == "OilBarrel"; }
  // What the player shoots at: enemies, oil barrels, crates, generators and hostage cages ahead within
  // 7 units, and within `reachUp` of its own height (any height when negative); with none of them, a
  // crate up to 3 units behind it and no higher (one an enemy shoved past the player, or under a ledge
  // it stands on).
  engine::GameObject* targetAhead(float reachUp) {
    engine::GameObject* best = nullptr;
    float bestD = 7, from = -0.5f;
    auto consider = [&](engine::GameObject* o) {
      glm::vec2 d = position(o) - position(player());
      if (d.x > from && d.x < bestD && (reachUp < 0 || std::fabs(d.y) < reachUp) && hitpoints(o) > 0) {
        best = o;
        bestD = d.x;
      }
    };
    for (const char* tag : {"Enemy", "OilBarrel", "Crate", "Generator"})
      for (engine::GameObject* o : eng().findGameObjectsWithTag(tag))
        if (o->activeInHierarchy() && o->getComponent<Hitpoints>()) consider(o);
    for (engine::GameObject* o : eng().allObjects(false))
      if (o->getComponent<HostageCage>() && o->activeInHierarchy()) consider(o);
    if (!best) {
      from = -3.0f;
      bestD = -0.5f;
      for (engine::GameObject* o : eng().findGameObjectsWithTag("Crate")) {
        float dy = position(o).y - position(player()).y;
        if (o->activeInHierarchy() && o->getComponent<Hitpoints>() && dy > -2.5f && dy < 1.0f) consider(o);
      }
    }
    return best;
  }
  // Walks right to `x`, stopping to shoot whatever stands in the way; a target that takes no hurt from
  // where the player stands is closed in on (a barrel is shot from farther off). Stops early when `stop`
  // holds.
  bool fightThroughTo(float x, double seconds, float reachUp = 1.0f, const std::function<bool()>& stop = {},
                      const std::function<void()>& eachFrame = {}) {
    double until = now() + seconds;
    while (now() < until) {
      if (!player()) return false;
      if (stop && stop()) return true;
      if (px() >= x - 0.3f) return true;
      if (engine::GameObject* target = targetAhead(reachUp)) {
        axis("Horizontal", 0);
        // a barrel close in front is shot from out of the reach of its blast; a crate behind, from two
        // steps beyond it, turned round
        const bool right = position(target).x - px() > -0.5f;
        if (blasts(target) && position(target).x - px() < 4.5f) walkTo(position(target).x - 6.0f, 3, eachFrame);
        if (!right) walkTo(position(target).x + 2.0f, 3, eachFrame);
        face(right);
        keepGoing();
        fire(true);
        engine::Ref<engine::GameObject> t = target;
        float last = hitpoints(t.get());
        double since = now(), gaveUp = now() + 30;
        runUntil(30, [&] {
          if (eachFrame) eachFrame();
          if (!t || hitpoints(t.get()) <= 0 || !player() || now() > gaveUp) return true;
          if (hitpoints(t.get()) < last) {
            last = hitpoints(t.get());
            since = now();
          } else if (now() - since > 2) {
            fire(false);
            const float s = right ? 1.0f : -1.0f;
            float dx = s * (position(t.get()).x - px());
            if (blasts(t.get())) {
              if (dx < 4.5f) walkTo(position(t.get()).x - 6.0f, 3, eachFrame);
            } else if (dx > 1.3f) {
              walkTo(right ? std::min(position(t.get()).x - 1.1f, px() + 1.5f) : std::max(position(t.get()).x + 1.1f, px() - 1.5f),
                     2, eachFrame);
            } else {
              walkTo(px() - s * 1.5f, 2, eachFrame);
            }
            face(right);
            fire(true);
            since = now();
          }
          keepGoing();
          return false;
        });
        fire(false);
        run(0.3);
      } else {
        keepGoing();
        walkTo(std::min(x, px() + 2.0f), 2, eachFrame);
      }
    }
    return player() && px() >= x - 0.3f;
  }
  ZRCharacterMovement* movement() { return get<ZRCharacterMovement>(player()); }
  bool standing() {
    auto* rb = get<engine::Rigidbody2D>(player());
    return movement()->isOnGround() && rb && std::fabs(rb->velocity().y) < 0.05f;
  }
  // Climbs the ladder at `x` to the walkway at `top` on its right.
  bool climb(float x, float top) {
    if (!walkTo(x)) return false;
    hold("Jump");
    bool across = runUntil(5, [&] {
      if (!player()) return true;
      axis("Horizontal", position(player()).y > top - 0.1f ? 1.0f : 0.0f);
      // let go once over the top: a jetpack from a power-up would carry the player on up
      if (px() > x + 0.9f || position(player()).y > top + 0.3f) release("Jump");
      return px() > x + 1.2f;
    });
    axis("Horizontal", 0);
    release("Jump");
    run(0.5);
    runUntil(2, [&] { return !player() || standing(); });  // a jetpack's lift takes a moment to come down from
    return across && player() && standing() && std::fabs(position(player()).y - top) < 0.1f;
  }
  // Swims a river from its near bank, sinking at the rock to pass under it, out onto the far bank.
  bool swimAcross(float rockLeft, float rockRight, float farBank) {
    axis("Horizontal", 1);
    bool out = runUntil(25, [&] {
      if (!player()) return true;
      float x = px();
      hold("Jump", !(x > rockLeft - 1.5f && x < rockRight));
      return x > farBank + 1.5f && standing();
    });
    axis("Horizontal", 0);
    release("Jump");
    return out && player();
  }

  // Where the scripted player is, for a failure's message: its place, its hearts, its gun, what it aims at.
  std::string where() {
    if (!player()) return " (the player is dead)";
    std::string out = " at " + std::to_string(px()) + "," + std::to_string(position(player()).y) + " with " +
                      std::to_string(hitpoints(player())) + " hearts";
    auto* c = get<ZRCharacterController>(player());
    if (Weapon* w = c ? c->CurrentWeapon() : nullptr) out += ", " + w->identifier + (w->hasAmmo() ? "" : " (empty)");
    if (engine::GameObject* t = targetAhead(-1))
      out += ", aiming at " + t->name() + " (" + std::to_string(hitpoints(t)) + ") at " +
             std::to_string(position(t).x) + "," + std::to_string(position(t).y);
    return out;
  }
  // ---- the routes ----
  // The Megagun Fort: to the yard, then in close with the rifle, out of reach at every warning flash.
  void playDesert4() {
    engine::Ref<engine::GameObject> boss = find("MegagunMan");
    ASSERT_TRUE(boss);
    auto* sprite = get<engine::SpriteRenderer>(boss.get());
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(fightThroughTo(89, 150, -1)) << "the way to the fort;" << where();
    EXPECT_FALSE(barShown()) << "the boss sleeps 11 units off";
    bool warned = false;
    for (int round = 0; round < 40 && boss; ++round) {
      warned = false;
      keepGoing();
      walkTo(93, 6);
      if (!boss) break;
      EXPECT_TRUE(barShown());
      EXPECT_EQ(barName(), "Megagun Man");
      face(true);
      fire(true);
      runUntil(8, [&] {
        keepGoing();
        if (boss && sprite->color.g < 0.5f) warned = true;
        return !boss || warned || !player();
      });
      fire(false);
      ASSERT_TRUE(player()) << "the player died in round " << round;
      if (boss) walkTo(89, 3);
    }
    ASSERT_FALSE(boss) << "the Megagun Man is dead";
    EXPECT_EQ(stats().bossesKilled, 1);
  }
  // River Camp: the trail, the tree house, the river swum under its rock, the far bank and the canopy.
  void playJungle1() {
    ASSERT_TRUE(fightThroughTo(49, 180)) << "the trail;" << where();
    ASSERT_TRUE(climb(50, 5)) << "up to the tree house";
    ASSERT_TRUE(fightThroughTo(63.5f, 90)) << "over the tree house;" << where();
    ASSERT_TRUE(walkTo(65.5f, 4)) << "down to the river bank";
    ASSERT_TRUE(swimAcross(73, 78, 86)) << "across the river;" << where();
    ASSERT_TRUE(fightThroughTo(135, 180)) << "the far bank and the rise;" << where();
    ASSERT_TRUE(climb(136, 6.5f)) << "up to the canopy";
    ASSERT_TRUE(fightThroughTo(158, 90, 1.0f, [&] { return stats().hostagesFreed >= 4; }))
        << "the canopy;" << where();
    ASSERT_TRUE(runUntil(5, [&] { return stats().hostagesFreed >= 4; })) << "freed " << stats().hostagesFreed;
  }
  // Supply Camp: the trail, the ridge, the camp, the lookout and the last stretch.
  void playJungle2() {
    auto done = [&] { return stats().cratesDestroyed >= 7; };
    ASSERT_TRUE(fightThroughTo(99, 240, 1.0f, done)) << "the trail and the ridge;" << where();
    if (done()) return;
    ASSERT_TRUE(fightThroughTo(159, 240, 1.0f, done)) << "the camp;" << where();
    if (done()) return;
    ASSERT_TRUE(climb(160, 4)) << "up to the lookout";
    ASSERT_TRUE(fightThroughTo(177.5f, 90, 1.0f, done)) << "the lookout;" << where();
    ASSERT_TRUE(fightThroughTo(198, 120, 1.0f, done)) << "the last stretch;" << where();
    ASSERT_TRUE(runUntil(3, done)) << "destroyed " << stats().cratesDestroyed;
  }
  // Smugglers' Mine: the near side, the minecart across the gorge, the far side's generators.
  void playJungle3(const Finish& f) {
    auto* track = get<PathTraveler>(find("/MinecartTrack"));
    ASSERT_TRUE(movement() && track);
    ASSERT_TRUE(fightThroughTo(57, 120, -1)) << "to the gorge;" << where();
    axis("Horizontal", 1);
    ASSERT_TRUE(runUntil(5, [&] { return movement()->isOnPath; })) << "walking into the cart boards it";
    axis("Horizontal", 0);
    ASSERT_TRUE(runUntil(30, [&] { return !movement()->isOnPath; })) << "the ride ends";
    EXPECT_GT(px(), 110) << "across the gorge";
    ASSERT_TRUE(fightThroughTo(197, 180, -1, [&] { return f.completions > 0; }))
        << "the far side;" << where();
  }
  // Rocket Camp: through the camp's guards, then the Megarocket Man through every stage.
  void playJungle4() {
    engine::Ref<engine::GameObject> b = find("MegarocketRig/Megarocketman");
    engine::Ref<engine::GameObject> rig = find("MegarocketRig");
    auto* boss = get<BossMegarocketman>(b.get());
    auto* hp = get<Hitpoints>(b.get());
    ASSERT_TRUE(boss && hp && rig);
    auto fireUntil = [&](double seconds, const std::function<bool()>& done) {
      fire(true);
      bool ok = runUntil(seconds, [&] {
        keepGoing();
        return done() || !player();
      });
      fire(false);
      return ok && player();
    };
    float lastX = 0, lastHp = 0;
    std::string hurtBy;
    engine::ScopedConnection hc = get<Hitpoints>(player())->HitEvent.connect([&](Hitpoints*, const HitpointsEventArgs& a) {
      engine::GameObject* src = a.source.get();
      hurtBy += (src ? src->name() : std::string("?")) + "@" + std::to_string(int(lastX)) + " ";
    });
    ASSERT_TRUE(fightThroughTo(78, 150, -1, {}, [&] {
      if (player()) {
        lastX = px();
        lastHp = hitpoints(player());
      }
    })) << "through the camp; last at " << lastX << " with " << lastHp << " hurt by " << hurtBy << " at " << now();
    EXPECT_FALSE(barShown()) << "27 units off the boss";
    ASSERT_TRUE(walkTo(98.5f));
    EXPECT_TRUE(barShown());
    EXPECT_EQ(barName(), "Megarocketman");
    face(true);
    ASSERT_TRUE(fireUntil(60, [&] { return boss->phase >= 2; })) << "he takes off; he has " << hp->hitpoints;
    ASSERT_TRUE(runUntil(5, [&] { return rig->transform().position().y > 11; }));
    ASSERT_TRUE(walkTo(112, 10));
    ASSERT_TRUE(runUntil(20, [&] { return boss->phase >= 3; })) << "the first chase ends";
    ASSERT_TRUE(runUntil(8, [&] { return !hp->invincible && std::fabs(position(b.get()).y - 3) < 0.1f; }));
    face(true);
    ASSERT_TRUE(fireUntil(60, [&] { return !find("ReinforcedWall"); })) << "he breaks his wall; he has "
                                                                        << hp->hitpoints;
    ASSERT_TRUE(walkTo(247, 40));
    ASSERT_TRUE(runUntil(20, [&] { return boss->phase >= 4; })) << "the second chase ends";
    ASSERT_TRUE(runUntil(8, [&] { return std::fabs(position(b.get()).y - 3) < 0.1f; }));
    face(false);
    ASSERT_TRUE(fireUntil(60, [&] { return !b; })) << "the boss has " << (b ? hp->hitpoints : 0) << " left";
    EXPECT_EQ(stats().bossesKilled, 1);
    EXPECT_FALSE(barShown()) << "the bar goes with the boss";
  }
};

TEST_F(CampaignScenario, FromAFreshSaveTheDesertsBossAndTheFourJungleLevelsArePlayedInOrderFromTheMap) {
  open("Menu", kSeed);
  run(0.2);
  ASSERT_TRUE(shown("/TitleScreen/ButtonPlay")) << "the game opens on the title screen";
  EXPECT_FALSE(shown("/LevelSelect"));
  EXPECT_EQ(SaveKeys::getCash(), 0) << "a fresh save";
  // the first three desert levels, as a player who finished them with one star each left them
  for (const char* done : {"Desert1", "Desert2", "Desert3"})
    ZRSaveData::instance->saveValue(std::string("lvl") + done + "_stars", 1);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.3);
  int stars = 3;
  expectTheMapOpenUpTo(4, stars);

  struct Level {
    const Node& node;
    const char* mainObjective;
    std::function<void(const Finish&)> play;
  };
  const Level levels[] = {
      {kNodes[3], "Kill the boss", [&](const Finish&) { playDesert4(); }},
      {kNodes[4], "Free all Hostages.", [&](const Finish&) { playJungle1(); }},
      {kNodes[5], "Destroy all crates.", [&](const Finish&) { playJungle2(); }},
      {kNodes[6], "Destroy all oil generators.", [&](const Finish& f) { playJungle3(f); }},
      {kNodes[7], "Kill the boss", [&](const Finish&) { playJungle4(); }},
  };
  for (const Level& l : levels) {
    SCOPED_TRACE(l.node.scene);
    restock();
    if (HasFatalFailure()) return;
    const int cashAtStart = SaveKeys::getCash();
    startFromItsNode(l.node, l.mainObjective);
    if (HasFatalFailure()) return;
    EXPECT_EQ(textOf(std::string(kHud) + "/Info/Objectives/TextMain").empty(), false) << "the HUD lists the objective";
    Finish f;
    auto c = watchCompletion(f);
    l.play(f);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(player()) << "the scripted player lived through " << l.node.scene;
    stars += continueFromTheCompleteScreen(l.node, f, cashAtStart);
    if (HasFatalFailure()) return;
    if (l.node.id < 8) {
      expectTheMapOpenUpTo(l.node.id + 1, stars);
    } else {
      // the whole map is done: every node green with its stars
      for (const Node& n : kNodes) EXPECT_TRUE(green(nodeColour(n.id))) << n.scene;
      EXPECT_EQ(textOf("/LevelSelect/StarCounter"), std::to_string(stars) + "/" + std::to_string(mapStarTotal()));
    }
  }
  EXPECT_TRUE(ZRSaveData::instance->getValue<bool>(SaveKeys::KEY_HARDMODE_UNLOCKED, false))
      << "the Megagun Fort opened hard mode";
  EXPECT_EQ(stats().totalLevelsCompleted(), 5);
}
