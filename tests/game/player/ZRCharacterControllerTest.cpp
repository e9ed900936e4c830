/*
 * Checks how the player's two weapon slots are filled, how long a weapon change takes and when one
 * is refused. Counting weapons are put into the slots of the player's template, the level then
 * spawns the player with copies of them, and the tests drive those copies through named buttons.
 * Time passes in whole physics steps, so durations are compared with a few steps of leeway.
 */
#include "combat/Weapon.h"
#include "game/player/PlayerFixture.h"

using engine::Input;

namespace {
// A weapon that counts its shots and can run dry.
class CountingWeapon : public Weapon {
  QUORK_COMPONENT(CountingWeapon)
 public:
  int shots = 0;
  int playerStarts = 0;
  bool ammo = true;
  template <class D>
  static void describe(D& d) {
    // The player holds a spawned copy, not the template itself, so the ammo flag set on the
    // template is described as a field next to those of Weapon.
    Weapon::describe(d);
    d.field("ammo", &CountingWeapon::ammo);
  }
  void Use(ZRCharacterMovement*) override { ++shots; }
  bool hasAmmo() override { return ammo; }
  void PlayerStart() override { ++playerStarts; }
};
}  // namespace

class PlayerWeapons : public PlayerFixture {
 protected:
  // The player's template gets two weapons before the level spawns it.
  void equip(float equip1, float unequip1, float equip2, float unequip2, bool secondaryAmmo = true) {
    auto tmpl = eng->loadTemplate("Player/Player");
    auto* controller = tmpl.get()->getComponent<ZRPlayerController>();
    controller->primarySlot = weaponTemplate("Rifle", equip1, unequip1, true);
    controller->secondarySlot = weaponTemplate("Pistol", equip2, unequip2, secondaryAmmo);
    // The slots must be filled before this call, which spawns the player. It settles for a single
    // step instead of the usual ten, so the first equip time is still running when a test begins.
    openPlayground(1);
  }
  engine::TemplateRef weaponTemplate(const std::string& name, float equip, float unequip, bool ammo) {
    engine::GameObject* o = eng->createObject(name);
    o->setActive(false);  // a template: it only gets copied
    auto* w = o->addComponent<CountingWeapon>();
    w->equipTime = equip;
    w->unEquipTime = unequip;
    w->ammo = ammo;
    w->isDefaultStartWeapon = true;
    // Opening the level loads a scene; the template has to survive that to be copied.
    eng->dontDestroyOnLoad(o);
    engine::TemplateRef ref;
    ref.root = o;
    ref.path = "Test/" + name;
    return ref;
  }
  // The cast holds because equip() puts nothing but counting weapons into both slots.
  CountingWeapon* primary() const { return static_cast<CountingWeapon*>(pc->getPrimaryWeapon()); }
  CountingWeapon* secondary() const { return static_cast<CountingWeapon*>(pc->getSecondaryWeapon()); }
  void pressSwitch() {
    Input::setButton("SwitchWeapon", true);
    steps();
    Input::setButton("SwitchWeapon", false);
    steps();  // released this frame: the switch is asked for
  }
};

TEST_F(PlayerWeapons, TheLoadoutIsSpawnedOnTheAnchorWithThePrimaryInHand) {
  equip(0.3f, 0.2f, 0.4f, 0.1f);
  ASSERT_TRUE(primary() && secondary());
  engine::GameObject* anchor = pc->weaponAnchor.get();
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(primary()->gameObject()->parent(), anchor);
  EXPECT_EQ(secondary()->gameObject()->parent(), anchor);
  EXPECT_EQ(primary()->holder.get(), pc);
  EXPECT_EQ(secondary()->holder.get(), pc);
  EXPECT_EQ(primary()->playerStarts, 1);
  EXPECT_EQ(secondary()->playerStarts, 1);
  EXPECT_EQ(pc->CurrentWeapon(), primary());
  EXPECT_TRUE(primary()->gameObject()->activeSelf());
  EXPECT_FALSE(secondary()->gameObject()->activeSelf());  // in the holster
}

TEST_F(PlayerWeapons, ChangeTakesPutDownPlusEquipTimeAndRefusesShotsAndRepeats) {
  equip(0.3f, 0.2f, 0.4f, 0.1f);
  // Fire stays held for the whole test, so a shot count that stands still means shots were
  // refused, not that none were asked for.
  Input::setButton("Fire1", true);
  seconds(0.2f);
  EXPECT_TRUE(pc->isChangingWeapon);
  EXPECT_EQ(primary()->shots, 0);  // not usable before its equip time
  seconds(0.2f);
  EXPECT_FALSE(pc->isChangingWeapon);
  EXPECT_GT(primary()->shots, 0);

  pressSwitch();
  EXPECT_TRUE(pc->isChangingWeapon);
  // Read only once the change is under way, because the first frame of pressSwitch could still
  // fire.
  int shotsBefore = primary()->shots;
  float elapsed = 0;  // the change began in the last frame of pressSwitch
  seconds(0.1f);
  pressSwitch();  // during the change: ignored
  elapsed += 0.1f + 2 * engine::Time::fixedDeltaTime();
  EXPECT_EQ(pc->pendingWeapon.get(), secondary());
  while (pc->isChangingWeapon && elapsed < 2) {
    steps();
    elapsed += engine::Time::fixedDeltaTime();
  }
  // the primary's put-down time, then the secondary's equip time; the delayed calls run on frames
  EXPECT_GE(elapsed, 0.2f + 0.4f - 1e-3f);
  // With 0.2 to put down and 0.4 to equip, the change must end between 0.6 and 0.66 seconds, give
  // or take a millisecond.
  EXPECT_LE(elapsed, 0.2f + 0.4f + 3 * engine::Time::fixedDeltaTime() + 1e-3f);
  EXPECT_EQ(primary()->shots, shotsBefore);
  EXPECT_EQ(secondary()->shots, 0);
  EXPECT_EQ(pc->CurrentWeapon(), secondary());
  EXPECT_FALSE(primary()->gameObject()->activeSelf());
  steps(2);
  EXPECT_GT(secondary()->shots, 0);
}

TEST_F(PlayerWeapons, ASwitchToAWeaponWithoutAmmunitionIsRefused) {
  equip(0.1f, 0.1f, 0.1f, 0.1f, false);
  // Lets the first equip finish. A switch asked for during a change is ignored anyway, so a
  // refusal then would say nothing about ammunition.
  seconds(0.3f);
  ASSERT_FALSE(pc->isChangingWeapon);
  pressSwitch();
  EXPECT_FALSE(pc->isChangingWeapon);
  // Asks again directly, without the button, to show that the refusal does not depend on the input
  // path.
  pc->tryChangeWeapon();
  EXPECT_FALSE(pc->isChangingWeapon);
  EXPECT_EQ(pc->CurrentWeapon(), primary());
}
