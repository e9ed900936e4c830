// A player standing in front of a crate, an oil barrel, a generator or a hostage cage and shooting
// straight ahead hits it, close up and from a few steps off, on either side, with the rifle and the pistol
// a new player carries and with the weapons of the Playground's rack.
#include <algorithm>
#include <string>
#include <vector>

#include "Scenario.h"
#include "combat/Weapon.h"
#include "engine/physics/Collider2D.h"

namespace {

class PropHitScenario : public Scenario {
 protected:
  static engine::Collider2D* solid(engine::GameObject* o) {
    for (auto* c : o->getComponents<engine::Collider2D>())
      if (!c->isTrigger) return c;
    return nullptr;
  }
  // Everything in the scene that shoots goes: only the player's shots may hurt the props here.
  void clearEnemies() {
    for (engine::GameObject* e : eng().findGameObjectsWithTag("Enemy")) eng().destroy(e);
    frames(1);
  }
  // Puts a fresh copy of `prop` on the player's ground, `gap` units beyond the player's side `side`
  // (1 right, -1 left).
  engine::GameObject* placeProp(const std::string& prop, float gap, int side) {
    engine::GameObject* o = spawn(prop, position(player()) + glm::vec2(side * 20.0f, 5.0f));
    frames(1);
    engine::Collider2D* body = solid(o);
    if (!body) return o;
    engine::Bounds2D pb = solid(player())->bounds(), ob = body->bounds();
    glm::vec2 at = position(o);
    glm::vec2 to{side > 0 ? pb.max.x + gap + (at.x - ob.min.x) : pb.min.x - gap - (ob.max.x - at.x),
                 pb.min.y + (at.y - ob.min.y) + 0.01f};
    if (auto* rb = get<engine::Rigidbody2D>(o)) {
      rb->setPosition(to);
      rb->setVelocity({0, 0});
    } else {
      o->transform().setPosition({to.x, to.y, 0});
    }
    frames(2);
    return o;
  }
  // Fires the weapon in hand at the prop for up to a second: held down for a fully automatic one,
  // pressed again and again for a semi-automatic one. True when the prop lost hitpoints.
  bool shootAt(engine::GameObject* o) {
    engine::Ref<engine::GameObject> prop(o);
    const float full = hitpoints(o);
    auto* c = get<ZRCharacterController>(player());
    auto* w = dynamic_cast<WeaponBullet*>(c ? c->CurrentWeapon() : nullptr);
    const bool automatic = w && w->fullAuto;
    if (w) runUntil(3, [&] { return w->cooldownCounter <= 0; });  // a launcher's reload after the last prop
    int frame = 0;
    bool hurt = runUntil(1.0, [&] {
      if (!prop || hitpoints(prop.get()) < full) return true;
      hold("Fire1", automatic || frame++ % 24 < 3);
      return false;
    });
    release("Fire1");
    run(0.4);  // the last shots fly out
    if (prop) eng().destroy(prop.get());
    frames(1);
    return hurt;
  }
};

const char* const kProps[] = {"Crate", "OilBarrel", "Generator", "Enemies/HostageCage"};
const float kGaps[] = {0.5f, 1.5f, 3.0f};

// Jungle1's open start: the rifle of a new player's loadout, then its pistol, each fired at every prop
// placed 0.5, 1.5 and 3 units to the right and to the left of the player.
TEST_F(PropHitScenario, Jungle1EachLoadoutWeaponHitsEachPropStandingInFrontOfThePlayer) {
  open("Jungle1");
  run(0.5);
  ASSERT_NE(player(), nullptr);
  clearEnemies();
  get<Hitpoints>(player())->invincible = true;  // a barrel's blast close by
  for (const char* weapon : {"fullAutoRifle", "pistol"}) {
    if (std::string(weapon) == "pistol") {
      tap("SwitchWeapon");
      run(1.5);
    }
    auto* c = get<ZRCharacterController>(player());
    ASSERT_TRUE(c && c->CurrentWeapon());
    ASSERT_EQ(c->CurrentWeapon()->identifier, weapon);
    ASSERT_TRUE(c->CurrentWeapon()->hasAmmo()) << weapon;
    for (int side : {1, -1}) {
      face(side > 0);
      for (const char* prop : kProps)
        for (float gap : kGaps) {
          SCOPED_TRACE(std::string(weapon) + " at a " + prop + " " + std::to_string(gap) + (side > 0 ? " right" : " left"));
          engine::GameObject* o = placeProp(prop, gap, side);
          ASSERT_NE(solid(o), nullptr);
          EXPECT_TRUE(shootAt(o));
        }
    }
  }
}

// The Playground's weapon rack hands over each of its weapons in turn, placing the player at the rack;
// each gun, fired to the left away from the shooting range, hits a crate, a barrel and a generator
// standing close in front of the player, and those with range hit them from three units off too. The
// launchers' rocket and grenade blasts are tried on each of them close up: a generator stands on the static
// ground's layer, and the player's blasts reach it there.
TEST_F(PropHitScenario, PlaygroundEachRackWeaponHitsEachPropInFrontOfThePlayer) {
  open("Playground");
  run(0.5);
  ASSERT_NE(player(), nullptr);
  clearEnemies();
  get<Hitpoints>(player())->invincible = true;
  ASSERT_NE(find("/WeaponRack"), nullptr);
  const std::vector<std::string> shortReach = {"knife", "flamethrower"};
  const std::vector<std::string> launchers = {"rocketLauncher", "grenadeLauncher"};
  for (int i = 0; i < 13; ++i) {
    tap("WeaponRack");
    run(1.5);
    auto* c = get<ZRCharacterController>(player());
    ASSERT_TRUE(c && c->CurrentWeapon());
    const std::string weapon = c->CurrentWeapon()->identifier;
    if (!c->CurrentWeapon()->hasAmmo()) continue;  // the currency blaster fires coins; a new player has none
    face(false);
    const bool launcher = std::find(launchers.begin(), launchers.end(), weapon) != launchers.end();
    const bool near = launcher || std::find(shortReach.begin(), shortReach.end(), weapon) != shortReach.end();
    for (const std::string prop : {"Crate", "OilBarrel", "Generator"})
      for (float gap : {0.5f, 3.0f}) {
        if (near && gap > 1) continue;
        SCOPED_TRACE(weapon + " at a " + prop + " " + std::to_string(gap));
        engine::GameObject* o = placeProp(prop, gap, -1);
        EXPECT_TRUE(shootAt(o));
      }
  }
}

}  // namespace
