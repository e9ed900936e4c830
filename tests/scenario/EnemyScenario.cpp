// Enemies against the player and the player's weapons against enemies, on the real scenes and templates:
// every fighting kind hurts a player standing anywhere in its attack distance on either side of it,
// every weapon of the Playground's rack hurts a rifleman at arm's length and one 8 units off, shots
// never kill what the camera does not show, and the camera never shows past a level's edges.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Scenario.h"
#include "combat/Death.h"
#include "combat/Weapon.h"
#include "combat/WeaponRack.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "enemies/AIStanding.h"
#include "enemies/AIStandingFatman.h"
#include "enemies/Ai.h"
#include "enemies/AiFindEnemy.h"
#include "enemies/ZRNpcController.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "player/CameraFollow.h"
#include "player/ZRCharacterController.h"

namespace {

// The Playground's yard: flat ground at height 3 from the pool (x 30) to the rack (x 61).
constexpr float kGround = 3.0f;
constexpr float kYardCentre = 45.0f;
// Two bodies 0.9 units wide stand touching with their centres this far apart.
constexpr float kTouching = 0.95f;

class EnemyScenario : public Scenario {
 protected:
  // The Playground, with the player standing at `x` in the yard.
  void openYard(uint64_t seed, float x = kYardCentre) {
    open("Playground", seed);
    run(0.5);  // spawned at the start and landed
    engine::GameObject* p = player();
    ASSERT_NE(p, nullptr);
    auto* rb = get<engine::Rigidbody2D>(p);
    ASSERT_NE(rb, nullptr);
    rb->setPosition({x, kGround + 0.02f});
    rb->setVelocity({0, 0});
    run(0.3);
  }

