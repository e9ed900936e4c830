// Power-ups and collectibles on the real content: every kind of the Playground's power-up course, taken
// by jumping under its stand, shows its effect on the next shots fired at the range, on the player, on
// the enemies or on time, and the timed kinds put back what they changed; cash, hearts and ammunition
// are collected once; two kinds taken in one level both act, in the order taken.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Scenario.h"
#include "combat/Bullet.h"
#include "combat/Explosion.h"
#include "combat/Weapon.h"
#include "enemies/AiFindEnemy.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Graphic.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "pickups/PickupBase.h"
#include "pickups/PickupKindsBullet.h"
#include "pickups/Pickups.h"
#include "player/ZRCharacterMovement.h"
#include "player/ZRPlayerController.h"
#include "stats/Statistik.h"

namespace {

constexpr float kGround = 3.0f;  // the yard's floor
constexpr float kRack = 61.0f;   // where the rack's button puts the player, facing the range
constexpr float kFiringSpot = 55.0f;  // far enough from the range's first crate to watch a bullet fly
constexpr float kStandPrecision = 0.2f;
constexpr float kBraking = 14.0f;  // about how fast the player slows when the input is let go, units/s²

// A bullet as it was just after its start: what the power-ups made of it.
struct Seen {
  float damage = 0;
  glm::vec2 velocity{0}, position{0};
  float mass = 0, gravityScale = 0;
  bool instaKill = false, explosive = false, poisoned = false;
  int timesToPierce = 0;
  engine::LayerMask pierceLayers;
};
// One shot as it leaves the muzzle, and the bullet objects it made.
struct Shot {
  std::vector<engine::Ref<Bullet>> bullets;
  std::vector<Seen> seen;
  size_t size() const { return bullets.size(); }
};

class PickupScenario : public Scenario {
 protected:
  // The Playground with the player at the rack holding its first weapon, the semi-automatic rifle.
  void openCourse(uint64_t seed = 1) {
    open("Playground", seed);
    run(0.5);
    tap("WeaponRack", 1.0 / 30);
    run(0.6);
    ASSERT_NE(player(), nullptr);
    walkTo(kFiringSpot);
    face(true);
  }

  ZRGameHandler& handler() { return *ZRGameHandler::instance; }
  ZRPlayerController* controller() { return get<ZRPlayerController>(player()); }
  Hitpoints* hp() { return get<Hitpoints>(player()); }
  WeaponBullet* rifle() { return dynamic_cast<WeaponBullet*>(controller()->getPrimaryWeapon()); }
  PickupHandler* registry() { return PickupHandler::current(); }

  // The power-up lying on the course's stand of `kind` (the template name).
  PickupBase* lying(const std::string& kind) {
    engine::GameObject* spot = find("/PowerUpCourse/Stand" + kind + "/Spot");
    if (!spot) return nullptr;
    float x = spot->transform().position().x;
    for (engine::GameObject* o : eng().allObjects(false))
      if (auto* p = o->getComponent<PickupBase>(); p && std::fabs(o->transform().position().x - x) < 0.01f) return p;
    return nullptr;
  }

  // Walks to `x` on the yard and stands still there, with the left and right input alone: runs while
  // far, lets go where the braking ends near `x`, then steps in with short presses.
  void walkTo(float x) {
    auto* rb = get<engine::Rigidbody2D>(player());
    auto dx = [&] { return x - position(player()).x; };
    for (int i = 0; i < 60 * 12 && std::fabs(dx()) > 0.3f; ++i) {
      float v = rb->velocity().x;
      float braking = v * v / (2 * kBraking);
      if (std::fabs(dx()) <= braking + 0.1f && v * dx() > 0) break;
      axis("Horizontal", dx() > 0 ? 1.0f : -1.0f);
      frames(1);
    }
    axis("Horizontal", 0);
    runUntil(2, [&] { return std::fabs(rb->velocity().x) < 0.02f; });
    for (int step = 0; step < 60 && std::fabs(dx()) > 0.06f; ++step) {
      axis("Horizontal", dx() > 0 ? 1.0f : -1.0f);
      frames(std::clamp(int(std::fabs(dx()) * 8), 1, 12));
      axis("Horizontal", 0);
      runUntil(1, [&] { return std::fabs(rb->velocity().x) < 0.02f; });
    }
    run(0.1);
  }
  void face(bool right) {
    axis("Horizontal", right ? 0.05f : -0.05f);
    run(0.1);
    axis("Horizontal", 0);
    run(0.2);
  }

  // Walks under the stand of `kind`, jumps, lands, walks back to the firing spot and faces the range.
  PickupBase* take(const std::string& kind, bool back = true) {
    PickupBase* p = lying(kind);
    EXPECT_NE(p, nullptr) << kind;
    if (!p) return nullptr;
    engine::Ref<PickupBase> ref(p);
    walkTo(p->transform().position().x);
    EXPECT_NEAR(position(player()).x, p->transform().position().x, kStandPrecision);
    hold("Jump");
    runUntil(1, [&] { return !ref || ref->activated; });
    takenAt = now();
    release("Jump");
    run(1.2);
    EXPECT_TRUE(ref && ref->activated) << kind << " is taken";
    if (back) {
      walkTo(kFiringSpot);
      face(true);
    }
    return ref.get();
  }

  double takenAt = 0;
  // Runs until `seconds` of game time have passed since the power-up was taken.
  void runUntilSinceTaken(double seconds) {
    runUntil(seconds + 5, [&] { return now() - takenAt >= seconds; });
  }

