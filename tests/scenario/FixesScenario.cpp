// Faults met in the jungle levels, played as a player meets them: steering in the air out of a
// standstill, on flat ground and at the top of a ladder; the knife men of Jungle2's hut coming out
// facing the player; climbing out of a pool whose bank stands above the surface; shots fired into an
// enemy that touches the player.
#include <algorithm>
#include <cmath>

#include "Scenario.h"
#include "combat/Weapon.h"
#include "engine/physics/Collider2D.h"
#include "enemies/AiFindEnemy.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/ZRCharacterMovement.h"

namespace {

using PS = ZRCharacterMovement::PHYS_STATE;

class FixesScenario : public Scenario {
 protected:
};

// At Jungle1's start the player stands still, jumps straight up and, once in the air, holds right: it
// drifts right while in the air and lands well to the right of where it took off.
TEST_F(FixesScenario, Jungle1AJumpFromAStandstillIsSteeredInTheAir) {
  openAt("Jungle1", 4, 0);
  ASSERT_TRUE(standing());
  const float takeOff = px();
  hold("Jump");
  ASSERT_TRUE(runUntil(1, [&] { return position(player()).y > 0.3f; })) << "it jumps";
  release("Jump");
  EXPECT_NEAR(px(), takeOff, 0.05f) << "straight up";
  axis("Horizontal", 1);
  float inTheAir = 0;
  ASSERT_TRUE(runUntil(3, [&] {
    if (!movement()->isOnGround()) inTheAir = px() - takeOff;
    return position(player()).y < 0.3f && standing();
  })) << "it lands";
  axis("Horizontal", 0);
  EXPECT_GT(inTheAir, 0.8f) << "moved right while in the air";
}

// Jungle1's first ladder ends at the tree house's floor. The player climbs it holding jump only, rises
// past its top and, in the air above it, holds left: it steps off sideways, away from the ladder, and
// comes down beside it on the ground.
TEST_F(FixesScenario, Jungle1AtTheTopOfTheLadderThePlayerStepsOffSidewaysInTheAir) {
  constexpr float kLadderX = 50, kLadderTop = 5;
  openAt("Jungle1", kLadderX, 0);
  get<Hitpoints>(player())->invincible = true;  // the fire man and the grenade man nearby aim at it
  hold("Jump");
  ASSERT_TRUE(runUntil(4, [&] { return movement()->physicsState == PS::PHYS_Ladder; })) << "on the ladder";
  ASSERT_TRUE(runUntil(4, [&] { return position(player()).y > kLadderTop - 1.5f; })) << "climbs";
  ASSERT_TRUE(runUntil(3, [&] { return movement()->physicsState == PS::PHYS_Falling; })) << "out over the top";
  release("Jump");
  const float top = px();
  EXPECT_NEAR(top, kLadderX, 0.3f);
  axis("Horizontal", -1);
  // the feet come back to the ladder's top: by then the player is off the ladder's side
  float offBy = 0;
  runUntil(2, [&] {
    if (movement()->physicsState == PS::PHYS_Falling && position(player()).y > kLadderTop - 0.3f) offBy = top - px();
    return movement()->physicsState != PS::PHYS_Falling;
  });
  EXPECT_GT(offBy, 0.4f) << "moved sideways in the air before the feet were back at the top";
  ASSERT_TRUE(runUntil(4, [&] { return standing(); }));
  axis("Horizontal", 0);
  EXPECT_LT(px(), kLadderX - 0.9f) << "came down beside the ladder";
  EXPECT_NEAR(position(player()).y, 0, 0.1f) << "on the ground";
}

// Jungle2's hut sends out its first knife man twenty seconds in. A player waiting beside the hut, on
// either side, is noticed by it as soon as it is out: it comes out facing the player, has it as its
// target within the first half second and runs at it.
TEST_F(FixesScenario, Jungle2TheHutsFirstKnifeManNoticesAPlayerWaitingOnEitherSide) {
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side < 0 ? "left of the hut" : "right of the hut");
    openAt("Jungle2", 124 + side * 6, 0);
    get<Hitpoints>(player())->invincible = true;  // waits twenty seconds in the camp
    const float door = position(find("Hut")).x;
    engine::Ref<engine::GameObject> knifeMan;
    ASSERT_TRUE(runUntil(21, [&] {
      for (engine::GameObject* o : eng().findGameObjectsWithTag("Enemy"))
        if (o->name() == "Knifeman(Clone)") knifeMan = o;
      return bool(knifeMan);
    })) << "a knife man comes out of the hut";
    auto* finder = get<AiFindEnemy>(knifeMan.get());
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(get<ZRCharacterController>(knifeMan.get())->left, side < 0) << "it comes out facing the player";
    const double out = now();
    ASSERT_TRUE(runUntil(0.6, [&] { return knifeMan && finder->target.get() == player(); }))
        << "noticed the player " << (knifeMan ? "" : "(the knife man is gone)");
    EXPECT_LT(now() - out, 0.6);
    ASSERT_TRUE(runUntil(1, [&] { return knifeMan && (position(knifeMan.get()).x - door) * side > 0.5f; }))
        << "runs at the player";
  }
}