  // An enemy placed as a level places it: on the ground, turned to face the player (walking enemies
  // look the way they face; the standing kinds turn to the player themselves).
  engine::GameObject* placeEnemy(const std::string& kind, float x, bool faceLeft) {
    return spawn("Enemies/" + kind, {x, kGround + 0.02f}, faceLeft);
  }
};

// The band of centre distances in which a kind attacks: the standing kinds' sight band, the fat man's
// firing distance, and for walking enemies from touching out to how far they see.
struct Band {
  float nearEnd, farEnd;
};

Band attackBand(engine::GameObject* enemy) {
  if (auto* f = enemy->getComponent<AIStandingFatman>()) return {kTouching, f->shootDistance - 0.25f};
  if (auto* s = enemy->getComponent<AIStanding>())
    return {std::max(kTouching, s->minDistanceToPlayer + 0.25f), s->maxDistanceToPlayer - 0.25f};
  if (auto* finder = enemy->getComponent<AiFindEnemy>()) return {kTouching, finder->targetRadius - 0.25f};
  return {0, 0};
}

const char* kFightingKinds[] = {"Rifleman",  "Knifeman",  "Fatman",    "Fireman",  "Grenademan",
                                "Rocketman", "Shieldman", "Sniperman", "Crateman"};

enum class Where { NearEnd, Middle, FarEnd };
const char* name(Where w) { return w == Where::NearEnd ? "near end" : w == Where::Middle ? "middle" : "far end"; }

// Every fighting kind, at the near end, the middle and the far end of its attack distance, on the
// player's left and on its right, hurts a player who stands still within a few seconds.
TEST_F(EnemyScenario, EveryKindHurtsAStandingPlayerAcrossItsAttackDistanceOnEitherSide) {
  constexpr double kFewSeconds = 7.0;
  uint64_t seed = 100;
  for (const char* kind : kFightingKinds) {
    for (Where where : {Where::NearEnd, Where::Middle, Where::FarEnd}) {
      for (int side : {-1, +1}) {
        SCOPED_TRACE(std::string(kind) + " at the " + name(where) + (side < 0 ? ", on the left" : ", on the right"));
        openYard(++seed);
        engine::GameObject* p = player();
        ASSERT_NE(p, nullptr);
        const float full = hitpoints(p);
        // The band is the template's own.
        engine::TemplateRef kindTemplate = eng().loadTemplate(std::string("Enemies/") + kind);
        ASSERT_TRUE(kindTemplate.get());
        Band band = attackBand(kindTemplate.get());
        ASSERT_LT(band.nearEnd, band.farEnd);
        float d = where == Where::NearEnd ? band.nearEnd : where == Where::Middle ? (band.nearEnd + band.farEnd) / 2 : band.farEnd;
        float px = position(p).x;
        engine::Ref<engine::GameObject> enemy = placeEnemy(kind, px + side * d, /*faceLeft=*/side > 0);
        ASSERT_TRUE(enemy);
        double start = now();
        bool hurt = runUntil(kFewSeconds, [&] { return hitpoints(p) < full; });
        EXPECT_TRUE(hurt) << "distance " << d << ", player at " << position(p).x << ", after " << now() - start << " s";
        EXPECT_NEAR(position(p).y, kGround, 0.5f) << "the player stays on the yard";
      }
    }
  }
}

// The shield shoves a player who runs into it back the way it came, far enough to be seen: the player,
// still holding towards it, is thrown back over a unit and a half before it can run on again.
TEST_F(EnemyScenario, TheShieldThrowsBackAPlayerWhoRunsIntoIt) {
  openYard(3, 40);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  engine::Ref<engine::GameObject> shieldman = placeEnemy("Shieldman", 46, /*faceLeft=*/true);
  ASSERT_TRUE(shieldman);
  auto* rb = get<engine::Rigidbody2D>(p);
  axis("Horizontal", 1);
  bool shoved = runUntil(3.0, [&] { return rb->velocity().x < -3.0f; });
  ASSERT_TRUE(shoved) << "running right at full speed into the shield, the player is thrown back left";
  const float hitAt = position(p).x;
  float back = hitAt;
  runUntil(1.0, [&] {
    back = std::min(back, position(p).x);
    return false;
  });
  axis("Horizontal", 0);
  EXPECT_GT(hitAt - back, 1.5f) << "thrown back from " << hitAt;
  ASSERT_TRUE(shieldman);
  EXPECT_LT(hitAt, position(shieldman.get()).x) << "the shove comes before the player gets past the shield";
}

// Every weapon of the Playground's rack hurts a rifleman standing at arm's length and, but for the knife,
// one 8 units off; nothing it fires hurts an enemy standing just outside the camera's view.
enum class Target { Touching, EightUnits, OutOfView };
const char* name(Target t) {
  return t == Target::Touching ? "a rifleman touching the player"
         : t == Target::EightUnits ? "a rifleman 8 units away" : "an enemy just out of view";
}

TEST_F(EnemyScenario, EveryRackWeaponHurtsARiflemanTouchingThePlayerAndOneEightUnitsAwayButNothingOutOfView) {
  // The rack's list, as the Playground holds it.
  open("Playground", 40);
  WeaponRack* rack = get<WeaponRack>(find("WeaponRack"));
  ASSERT_NE(rack, nullptr);
  std::vector<std::string> weapons;
  for (const engine::TemplateRef& w : rack->weapons) weapons.push_back(w.get() ? w.get()->name() : "");
  ASSERT_FALSE(weapons.empty());
  // A player with quorkCoins to fire the currency blaster with.
  ZRSaveData::instance->saveValue(SaveKeys::KEY_QUORK_COINS, 50);
  ASSERT_TRUE(ZRSaveData::instance->writeDataToDisk());

  uint64_t seed = 40;
  for (size_t k = 0; k < weapons.size(); ++k) {
    for (Target target : {Target::Touching, Target::EightUnits, Target::OutOfView}) {
      SCOPED_TRACE(weapons[k] + " against " + name(target));
      open("Playground", ++seed, "", /*keepData=*/true);
      run(0.5);
      // Each press of the rack's button puts the player at the rack and hands over the next weapon.
      for (size_t press = 0; press <= k; ++press) {
        hold("WeaponRack");
        frames(1);
        release("WeaponRack");
        frames(1);
      }
      engine::GameObject* p = player();
      ASSERT_NE(p, nullptr);
      auto* controller = get<ZRCharacterController>(p);
      ASSERT_NE(controller, nullptr);
      if (target == Target::OutOfView) {
        // Out in the yard, where the camera is centred on the player.
        auto* rb = get<engine::Rigidbody2D>(p);
        rb->setPosition({kYardCentre, kGround + 0.02f});
        rb->setVelocity({0, 0});
      }
      run(1.0);  // the weapon change and its equip time
      Weapon* inHand = controller->CurrentWeapon();
      ASSERT_NE(inHand, nullptr);
      EXPECT_EQ(inHand->gameObject()->name().rfind(weapons[k], 0), 0u) << inHand->gameObject()->name();
      // The target stands on the ground to the player's left; the player turns to it. The riflemen look
      // at the player; the one out of view is a crate thrower, which stays where it stands.
      float px = position(p).x;
      engine::Ref<engine::GameObject> enemy;
      if (target == Target::OutOfView) {
        engine::Camera* cam = eng().mainCamera();
        ASSERT_NE(cam, nullptr);
        enemy = placeEnemy("Crateman", cam->viewMin().x - 0.5f, /*faceLeft=*/true);
      } else {
        enemy = placeEnemy("Rifleman", px - (target == Target::Touching ? kTouching : 8.0f), /*faceLeft=*/false);
      }
      ASSERT_TRUE(enemy);
      const float full = hitpoints(enemy.get());
      axis("Horizontal", -1);
      frames(2);
      axis("Horizontal", 0);
      auto hurt = [&] { return !enemy || hitpoints(enemy.get()) < full; };
      // Held down (a minigun spins up first), then pressed again and again (semi-automatic weapons).
      hold("Fire1");
      bool done = runUntil(1.5, hurt);
      release("Fire1");
      for (int i = 0; i < 10 && !done; ++i) {
        hold("Fire1");
        done = runUntil(0.1, hurt);
        release("Fire1");
        if (!done) done = runUntil(0.15, hurt);
      }
      // The knife is the one weapon for arm's length only: 8 units off is out of its reach.
      const bool outOfReach = target == Target::OutOfView || (target == Target::EightUnits && weapons[k] == "Knife");
      if (outOfReach) {
        if (!done) done = runUntil(2.0, hurt);  // what is still flying lands
        EXPECT_FALSE(done) << "enemy at " << (enemy ? position(enemy.get()).x : 0) << ", player at " << position(p).x;
      } else {
        EXPECT_TRUE(done) << "rifleman at " << (enemy ? position(enemy.get()).x : 0) << ", player at " << position(p).x;
      }
    }
  }
}

// A walking enemy notices a player who can hit it: standing just inside the reach of the player's rifle
// and facing the player, it shows its warning mark before the player has fired a shot. And the player
// can see it there.
TEST_F(EnemyScenario, AWalkingEnemyWithinThePlayersReachNoticesThePlayerOnScreen) {
  uint64_t seed = 60;
  for (const char* kind : {"Rifleman", "Knifeman", "Shieldman"}) {
    for (int side : {-1, +1}) {
      SCOPED_TRACE(std::string(kind) + (side < 0 ? " on the left" : " on the right"));
      open("Playground", ++seed);
      run(0.5);
      // The rack's assault rifle, the weapon the levels start with, then out into the yard.
      WeaponRack* rack = get<WeaponRack>(find("WeaponRack"));
      ASSERT_NE(rack, nullptr);
      while (!rack->rackWeapon || rack->rackWeapon->gameObject()->name().rfind("FullAutoRifle", 0) != 0) {
        ASSERT_LT(now(), 5.0) << "the rack has an assault rifle";
        hold("WeaponRack");
        frames(1);
        release("WeaponRack");
        frames(1);
      }
      engine::GameObject* p = player();
      ASSERT_NE(p, nullptr);
      auto* rb = get<engine::Rigidbody2D>(p);
      rb->setPosition({kYardCentre, kGround + 0.02f});
      rb->setVelocity({0, 0});
      run(0.8);
      auto* weapon = dynamic_cast<WeaponBullet*>(get<ZRCharacterController>(p)->CurrentWeapon());
      ASSERT_NE(weapon, nullptr);
      // Where a shot of the weapon in hand ends, measured from the player: the muzzle stands ahead of
      // the body; the enemy's near side (0.45 from its centre) is still touched from there.
      float ahead = std::fabs(weapon->muzzleTransform().position().x - position(p).x);
      float reach = ahead + weapon->maxDistance + 0.45f;
      float at = position(p).x + side * (reach - 0.1f);
      engine::Ref<engine::GameObject> enemy = placeEnemy(kind, at, /*faceLeft=*/side > 0);
      ASSERT_TRUE(enemy);
      auto marks = [&] {
        int n = 0;
        for (engine::GameObject* o : eng().allObjects(false))
          if (o->name().rfind("ExclamationMark", 0) == 0 && std::fabs(position(o).x - at) < 1.5f) ++n;
        return n;
      };
      EXPECT_TRUE(runUntil(1.5, [&] { return marks() > 0; })) << "reach " << reach;
      engine::Camera* cam = eng().mainCamera();
      ASSERT_TRUE(enemy);
      EXPECT_GT(position(enemy.get()).x, cam->viewMin().x);
      EXPECT_LT(position(enemy.get()).x, cam->viewMax().x);
    }
  }
}

// A level's camera shows only the level: walking from the start, left into the first wall and then
// right through the level, its view never reaches past the first ground's left edge or below the
// bottom of the ground.
TEST_F(EnemyScenario, TheCameraViewStaysInsideTheLevelWhileThePlayerWalksFromTheStart) {
  struct Level {
    const char* scene;
    glm::vec2 min, max;  // the ground's outer edges and a ceiling well above every platform
  } levels[] = {{"Desert1", {-7, -8}, {303, 20}}, {"Playground", {-13, -3}, {255, 14}}};
  for (const Level& level : levels) {
    SCOPED_TRACE(level.scene);
    open(level.scene, 9);
    engine::Camera* cam = eng().mainCamera();
    ASSERT_NE(cam, nullptr);
    bool inside = true;
    std::ostringstream where;
    auto check = [&] {
      glm::vec2 lo = cam->viewMin(), hi = cam->viewMax();
      if (inside && (lo.x < level.min.x - 1e-3f || lo.y < level.min.y - 1e-3f || hi.x > level.max.x + 1e-3f ||
                     hi.y > level.max.y + 1e-3f)) {
        inside = false;
        where << "at " << now() << " s the view is (" << lo.x << ", " << lo.y << ")..(" << hi.x << ", " << hi.y << ")";
      }
      return false;
    };
    runUntil(0.5, check);
    axis("Horizontal", -1);
    runUntil(2.0, check);
    axis("Horizontal", 1);
    hold("Jump");
    runUntil(12.0, check);
    release("Jump");
    axis("Horizontal", 0);
    EXPECT_TRUE(inside) << where.str();
    EXPECT_GT(position(player() ? player() : find("StartPosition")).x, 10) << "the walk went somewhere";
  }
}

// Holding the trigger from the start of Desert1 kills nothing the player cannot see: every enemy that
// dies is inside the camera's view at that moment.
TEST_F(EnemyScenario, Desert1HoldingTheTriggerKillsNoEnemyOutsideTheView) {
  for (bool walking : {false, true}) {
    SCOPED_TRACE(walking ? "walking right" : "standing");
    open("Desert1", 12);
    engine::Camera* cam = eng().mainCamera();
    ASSERT_NE(cam, nullptr);
    std::vector<engine::GameObject*> enemies = eng().findGameObjectsWithTag("Enemy");
    std::vector<engine::ScopedConnection> watching;
    watching.reserve(enemies.size());  // a copied connection is an empty one
    int deaths = 0;
    std::vector<std::string> unseen;
    for (engine::GameObject* e : enemies) {
      Death* d = get<Death>(e);
      if (!d) continue;
      engine::Ref<engine::GameObject> ref(e);
      watching.emplace_back(d->DeathEvent.connect([&, ref](Death*, const DeathEventArgs&) {
        ++deaths;
        if (!ref) return;
        glm::vec2 at = position(ref.get()), lo = cam->viewMin(), hi = cam->viewMax();
        if (at.x < lo.x || at.x > hi.x || at.y < lo.y || at.y > hi.y) {
          std::ostringstream o;
          o << ref->name() << " at (" << at.x << ", " << at.y << ") died at " << now() << " s, view x " << lo.x << ".." << hi.x;
          unseen.push_back(o.str());
        }
      }));
    }
    ASSERT_FALSE(watching.empty());
    hold("Fire1");
    if (walking) {
      axis("Horizontal", 1);
      hold("Jump");  // over the rocks and out of the pools
    }
    run(walking ? 25.0 : 20.0);
    release("Fire1");
    release("Jump");
    axis("Horizontal", 0);
    for (const std::string& u : unseen) ADD_FAILURE() << u;
    if (walking) {
      EXPECT_GT(deaths, 0) << "walking and shooting, the player does kill";
    }
  }
}

}  // namespace