  std::vector<engine::Ref<Bullet>> playerBullets() {
    std::vector<engine::Ref<Bullet>> out;
    int layer = eng().layerFromName("BulletPlayer");
    for (engine::GameObject* o : eng().allObjects(false))
      if (auto* b = o->getComponent<Bullet>(); b && o->layer() == layer && !o->isBeingDestroyed()) out.push_back(b);
    return out;
  }
  // Pulls the trigger once; the bullets that shot made, seen the frame after they started.
  Shot fire() {
    std::vector<engine::Ref<Bullet>> before = playerBullets();
    hold("Fire1");
    Shot shot;
    for (int i = 0; i < 20 && shot.bullets.empty(); ++i) {
      frames(1);
      for (auto& b : playerBullets())
        if (std::find(before.begin(), before.end(), b) == before.end()) shot.bullets.push_back(b);
    }
    release("Fire1");
    if (shot.bullets.empty()) return shot;
    // the bullet's start, which hands it to the power-ups, runs before its first frame
    frames(2);
    for (auto& b : playerBullets())
      if (std::find(before.begin(), before.end(), b) == before.end() &&
          std::find(shot.bullets.begin(), shot.bullets.end(), b) == shot.bullets.end())
        shot.bullets.push_back(b);
    for (auto& r : shot.bullets) {
      Seen v;
      if (Bullet* b = r.get()) {
        v.damage = b->damage();
        v.velocity = velocity(b);
        glm::vec3 p = b->transform().position();
        v.position = {p.x, p.y};
        if (b->rb2d) v.mass = b->rb2d->getMass(), v.gravityScale = b->rb2d->gravityScale;
        v.instaKill = b->instaKill;
        v.explosive = b->getComponent<Explosion>() != nullptr;
        auto* fx = b->getComponent<BulletStatusEffect>();
        v.poisoned = fx && fx->poison;
        v.timesToPierce = b->timesToPierce;
        v.pierceLayers = b->pierceLayers;
      }
      shot.seen.push_back(v);
    }
    return shot;
  }
  // Fires `n` shots, each after the rifle's cooldown.
  std::vector<Shot> fire(int n) {
    std::vector<Shot> shots;
    for (int i = 0; i < n; ++i) {
      shots.push_back(fire());
      run(0.35);
    }
    return shots;
  }
  static glm::vec2 velocity(Bullet* b) { return b->rb2d ? b->rb2d->velocity() : b->vel; }
  std::string bannerTitle() {
    for (engine::GameObject* o : eng().allObjects())
      if (o->name() == "Title" && o->parent() && o->parent()->name() == "PickupBanner")
        if (auto* text = get<engine::Text>(o)) return text->text;
    return "";
  }
};

// A rifle shot before any power-up: one bullet of the rifle's damage, flying straight and level.
TEST_F(PickupScenario, TheRifleAtTheRackFiresOneLevelBulletBeforeAnyPowerUp) {
  openCourse();
  Shot s = fire();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_NEAR(s.seen[0].velocity.x, rifle()->bulletSpeed, 1.0f);
  EXPECT_NEAR(s.seen[0].velocity.y, 0, 1.0f);
  EXPECT_FLOAT_EQ(s.seen[0].damage, rifle()->GetDamage());
}

// Every kind of the course, taken in the Playground: what a player sees change. Each row opens the course
// afresh, fires one shot first to know the rifle as it was, takes the kind and watches.
TEST_F(PickupScenario, EveryKindOfTheCourseShowsItsEffect) {
  struct Row {
    const char* kind;
    const char* banner;
    std::function<void(const Shot& before)> check;
    std::function<void()> setup = {};  // before the taking
  };
  engine::Ref<engine::GameObject> enemy;
  float noted = 0;  // a value the setup noted
  auto hurtByWire = [this](int hits) {
    // barbed wire at the player's feet; it bites every half second
    engine::GameObject* wire = spawn("Props/BarbedWire", position(player()));
    float start = hp()->hitpoints;
    // a body at rest meets no new trigger until it moves: a small step in the wire
    axis("Horizontal", 1);
    frames(1);
    axis("Horizontal", 0);
    runUntil(10, [&] { return hp()->hitpoints <= start - float(hits) + 0.01f; });
    eng().destroy(wire);
    run(0.1);
  };
  auto shotsWith = [](const std::vector<Shot>& shots, auto pred) {
    int n = 0;
    for (const Shot& s : shots) n += pred(s) ? 1 : 0;
    return n;
  };
  const Row rows[] = {
      {"BloodyBullets", "Bloody Bullets", [&](const Shot& before) {
         Shot full = fire();
         EXPECT_FLOAT_EQ(full.seen[0].damage, before.seen[0].damage) << "at full health nothing changes";
         hurtByWire(3);
         float h = hp()->hitpoints / hp()->maxHitpoints;
         Shot hurt = fire();
         EXPECT_NEAR(hurt.seen[0].damage, before.seen[0].damage * (2 - h), 1e-3) << "hurt, the bullets hit harder";
       }},
      {"Bullethead", "Bullethead", [&](const Shot&) {
         auto shots = fire(8);
         int up = shotsWith(shots, [](const Shot& s) {
           return s.size() == 2 && s.seen[1].velocity.y > 20 && std::fabs(s.seen[1].velocity.x) < 0.5f;
         });
         EXPECT_GT(up, 0) << "some shots also send a bullet straight up";
         EXPECT_LT(up, 8) << "not every shot";
       }},
      {"FastBullets", "Fast Bullets", [&](const Shot& before) {
         Shot s = fire();
         EXPECT_NEAR(s.seen[0].velocity.x, 2 * before.seen[0].velocity.x, 0.5f);
       }},
      {"C4Bullets", "C4 Bullets", [&](const Shot&) {
         auto blast = [&] {
           for (engine::GameObject* o : eng().allObjects(false))
             if (o->name().rfind("explosion_0", 0) == 0) return true;
           return false;
         };
         int armed = 0;
         for (int i = 0; i < 6; ++i) {
           // a fresh rifleman in the line of fire for every shot
           engine::Ref<engine::GameObject> target(spawn("Enemies/Rifleman", {58.5f, kGround + 0.02f}, true));
           run(0.3);
           Shot s = fire();
           armed += s.seen[0].explosive;
           EXPECT_EQ(runUntil(0.7, blast), s.seen[0].explosive) << "an armed bullet bursts where it hits, a plain one does not";
           run(0.4);
           if (target) eng().destroy(target.get());
           run(0.1);
         }
         EXPECT_GT(armed, 0);
         EXPECT_LT(armed, 6);
       }},
      {"CriticalHits", "Critical Hits", [&](const Shot& before) {
         auto shots = fire(10);
         int doubled = shotsWith(shots, [&](const Shot& s) { return std::fabs(s.seen[0].damage - 2 * before.seen[0].damage) < 1e-3f; });
         int plain = shotsWith(shots, [&](const Shot& s) { return std::fabs(s.seen[0].damage - before.seen[0].damage) < 1e-3f; });
         EXPECT_GT(doubled, 0);
         EXPECT_GT(plain, 0);
         EXPECT_EQ(doubled + plain, 10);
       }},
      {"LuckyDouble", "Lucky Double", [&](const Shot&) {
         auto shots = fire(8);
         int two = shotsWith(shots, [](const Shot& s) { return s.size() == 2; });
         EXPECT_GT(two, 0);
         EXPECT_LT(two, 8);
       }},
      {"DoubleShot", "Double Shot", [&](const Shot& before) {
         for (const Shot& s : fire(3)) {
           ASSERT_EQ(s.size(), 2u);
           EXPECT_FLOAT_EQ(s.seen[0].damage, before.seen[0].damage);
           EXPECT_FLOAT_EQ(s.seen[1].damage, before.seen[0].damage * 0.5f);
           EXPECT_GT(s.seen[1].position.y, s.seen[0].position.y + 0.1f) << "the second flies above";
         }
       }},
      {"Evolution", "Evolution", [&](const Shot& before) {
         Shot s = fire();
         EXPECT_NEAR(s.seen[0].damage, before.seen[0].damage * 0.5f, 0.3f) << "weak at the muzzle";
         run(0.15);
         ASSERT_TRUE(s.bullets[0]);
         EXPECT_GT(s.bullets[0]->damage(), before.seen[0].damage) << "strong after flying a while";
       }},
      {"FatBullets", "Fat Bullets", [&](const Shot&) {
         Shot s = fire();
         ASSERT_TRUE(s.bullets[0]);
         run(0.12);
         ASSERT_TRUE(s.bullets[0]);
         EXPECT_LT(s.bullets[0]->transform().position().y, s.seen[0].position.y - 0.05f) << "it drops";
       }},
      {"GhostBullets", "Ghost Bullets", [&](const Shot&) {
         // fired at the top of a jump, over the range, at the right wall
         walkTo(kRack);
         face(true);
         hold("Jump");
         run(0.35);
         Shot s = fire();
         release("Jump");
         ASSERT_EQ(s.size(), 1u);
         engine::Ref<Bullet> b = s.bullets[0];
         EXPECT_TRUE(runUntil(1, [&] { return !b || b->transform().position().x > 67.5f; }));
         EXPECT_TRUE(b) << "it flew on through the wall";
       }},
      {"MagicMirror", "Magic Mirror", [&](const Shot& before) {
         Shot s = fire();
         ASSERT_EQ(s.size(), 2u);
         EXPECT_NEAR(s.seen[1].velocity.x, -before.seen[0].velocity.x, 0.5f) << "one flies backwards";
         EXPECT_FLOAT_EQ(s.seen[1].damage, before.seen[0].damage);
       }},
      {"DeadlyShot", "Deadly Shot", [&](const Shot&) {
         auto shots = fire(25);
         int deadly = shotsWith(shots, [](const Shot& s) { return s.seen[0].instaKill; });
         EXPECT_GT(deadly, 0);
         EXPECT_LT(deadly, 12);
       }},
      {"PiercingBullets", "Piercing Bullets", [&](const Shot&) {
         engine::GameObject* a = spawn("Enemies/Rifleman", {57.5f, kGround + 0.02f}, true);
         engine::GameObject* b = spawn("Enemies/Rifleman", {59.0f, kGround + 0.02f}, true);
         run(0.1);
         float ha = hitpoints(a), hb = hitpoints(b);
         fire();
         run(0.3);
         EXPECT_LT(hitpoints(a), ha) << "the first is hit";
         EXPECT_LT(hitpoints(b), hb) << "and the bullet goes on into the second";
       }},
      {"PoisonBullets", "Poison Bullets", [&](const Shot& before) {
         // a rifleman has more hitpoints than one rifle bullet takes; the poison does the rest
         engine::GameObject* r = spawn("Enemies/Rifleman", {58.0f, kGround + 0.02f}, true);
         engine::Ref<engine::GameObject> ref(r);
         run(0.1);
         ASSERT_GT(hitpoints(r), before.seen[0].damage);
         Shot s = fire();
         EXPECT_TRUE(s.seen[0].poisoned);
         EXPECT_TRUE(runUntil(3, [&] { return !ref; })) << "one poisoned hit kills it";
       }},
      {"StoneBullets", "Stone Bullets", [&](const Shot&) {
         auto shots = fire(8);
         int stone = shotsWith(shots, [](const Shot& s) { return std::fabs(s.seen[0].mass - 40) < 1e-3f; });
         EXPECT_GT(stone, 0);
         EXPECT_LT(stone, 8);
       }},
      {"TheSpiral", "The Spiral", [&](const Shot&) {
         Shot s = fire();
         engine::Ref<Bullet> b = s.bullets[0];
         run(0.3);
         ASSERT_TRUE(b);
         glm::vec2 d = glm::vec2(b->transform().position()) - position(player());
         float t = 0.3f + 3.0f / 60;
         EXPECT_NEAR(glm::length(d), 0.6f + 4 * t, 0.35f) << "it circles the player, ever wider";
       }},
      {"TheStair", "The Stair", [&](const Shot& before) {
         auto shots = fire(3);
         const float rise[3] = {0.5f, 1.0f, 0.0f};
         for (int i = 0; i < 3; ++i)
           EXPECT_NEAR(shots[size_t(i)].seen[0].position.y - before.seen[0].position.y, rise[i], 0.1f) << "shot " << i;
       }},
      {"TheWave", "The Wave", [&](const Shot&) {
         Shot s = fire();
         engine::Ref<Bullet> b = s.bullets[0];
         float lo = 0, hi = 0;
         for (int i = 0; i < 10 && b; ++i) {
           lo = std::min(lo, velocity(b.get()).y);
           hi = std::max(hi, velocity(b.get()).y);
           frames(1);
         }
         EXPECT_GT(hi, 8);
         EXPECT_LT(lo, -8) << "it snakes up and down";
       }},
      {"TripleShot", "Triple Shot", [&](const Shot& before) {
         Shot s = fire();
         ASSERT_EQ(s.size(), 3u);
         EXPECT_FLOAT_EQ(s.seen[0].damage, before.seen[0].damage);
         EXPECT_FLOAT_EQ(s.seen[1].damage, before.seen[0].damage * 0.5f);
         EXPECT_FLOAT_EQ(s.seen[2].damage, before.seen[0].damage * 0.5f);
         EXPECT_NEAR(s.seen[1].position.y - s.seen[0].position.y, -(s.seen[2].position.y - s.seen[0].position.y), 0.05f);
       }},
      {"AmmoRefill", "Ammo Refill", [&](const Shot&) {
         // the rack hands the rifle over with 30 rounds; one was fired
         EXPECT_EQ(rifle()->ammo, 29 + 60);
       }},
      {"ThickSkin", "Thick Skin", [&](const Shot&) {
         float before = hp()->hitpoints;
         engine::GameObject* wire = spawn("Props/BarbedWire", position(player()));
         run(2);
         EXPECT_FLOAT_EQ(hp()->hitpoints, before) << "barbed wire does not bite";
         eng().destroy(wire);
       }},
      {"CactusVest", "Cactus Vest", [&](const Shot&) {
         engine::GameObject* r = spawn("Enemies/Rifleman", {kFiringSpot + 4.0f, kGround + 0.02f}, true);
         engine::Ref<engine::GameObject> ref(r);
         float mine = hp()->hitpoints;
         ASSERT_LE(hitpoints(r), 4);
         EXPECT_TRUE(runUntil(6, [&] { return hp()->hitpoints < mine; })) << "the rifleman shoots the player";
         run(0.05);
         EXPECT_FALSE(ref) << "and its hit costs it four hitpoints, more than it has";
       }},
      {"WeakenEnemies", "Weaken Enemies", [&](const Shot&) {
         ASSERT_TRUE(enemy);
         EXPECT_FLOAT_EQ(hitpoints(enemy.get()), 1.5f) << "half its hitpoints";
         EXPECT_FLOAT_EQ(get<ZRCharacterMovement>(enemy.get())->maxSpeed, noted * 0.5f) << "half its speed";
         engine::GameObject* late = spawn("Enemies/Rifleman", {35.0f, kGround + 0.02f}, true);
         EXPECT_FLOAT_EQ(hitpoints(late), 3) << "one that comes later is whole";
       }, [&] {
         enemy = spawn("Enemies/Rifleman", {33.0f, kGround + 0.02f}, true);
         noted = get<ZRCharacterMovement>(enemy.get())->maxSpeed;
       }},
      {"WeaponChest", "Weapon Chest", [&](const Shot&) { EXPECT_EQ(SaveKeys::getAmountChests(), 1); }},
      {"FinBoots", "Fin Boots", [&](const Shot&) {
         // The player's own breath is already ten seconds: the boots set it to ten as well.
         EXPECT_FLOAT_EQ(hp()->breathInSeconds, 10);
       }},
      {"Flashbang", "Flashbang", [&](const Shot&) {
         ASSERT_TRUE(enemy);
         auto* sight = get<AiFindEnemy>(enemy.get());
         EXPECT_FLOAT_EQ(sight->targetRadius, 0);
         walkTo(enemy->transform().position().x + 5);
         face(false);
         float mine = hp()->hitpoints;
         run(5);
         EXPECT_FLOAT_EQ(hp()->hitpoints, mine) << "the blinded rifleman five units off does not shoot";
         runUntilSinceTaken(15.1);
         EXPECT_FLOAT_EQ(sight->targetRadius, 9.5f) << "it sees again after fifteen seconds";
         EXPECT_TRUE(runUntil(5, [&] { return hp()->hitpoints < mine; })) << "and shoots";
       }, [&] { enemy = spawn("Enemies/Rifleman", {36.0f, kGround + 0.02f}, false); }},
      {"Haste", "Haste", [&](const Shot&) {
         EXPECT_FLOAT_EQ(movement()->maxSpeed, 9);
         walkTo(40);
         axis("Horizontal", 1);
         run(1);
         EXPECT_NEAR(get<engine::Rigidbody2D>(player())->velocity().x, 9, 0.3f) << "running half as fast again";
         axis("Horizontal", 0);
         runUntilSinceTaken(10.1);
         EXPECT_FLOAT_EQ(movement()->maxSpeed, 6) << "and back to the usual speed after ten seconds";
         EXPECT_FLOAT_EQ(movement()->acceleration, 20);
         EXPECT_TRUE(registry()->activePickups.empty()) << "it has left the taken power-ups";
       }},
      {"Vampire", "Vampire", [&](const Shot&) {
         hurtByWire(3);
         engine::GameObject* r = spawn("Enemies/Rifleman", {kFiringSpot + 3.0f, kGround + 0.02f}, false);
         engine::Ref<engine::GameObject> ref(r);
         run(0.1);
         float gained = 0;
         for (int i = 0; i < 300 && ref; ++i) {
           if (i % 20 == 0) hold("Fire1");
           if (i % 20 == 1) release("Fire1");
           float h = hp()->hitpoints;
           frames(1);
           if (!ref) gained = hp()->hitpoints - h;
         }
         release("Fire1");
         ASSERT_FALSE(ref) << "the rifleman is shot dead";
         EXPECT_FLOAT_EQ(gained, 1) << "its death heals the player by one";
       }},
      {"LuckyDodge", "Lucky Dodge", [&](const Shot&) {
         // barbed wire bites every half second: six bites in 2.6 s, of which some are shrugged off
         float mine = hp()->hitpoints;
         engine::GameObject* wire = spawn("Props/BarbedWire", position(player()));
         run(2.6);
         eng().destroy(wire);
         float lost = mine - hp()->hitpoints;
         EXPECT_GT(lost, 0);
         EXPECT_LT(lost, 5);
       }},
      {"PowerBoost", "Power Boost", [&](const Shot& before) {
         Shot s = fire();
         EXPECT_NEAR(s.seen[0].damage, before.seen[0].damage + 1, 1e-3f);
         EXPECT_FLOAT_EQ(hp()->maxHitpoints, 8);
         EXPECT_FLOAT_EQ(hp()->hitpoints, 8);
         EXPECT_NEAR(movement()->maxSpeed, 6 * 1.2f, 1e-3f);
         EXPECT_NEAR(movement()->jumpStrength, 130 * 1.15f, 1e-3f);
       }},
      {"ThornAura", "Thorn Aura", [&](const Shot&) {
         engine::GameObject* r = spawn("Enemies/Rifleman", {position(player()).x + 0.95f, kGround + 0.02f}, true);
         engine::Ref<engine::GameObject> ref(r);
         float start = hitpoints(r);
         run(1.1);
         EXPECT_TRUE(!ref || hitpoints(ref.get()) < start) << "a rifleman touching the player is hurt";
         runUntilSinceTaken(10.1);
         bool aura = false;
         for (engine::GameObject* o : eng().allObjects(false)) aura |= o->name().find("ThornAuraEffect") != std::string::npos;
         EXPECT_FALSE(aura) << "the aura is gone after its time";
         engine::GameObject* later = spawn("Enemies/Rifleman", {position(player()).x - 0.95f, kGround + 0.02f}, false);
         run(1.1);
         EXPECT_FLOAT_EQ(hitpoints(later), 3) << "and hurts nobody any more";
       }},
      {"Jetpack", "Jetpack", [&](const Shot&) {
         hold("Jump");
         run(2);
         release("Jump");
         EXPECT_GT(position(player()).y, kGround + 4) << "holding jump flies higher than any jump";
       }},
      {"PayToWin", "Pay to Win", [&](const Shot& before) {
         EXPECT_EQ(SaveKeys::getCash(), 50);
         Shot s = fire();
         EXPECT_NEAR(s.seen[0].damage, before.seen[0].damage + 0.5f, 1e-3f);
         EXPECT_NEAR(movement()->maxSpeed, 6.2f, 1e-4f);
         EXPECT_NEAR(movement()->jumpStrength, 130.2f, 1e-3f);
       }, [&] { SaveKeys::addCash(300); }},
      {"Rage", "Rage", [&](const Shot& before) {
         Shot s = fire();
         EXPECT_NEAR(s.seen[0].damage, before.seen[0].damage * 2, 1e-3f) << "double damage";
         runUntilSinceTaken(10.1);
         Shot later = fire();
         EXPECT_NEAR(later.seen[0].damage, before.seen[0].damage, 1e-3f) << "and back after ten seconds";
         EXPECT_TRUE(registry()->activePickups.empty());
       }},
      {"Shrink", "Shrink", [&](const Shot&) { EXPECT_NEAR(player()->transform().localScale().x, 0.7f, 1e-4f); }},
      {"SupplyDrop", "Supply Drop", [&](const Shot&) {
         // two bundles of cash and a heart beside the stand where it was taken; walking there collects them
         int cash = SaveKeys::getCash();
         std::vector<engine::Ref<Pickups>> dropped;
         for (engine::GameObject* o : eng().allObjects(false))
           if (auto* c = o->getComponent<Pickups>()) dropped.push_back(c);
         ASSERT_EQ(dropped.size(), 3u);
         float stand = find("/PowerUpCourse/StandSupplyDrop")->transform().position().x;
         for (auto& c : dropped) EXPECT_NEAR(c->transform().position().x, stand + 2.5f + 0.8f, 0.9f);
         walkTo(62);
         run(1.5);
         EXPECT_EQ(SaveKeys::getCash(), cash + 50);
         for (auto& c : dropped) EXPECT_FALSE(c) << "collected and gone";
       }},
      {"Stubbi", "Stubbi", [&](const Shot& before) {
         Shot s = fire();
         EXPECT_NEAR(s.seen[0].damage, before.seen[0].damage + 1, 1e-3f);
         EXPECT_NEAR(rifle()->sprayValue, 0.02f + 0.1f, 1e-4f);
       }},
      {"TheGlitch", "The Glitch", [&](const Shot&) {
         EXPECT_FLOAT_EQ(player()->transform().localScale().y, -1) << "upside down";
         float x = position(player()).x;
         axis("Horizontal", -1);
         run(1);
         axis("Horizontal", 0);
         run(1);
         EXPECT_GT(position(player()).y, kGround - 0.1f) << "still on the yard";
         EXPECT_LT(position(player()).x, x - 3) << "and still walking";
       }},
      {"BulletTime", "Bullet Time", [&](const Shot&) {
         EXPECT_TRUE(runUntil(2, [&] { return engine::Time::timeScale() < 0.6f; }));
         EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f) << "time runs at half speed";
         EXPECT_GE(now() - takenAt, 0.69);
         EXPECT_TRUE(runUntil(30, [&] { return engine::Time::timeScale() == 1; }));
         EXPECT_NEAR(now() - takenAt, 11, 0.1) << "until eleven seconds of game time after the taking";
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    openCourse();
    Shot before = fire();
    ASSERT_EQ(before.size(), 1u);
    run(0.35);
    if (row.setup) row.setup();
    ASSERT_NE(take(row.kind), nullptr);

    EXPECT_EQ(bannerTitle(), row.banner);
    ASSERT_EQ(registry()->activePickups.size(), 1u) << "only the one under the stand is taken";
    row.check(before);
  }
}

// Cash, a heart and ammunition lying in the yard: walking through them pays, heals and loads once, each
// shows what it gave above it, and each is gone after its sound.
TEST_F(PickupScenario, CollectiblesActOnceAndDisappear) {
  openCourse();
  for (int i = 0; i < 5; ++i) fire(), run(0.35);
  ASSERT_EQ(rifle()->ammo, 25);
  engine::GameObject* wire = spawn("Props/BarbedWire", position(player()));
  axis("Horizontal", 1);
  frames(1);
  axis("Horizontal", 0);
  runUntil(3, [&] { return hp()->hitpoints <= 3; });
  eng().destroy(wire);
  run(0.2);
  float hurt = hp()->hitpoints;
  Statistik& stats = *handler().statistikObject;
  int cashStat = stats.CashCollected();
  engine::Ref<engine::GameObject> cash(spawn("Pickups/Cash", {57, kGround + 0.6f}));
  engine::Ref<engine::GameObject> heart(spawn("Pickups/Health", {58, kGround + 0.6f}));
  engine::Ref<engine::GameObject> ammo(spawn("Pickups/Ammo", {59, kGround + 0.6f}));
  walkTo(60);
  EXPECT_EQ(SaveKeys::getCash(), 25) << "25$ at difficulty 1";
  EXPECT_EQ(stats.CashCollected(), cashStat + 25);
  EXPECT_FLOAT_EQ(hp()->hitpoints, hurt + 2);
  EXPECT_EQ(rifle()->ammo, 25 + rifle()->maxAmmo / 8);
  std::vector<std::string> texts;
  for (engine::GameObject* o : eng().allObjects(false))
    if (auto* h = o->getComponent<HoverText>()) texts.push_back(h->text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "25$"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(rifle()->maxAmmo / 8) + " Ammo"), texts.end());
  // the texts rise a unit a second and fade out within a second, in all five of their copies
  std::vector<engine::Ref<HoverText>> floating;
  for (engine::GameObject* o : eng().allObjects(false))
    if (auto* h = o->getComponent<HoverText>()) floating.push_back(h);
  ASSERT_EQ(floating.size(), 3u);
  HoverText* last = floating.back().get();
  float y0 = last->transform().position().y, a0 = last->meshes[0]->color.a;
  run(0.5);
  EXPECT_NEAR(last->transform().position().y - y0, 0.5f, 0.05f);
  for (auto& m : last->meshes) {
    ASSERT_TRUE(m);
    EXPECT_NEAR(m->color.a, a0 - 0.5f, 0.05f);
  }
  walkTo(56);
  walkTo(60);
  EXPECT_EQ(SaveKeys::getCash(), 25) << "once only";
  EXPECT_EQ(rifle()->ammo, 25 + rifle()->maxAmmo / 8);
  run(1);
  EXPECT_FALSE(cash);
  EXPECT_FALSE(heart);
  EXPECT_FALSE(ammo);
}

// Two kinds taken in one level both act on every shot, in the order taken: copies made by the double
// shot carry the speed when it was taken first, and only the source bullet has it when taken after.
TEST_F(PickupScenario, TwoKindsActInTheOrderTaken) {
  for (bool speedFirst : {true, false}) {
    SCOPED_TRACE(speedFirst ? "fast bullets, then double shot" : "double shot, then fast bullets");
    openCourse();
    Shot before = fire();
    run(0.35);
    take(speedFirst ? "FastBullets" : "DoubleShot", false);
    take(speedFirst ? "DoubleShot" : "FastBullets");
    ASSERT_EQ(registry()->activePickups.size(), 2u);
    Shot s = fire();
    ASSERT_EQ(s.size(), 2u);
    float v = before.seen[0].velocity.x;
    EXPECT_NEAR(s.seen[0].velocity.x, 2 * v, 0.5f);
    EXPECT_NEAR(s.seen[1].velocity.x, speedFirst ? 2 * v : v, 0.5f);
    EXPECT_FLOAT_EQ(s.seen[1].damage, before.seen[0].damage * 0.5f);
  }
}

// Desert1's spawn points roll their kinds from the catalogue with the run's seed: the same seed places
// the same kinds, no kind that forbids repeats twice, never the fin boots; its collectibles lie along the way.
TEST_F(PickupScenario, Desert1RollsItsPowerUpsFromTheSeed) {
  auto placed = [&](uint64_t seed) {
    open("Desert1", seed);
    run(0.2);
    std::vector<std::string> kinds;
    for (engine::GameObject* o : eng().allObjects(false))
      if (auto* p = o->getComponent<PickupBase>()) kinds.push_back(std::string(p->typeName()) + "/" + p->displayName);
    return kinds;
  };
  std::vector<std::string> first = placed(7);
  EXPECT_EQ(first.size(), 5u);
  EXPECT_EQ(placed(7), first);
  for (const std::string& k : first) EXPECT_EQ(k.find("PickupFinBoots"), std::string::npos);
  int collectibles = 0;
  for (engine::GameObject* o : eng().allObjects(false)) collectibles += o->getComponent<Pickups>() != nullptr;
  EXPECT_GE(collectibles, 10);
  std::vector<std::string> other;
  for (uint64_t seed = 8; seed < 12 && other.empty(); ++seed)
    if (auto k = placed(seed); k != first) other = k;
  EXPECT_FALSE(other.empty()) << "another seed rolls other kinds";
}

// The spawn points' rolls, on the Playground's catalogue: a kind that forbids repeats comes at most once
// in a level, the fin boots never, a forced copy of a kind already rolled is still placed, and after the
// level is completed every kind is available again and nothing is taken any more.
TEST_F(PickupScenario, SpawnPointsRollEachRepeatlessKindOnceAndALevelsEndClearsThem) {
  openCourse();
  PickupHandler* reg = registry();
  ASSERT_EQ(reg->pickups.size(), 39u);
  std::vector<std::string> kinds;
  auto rollAt = [&](float x) {
    engine::GameObject* o = eng().createObject("SpawnPoint");
    o->transform().setPosition({x, 20, 0});
    auto* sp = o->addComponent<PickupPosition>();
    engine::GameObject* placed = sp->tryRoll();
    if (auto* p = placed ? placed->getComponent<PickupBase>() : nullptr) kinds.push_back(p->typeName() + std::string("/") + p->displayName);
    return placed;
  };
  for (int i = 0; i < 120; ++i) rollAt(float(i));
  ASSERT_EQ(kinds.size(), 120u);
  for (int i = 0; i < int(reg->pickups.size()); ++i) {
    PickupBase* k = reg->catalogueEntry(i);
    std::string name = k->typeName() + std::string("/") + k->displayName;
    long n = std::count(kinds.begin(), kinds.end(), name);
    if (!k->allowMultiple) {
      EXPECT_LE(n, 1) << name;
    }
    if (name.rfind("PickupFinBoots", 0) == 0) {
      EXPECT_EQ(n, 0) << "never rolled";
    }
  }
  ASSERT_FALSE(PickupPosition::spawnedPickups.empty());
  // a forced copy of a kind already produced
  auto triples = [&] {
    int n = 0;
    for (engine::GameObject* o : eng().allObjects(false)) n += o->getComponent<PickupTrippleShot>() != nullptr;
    return n;
  };
  int triplesBefore = triples();
  engine::GameObject* forced = eng().createObject("Forced");
  forced->transform().setPosition({1, 25, 0});
  forced->addComponent<PickupPosition>()->forcePickup = eng().loadTemplate("Pickups/TripleShot");
  frames(2);
  EXPECT_EQ(triples(), triplesBefore + 1);

  take("DoubleShot");
  ASSERT_EQ(reg->activePickupsBullet.size(), 1u);
  handler().LevelCompleted();
  EXPECT_TRUE(reg->activePickups.empty());
  EXPECT_TRUE(reg->activePickupsBullet.empty());
  EXPECT_TRUE(PickupPosition::spawnedPickups.empty()) << "every kind is available again";
}

// Power-ups granted at the start of a level act silently: no banner, but the effect is there.
TEST_F(PickupScenario, APowerUpGrantedAtStartActsWithoutABanner) {
  openCourse();
  Shot before = fire();
  run(0.35);
  engine::GameObject* o = eng().createObject("Grant");
  o->addComponent<StartWithPickup>()->pickups = {eng().loadTemplate("Pickups/TripleShot")};
  frames(2);
  EXPECT_EQ(registry()->activePickups.size(), 1u);
  EXPECT_EQ(bannerTitle(), "") << "no announcement";
  Shot s = fire();
  EXPECT_EQ(s.size(), 3u);
}

// Edge cases a player meets: cash counts double at difficulty 2; pay-to-win with 249$ takes and gives
// nothing; the ammunition refill with the currency blaster in hand pays 350$ and says so.
TEST_F(PickupScenario, CashScalesWithDifficultyPayToWinNeeds250AndTheRefillPaysTheBlaster) {
  {
    SCOPED_TRACE("cash at difficulty 2");
    openCourse();
    handler().globalDifficulty = 2;
    spawn("Pickups/Cash", {57, kGround + 0.6f});
    walkTo(58);
    run(0.2);
    EXPECT_EQ(SaveKeys::getCash(), 50);
  }
  {
    SCOPED_TRACE("pay to win with 249$");
    openCourse();
    SaveKeys::addCash(249);
    Shot before = fire();
    run(0.35);
    take("PayToWin");
    EXPECT_EQ(bannerTitle(), "Pay to Win") << "taken and announced";
    EXPECT_EQ(SaveKeys::getCash(), 249);
    EXPECT_FLOAT_EQ(movement()->maxSpeed, 6);
    EXPECT_FLOAT_EQ(fire().seen[0].damage, before.seen[0].damage);
  }
  {
    SCOPED_TRACE("ammunition refill with the currency blaster");
    openCourse();
    for (int i = 0; i < 9; ++i) tap("WeaponRack", 1.0 / 30), run(0.2);
    ASSERT_EQ(controller()->getPrimaryWeapon()->identifier, "quorkblaster");
    walkTo(kFiringSpot);
    take("AmmoRefill");
    EXPECT_EQ(SaveKeys::getCash(), 350);
    std::string desc;
    for (engine::GameObject* o : eng().allObjects())
      if (o->name() == "Description" && o->parent() && o->parent()->name() == "PickupBanner")
        if (auto* t = get<engine::Text>(o)) desc = t->text;
    EXPECT_EQ(desc, "You gain 350$!");
  }
}

// Haste taken twice: the second saves the boosted speed; the first one's end puts back the usual speed,
// the second one's end the boosted one, which then stays.
TEST_F(PickupScenario, HasteTakenTwiceEndsAtTheBoostedSpeed) {
  openCourse();
  take("Haste", false);
  double first = takenAt;
  EXPECT_FLOAT_EQ(movement()->maxSpeed, 9);
  runUntilSinceTaken(4);
  glm::vec2 here = position(player());
  engine::Ref<engine::GameObject> second(spawn("Pickups/Haste", {here.x, here.y + 2.95f}));
  run(0.2);
  hold("Jump");
  runUntil(1, [&] { return get<PickupBase>(second.get())->activated; });
  release("Jump");
  double secondAt = now();
  EXPECT_FLOAT_EQ(movement()->maxSpeed, 13.5f);
  runUntil(20, [&] { return now() - first >= 10.05; });
  EXPECT_FLOAT_EQ(movement()->maxSpeed, 6) << "the first one's end";
  runUntil(20, [&] { return now() - secondAt >= 10.05; });
  EXPECT_FLOAT_EQ(movement()->maxSpeed, 9) << "the second one's end, for good";
  run(5);
  EXPECT_FLOAT_EQ(movement()->maxSpeed, 9);
}

// An interface text that scrolls: it slides in from the right, stops at its place plus the offset and
// fades out over its last fade-out time, in unscaled time.
TEST_F(PickupScenario, APickupTextSlidesInAndFadesOut) {
  openCourse();
  engine::GameObject* o = eng().createObject("ScrollingText");
  o->transform().setPosition({100, 10, 0});
  auto* text = o->addComponent<engine::Text>();
  auto* outline = o->addComponent<engine::Outline>();
  auto* fx = o->addComponent<PickupTextEffect>();
  fx->moveSpeed = 50;
  fx->fadeOutTime = 0.5f;
  fx->offsetX = 3;
  frames(2);
  engine::Time::setTimeScale(0.5f);
  fx->startScrolling(1);
  EXPECT_FLOAT_EQ(text->color.a, 1);
  EXPECT_FLOAT_EQ(outline->effectColor.a, 1);
  frames(1);
  EXPECT_GT(o->transform().position().x, 103 + 40) << "it starts far to the right";
  runUntil(3, [&] { return fx->moveCounter <= 0.25f; });
  EXPECT_NEAR(text->color.a, 0.5f, 0.05f) << "half faded with half of the fade-out time left";
  runUntil(3, [&] { return fx->moveCounter <= 0; });
  EXPECT_NEAR(o->transform().position().x, 103, 0.5f);
  EXPECT_NEAR(text->color.a, 0, 0.05f);
  engine::Time::setTimeScale(1);
}

}  // namespace