// Desert1's first pool lies half a unit below its banks. The player swims up from its bottom to the
// surface and stays there holding jump, then swims along the surface to the right bank, holding
// toward it: at the bank it hops out of the water and stands on the bank.
TEST_F(FixesScenario, Desert1FromThePoolsSurfaceThePlayerHopsOutOntoABankAboveIt) {
  constexpr float kBank = 52, kSurface = -0.5f;
  openAt("Desert1", 43, -3);
  get<Hitpoints>(player())->invincible = true;
  ASSERT_LT(position(player()).y, kSurface - 1.9f) << "at the bottom, under water";
  hold("Jump");
  run(2.5);  // up to the surface, and swimming there
  EXPECT_GT(position(player()).y, kSurface - 1.5f) << "at the surface";
  EXPECT_LT(px(), kBank - 5) << "in the middle of the pool";
  axis("Horizontal", 1);
  bool out = runUntil(6, [&] { return px() > kBank + 0.3f && standing(); });
  release("Jump");
  axis("Horizontal", 0);
  ASSERT_TRUE(out) << "out of the water; at " << px() << ", " << position(player()).y;
  run(0.5);
  EXPECT_NEAR(position(player()).y, 0, 0.1f) << "standing on the bank";
  EXPECT_GT(px(), kBank);
}

// On Jungle1's first stretch, every enemy kind of the jungle stands touching the player, on its right
// and on its left, placed as the levels place it (a walking enemy turned toward the player, a standing
// one mirrored); the player turns to it and holds fire with each weapon of the default loadout: the
// enemy loses hitpoints within half a second.
TEST_F(FixesScenario, Jungle1EachWeaponOfTheLoadoutHurtsEachEnemyKindTouchingThePlayer) {
  auto solid = [](engine::GameObject* o) -> engine::Collider2D* {
    for (auto* c : o->getComponentsInChildren<engine::Collider2D>(false))
      if (!c->isTrigger) return c;
    return nullptr;
  };
  const char* walking[] = {"Rifleman", "Knifeman", "Shieldman"};
  for (const char* kind : {"Rifleman", "Knifeman", "Shieldman", "Fireman", "Grenademan", "Sniperman", "Fatman"})
    for (bool secondary : {false, true})
      for (int side : {1, -1}) {
        SCOPED_TRACE(std::string(kind) + (secondary ? " pistol" : " rifle") + (side > 0 ? " right" : " left"));
        openAt("Jungle1", 6, 0);
        get<Hitpoints>(player())->invincible = true;
        if (secondary) {
          tap("SwitchWeapon");
          run(1.5);
        }
        face(side > 0);
        auto* c = get<ZRCharacterController>(player());
        ASSERT_TRUE(c && dynamic_cast<WeaponBullet*>(c->CurrentWeapon()));
        const bool walks = std::any_of(std::begin(walking), std::end(walking), [&](const char* w) { return std::string(w) == kind; });
        engine::GameObject* e = spawn(std::string("Enemies/") + kind, {0, 0}, walks && side > 0);
        if (!walks && side > 0) e->transform().setLocalScale({-1, 1, 1});
        frames(1);
        engine::Collider2D* body = solid(e);
        ASSERT_NE(body, nullptr);
        engine::Bounds2D pb = solid(player())->bounds(), eb = body->bounds();
        glm::vec2 at = position(e);
        glm::vec2 to{side > 0 ? pb.max.x + (at.x - eb.min.x) : pb.min.x - (eb.max.x - at.x), pb.min.y + (at.y - eb.min.y)};
        if (auto* rb = get<engine::Rigidbody2D>(e))
          rb->setPosition(to);
        else
          e->transform().setPosition({to.x, to.y, 0});
        engine::Ref<engine::GameObject> enemy(e);
        frames(2);
        const float full = hitpoints(e);
        hold("Fire1");
        bool hurt = runUntil(0.5, [&] { return !enemy || hitpoints(e) < full; });
        release("Fire1");
        EXPECT_TRUE(hurt);
      }
}

}  // namespace
