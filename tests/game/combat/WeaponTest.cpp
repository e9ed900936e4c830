/*
 * Checks how the weapon kinds fire, what they hand to their projectiles and what they write to the
 * save. A shot is started either through the holder's trigger and whole frames, where cooldown and
 * press state count, or by calling Interact directly, with cooldownCounter set to 0 between shots
 * to skip the wait. Results are read from live bullets, weapon fields, save keys and the game
 * handler. A player's damage follows the stored level and the handler's terms while an enemy's
 * follows the difficulty, so several tests try both holders.
 */
#include <gtest/gtest.h>

#include "WeaponFixture.h"
#include "combat/Explosion.h"
#include "combat/Missile.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "items/WeaponStats.h"

namespace weapontest {
namespace {

TEST_F(WeaponTest, SemiAutomaticFiresOncePerPressAndFullAutomaticWhileHeld) {
  Shooter* semiHolder = shooter("Player");
  auto* semi = arm<WeaponBullet>(semiHolder, "pistol");
  Shooter* autoHolder = shooter("Player");
  auto* full = arm<WeaponBullet>(autoHolder, "rifle", false, [](WeaponBullet& w) { w.fullAuto = true; });
  frame();

  semiHolder->trigger = autoHolder->trigger = true;
  frame(30);  // half a second held, cooldown 0.1 s
  EXPECT_EQ(semi->ammo, 9);
  // Half a second has room for about five shots at 0.1 s. Asking for four allows for cooldowns
  // that end between two frames.
  EXPECT_GE(10 - full->ammo, 4);

  semiHolder->trigger = false;
  frame();
  semiHolder->trigger = true;
  frame();
  EXPECT_EQ(semi->ammo, 8) << "released and pressed again after the cooldown, it fires again";

  // A press that comes back before the cooldown has run out fires nothing, and holding on does not
  // make up for it later.
  semiHolder->trigger = false;
  frame();
  semiHolder->trigger = true;
  // The press returns two frames, about 0.03 s, after the last shot. Twenty held frames outlast
  // the cooldown, so a weapon that remembered the early press would read 7.
  frame(20);
  EXPECT_EQ(semi->ammo, 8);
}

// A semi-automatic weapon knows a new press by a trigger that is down while isFiring is still
// false. If isFiring were written before the update, the first shot of a press would be taken for
// a held trigger and never come.
TEST_F(WeaponTest, TheTriggerStateIsWrittenAfterTheFrameUpdates) {
  Shooter* holder = shooter("Player");
  auto* w = arm<WeaponBullet>(holder, "pistol");
  frame();
  holder->trigger = true;
  frame();
  EXPECT_TRUE(w->isFiring);
  EXPECT_EQ(w->ammo, 9) << "the first frame of a press sees the previous frame's released trigger";
  EXPECT_FALSE(w->CanUse());
  holder->trigger = false;
  frame();
  EXPECT_FALSE(w->isFiring);
}

TEST_F(WeaponTest, PlayerDamageUsesLevelAndTheHandlersTermsAndEnemyDamageTheDifficulty) {
  // The expected values fit a level factor of 0.8 + 0.15 x level: 4 x 0.95 = 3.8 at level 1, 4 x
  // 1.25 = 5 at level 3, 2 x 1.55 = 3.1 at level 5. The modifier is added before multiplying: (3.8
  // + 1) x 2 = 9.6.
  struct Case {
    const char* name;
    int level;
    float base, modifier, multiplier;
    float expected;
  } cases[] = {
      {"levelOne", 1, 4, 0, 1, 3.8f},
      {"levelThree", 3, 4, 0, 1, 5.0f},
      {"levelFive", 5, 2, 0, 1, 3.1f},
      {"modifierThenMultiplier", 1, 4, 1, 2, 9.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name doubles as the identifier, so each level has a save key of its own and cannot
    // leak into the next case.
    saveLevel(c.name, c.level);
    handler->PLAYERDAMAGE_MODIFIER = c.modifier;
    handler->PLAYERDAMAGE_MULTIPLIER = c.multiplier;
    Shooter* holder = shooter("Player");
    auto* w = arm<WeaponBullet>(holder, c.name, false, [&](WeaponBullet& w) { w.baseDamage = c.base; });
    EXPECT_NEAR(w->GetDamage(), c.expected, 1e-5);
    frame();
    w->Interact(nullptr);
    auto bullets = liveBullets();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_NEAR(bullets[0]->damage(), c.expected, 1e-5) << "the bullet carries the shot's damage";
    // Removed at once, so that the next case finds its own bullet alone.
    eng->destroyImmediate(bullets[0]->gameObject());
  }

  handler->PLAYERDAMAGE_MODIFIER = 5;  // the player's terms never reach an enemy's weapon
  // Enemy damage fits npcDamage x (1 + (difficulty - 1) / 2): 1 x 2 = 2 at difficulty 3, and 0.4 x
  // 1.5 = 0.6 at difficulty 2. The base damage of 10 has no part in it.
  struct EnemyCase {
    float difficulty, npcDamage, expected;
  } enemies[] = {{1, 1, 1}, {3, 1, 2}, {2, 0.4f, 0.6f}};
  for (const EnemyCase& c : enemies) {
    handler->globalDifficulty = c.difficulty;
    saveLevel("enemyRifle", 4);  // the player's upgrade level does not matter either
    auto* w = arm<WeaponBullet>(shooter("Enemy"), "enemyRifle", false,
                                [&](WeaponBullet& w) { w.npcDamage = c.npcDamage; w.baseDamage = 10; });
    EXPECT_NEAR(w->GetDamage(), c.expected, 1e-5) << "difficulty " << c.difficulty;
  }
}

TEST_F(WeaponTest, BulletsAreHandedRangeBouncesPiercingAndLayerOfTheirHolder) {
  // Saved before arm(), because activation does the scaling: 2 bounces x level 2 = 4. A level
  // saved later would come too late for this weapon.
  saveLevel("bouncer", 2);
  auto* player = arm<WeaponBullet>(shooter("Player"), "bouncer", false, [&](WeaponBullet& w) {
    w.timesToBounce = 2;
    w.timesToPierce = 3;
    w.pierceLayers = eng->maskFromNames({"Enemy"});
    w.maxDistance = 12;
    w.bulletSpeed = 25;
  });
  EXPECT_EQ(player->timesToBounce, 4) << "bounces are multiplied by the level when the weapon is created";
  frame();
  player->Interact(nullptr);
  auto bullets = liveBullets();
  ASSERT_EQ(bullets.size(), 1u);
  Bullet* b = bullets[0];
  EXPECT_EQ(b->timesToBounce, 4);
  EXPECT_EQ(b->timesToPierce, 3);
  EXPECT_EQ(b->pierceLayers.value, eng->maskFromNames({"Enemy"}).value);
  EXPECT_FLOAT_EQ(b->maxDistance, 12);
  EXPECT_NEAR(b->initialVel.x, 25, 1e-4) << "no spread: straight along the weapon";
  EXPECT_NEAR(b->initialVel.y, 0, 1e-4);
  EXPECT_EQ(b->gameObject()->layer(), eng->layerFromName("BulletPlayer"));
  eng->destroyImmediate(b->gameObject());

  auto* enemy = arm<WeaponBullet>(shooter("Enemy"), "enemyGun");
  frame();
  enemy->Interact(nullptr);
  bullets = liveBullets();
  ASSERT_EQ(bullets.size(), 1u);
  // The template's own layer is BulletPlayer, so this check, more than the player's, shows that
  // the weapon sets the layer.
  EXPECT_EQ(bullets[0]->gameObject()->layer(), eng->layerFromName("BulletEnemy"));
}

TEST_F(WeaponTest, SpreadStaysInsideItsConeAndRecoilReturnsToRest) {
  auto* w = arm<WeaponBullet>(shooter("Player"), "sprayer", false, [](WeaponBullet& w) {
    w.sprayValue = 0.1f;
    w.shootRecoil = 0.3f;
    w.weaponOffset = {0.5f, 0.2f};
    // Forty shots follow, and the fixture's ten rounds would run dry.
    w.ammo = 100;
  });
  frame();
  float lowest = 1, highest = -1;
  for (int i = 0; i < 40; ++i) {
    w->cooldownCounter = 0;
    w->Interact(nullptr);
    for (Bullet* b : liveBullets()) {
      // Dividing y by x undoes the normalisation: a direction (1, s) scaled to length 20 still has
      // the slope s, which compares directly with sprayValue.
      const float slope = b->initialVel.y / b->initialVel.x;
      lowest = std::min(lowest, slope);
      highest = std::max(highest, slope);
      EXPECT_NEAR(glm::length(b->initialVel), 20, 1e-3) << "the direction is normalised";
      eng->destroyImmediate(b->gameObject());
    }
  }
  EXPECT_GE(lowest, -0.1f - 1e-5);
  EXPECT_LE(highest, 0.1f + 1e-5);
  // Bullets that all flew straight would pass the outer limits too, so the shots must also reach
  // past 0.03 on both sides.
  EXPECT_LT(lowest, -0.03f);
  EXPECT_GT(highest, 0.03f);

  // Still one shot's worth after forty shots: a shot sets the recoil and does not add to it.
  EXPECT_FLOAT_EQ(w->shootRecoilValue, 0.3f);
  frame();
  // 0.3 x 0.3 = 0.09 remains after one frame, and the weapon sits that far behind its rest
  // position, at 0.41.
  EXPECT_NEAR(w->shootRecoilValue, 0.09f, 1e-4) << "70 % of the way back per frame at 60 frames per second";
  EXPECT_NEAR(w->weaponOffset.x, 0.5f - 0.09f, 1e-4);
  EXPECT_FLOAT_EQ(w->weaponOffset.y, 0.2f);
  frame(30);
  EXPECT_NEAR(w->weaponOffset.x, 0.5f, 1e-4);
  EXPECT_NEAR(w->transform().localPosition().x, 0.5f, 1e-4);
}

TEST_F(WeaponTest, StoredAmmunitionIsWrittenOnEveryPlayerShot) {
  Shooter* holder = shooter("Player");
  auto* w = arm<WeaponBullet>(holder, "rifle", true, [](WeaponBullet& w) {
    w.ammo = 5;
    w.fullAuto = true;
  });
  EXPECT_TRUE(w->isAmmoWeapon);
  frame();
  w->Interact(nullptr);
  EXPECT_EQ(w->ammo, 4);
  EXPECT_EQ(storedAmmo("rifle"), 4);
  for (int i = 0; i < 3; ++i) {
    w->cooldownCounter = 0;
    w->Interact(nullptr);
    EXPECT_EQ(storedAmmo("rifle"), w->ammo) << "after shot " << i + 2;
  }
  EXPECT_EQ(storedAmmo("rifle"), 1);

  // Dry: a click, the magazine reads 0, and the stock is not written below what was fired.
  w->ammo = 0;
  w->cooldownCounter = 0;
  w->Interact(nullptr);
  EXPECT_EQ(w->ammo, 0);
  // The direct write to ammo bypasses the save, so the key still holds the 1 left by the last real
  // shot. A dry click must not replace it.
  EXPECT_EQ(storedAmmo("rifle"), 1);
  // No frame has run since the first shot, so none of the four bullets has moved or expired.
  EXPECT_TRUE(liveBullets().size() == 4u);

  // A weapon without an ammunition record and an enemy's copy of a stored weapon keep the save alone.
  auto* plain = arm<WeaponBullet>(shooter("Player"), "plainGun");
  auto* enemyCopy = arm<WeaponBullet>(shooter("Enemy"), "enemyRifle", true);
  frame();
  plain->Interact(nullptr);
  enemyCopy->Interact(nullptr);
  EXPECT_EQ(plain->ammo, 9);
  EXPECT_FALSE(hasStoredAmmo("plainGun"));
  // This weapon does carry an ammunition record, so it is the enemy holder that keeps its shots
  // out of the save.
  EXPECT_FALSE(hasStoredAmmo("enemyRifle"));
}

TEST_F(WeaponTest, ThePlayersWeaponStartsWithItsStoredStockUncut) {
  // The stock exceeds the magazine of 60. If loading cut it to 60, the next shot would write back
  // 59 and the player would lose 80 rounds.
  save->saveValue(SaveKeys::itemAmmoKey("rifle"), int32_t(140));
  auto* w = arm<WeaponBullet>(shooter("Player"), "rifle", true, [](WeaponBullet& w) { w.maxAmmo = 60; });
  // The hook has to be filled in before it can be called, so the test stops here if nothing
  // installed it.
  ASSERT_TRUE(ZRCharacterController::applyStoredAmmo);
  ZRCharacterController::applyStoredAmmo(*w);
  EXPECT_EQ(w->ammo, 140);
  frame();
  w->Interact(nullptr);
  EXPECT_EQ(storedAmmo("rifle"), 139) << "firing must not cut the saved stock down to the magazine";

  auto* plain = arm<WeaponBullet>(shooter("Player"), "pistol", false, [](WeaponBullet& w) { w.ammo = 12; });
  ZRCharacterController::applyStoredAmmo(*plain);
  EXPECT_EQ(plain->ammo, 12) << "only weapons with an ammunition record read the save";

  plain->Ammo(500);
  EXPECT_EQ(plain->ammo, 100) << "writing through Ammo stops at the magazine";
  // Ammo() limits upwards only; a negative count is stored as given.
  plain->Ammo(-3);
  EXPECT_EQ(plain->ammo, -3);
}

TEST_F(WeaponTest, EnemiesNeverRunDryAndFireFullAutomatic) {
  Shooter* enemy = shooter("Enemy");
  auto* w = arm<WeaponBullet>(enemy, "enemyRifle", false, [](WeaponBullet& w) { w.ammo = 0; });
  EXPECT_TRUE(w->hasAmmo());
  EXPECT_EQ(w->getAmmo(), WeaponBullet::NPC_AMMO);
  ASSERT_TRUE(ZRCharacterController::makeFullAuto);
  ZRCharacterController::makeFullAuto(*w);
  EXPECT_TRUE(w->fullAuto);
  frame();
  // Shorter than a frame of about 0.0167 s, which is what allows a shot in every frame below.
  EXPECT_FLOAT_EQ(w->cooldown, 0.01f);
  enemy->trigger = true;
  frame(60);
  // The oldest bullet has flown about 20 of its 30 units after a second, so none has expired and
  // the live count equals the shots fired.
  EXPECT_EQ(liveBullets().size(), 60u) << "one shot every frame for a second, from an empty magazine";
  EXPECT_TRUE(w->hasAmmo());

  // The same weapon in the player's hand runs dry and clicks.
  Shooter* player = shooter("Player");
  auto* mine = arm<WeaponBullet>(player, "playerRifle", false, [](WeaponBullet& w) { w.ammo = 0; });
  EXPECT_FALSE(mine->hasAmmo());
  frame();
  // The enemy's trigger is still held and adds bullets in each frame, so the count is taken after
  // the frame, with only Interact between the two readings.
  const size_t before = liveBullets().size();
  mine->Interact(nullptr);
  EXPECT_EQ(liveBullets().size(), before);
}

TEST_F(WeaponTest, ShotgunPelletsAndTheirDamages) {
  // GetDamage() of the player's shotgun is 2 through the handler's modifier.
  handler->PLAYERDAMAGE_MODIFIER = 2;
  auto* gun = arm<WeaponShotgun>(shooter("Player"), "shotgun", false, [](WeaponShotgun& w) { w.baseDamage = 0; });
  ASSERT_FLOAT_EQ(gun->GetDamage(), 2);
  frame();
  gun->Interact(nullptr);
  auto pellets = liveBullets();
  ASSERT_EQ(pellets.size(), 3u);
  // The first pellet leaves at 0.1 and the others half a unit above and below it. The checks rely
  // on liveBullets() listing them in the order they were fired.
  const float ys[3] = {0.1f, 0.6f, -0.4f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(pellets[size_t(i)]->damage(), 2) << "pellet " << i;
    EXPECT_NEAR(pellets[size_t(i)]->transform().position().y, ys[i], 1e-5) << "pellet " << i;
    EXPECT_NEAR(pellets[size_t(i)]->transform().position().x, 0, 1e-5);
    EXPECT_EQ(pellets[size_t(i)]->getComponent<BulletEffectHandler>()->flagged, i > 0)
        << "only the first pellet takes the bullet pickups";
  }
  EXPECT_EQ(gun->ammo, 9) << "three pellets are one round";
  for (Bullet* b : pellets) eng->destroyImmediate(b->gameObject());

  // The player's first pellet does 3 x GetDamage() - 4, never less than 0, and the others a flat
  // 2: damage 5 gives 11, and damage 2 gives 2, which is why all three matched above. An enemy's
  // pellets start from 0.3 and 0.1 and double at difficulty 3.
  struct Case {
    const char* name;
    const char* tag;
    float modifier, difficulty;
    float first, others;
  } cases[] = {
      {"playerStrong", "Player", 5, 1, 11, 2},
      {"playerWeak", "Player", 1, 1, 0, 2},  // 3 x 1 - 4 would heal the target
      {"enemyEasy", "Enemy", 0, 1, 0.3f, 0.1f},
      {"enemyHard", "Enemy", 0, 3, 0.6f, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler->PLAYERDAMAGE_MODIFIER = c.modifier;
    handler->globalDifficulty = c.difficulty;
    auto* w = arm<WeaponShotgun>(shooter(c.tag), c.name, false, [](WeaponShotgun& w) {
      w.baseDamage = 0;
      w.npcDamage = 7;  // not used by the shotgun
    });
    auto d = w->pelletDamages();
    EXPECT_NEAR(d.first, c.first, 1e-5);
    EXPECT_NEAR(d.others, c.others, 1e-5);
  }
}

TEST_F(WeaponTest, CurrencyBlasterSpendsOneCoinPerShotAndClicksWhenBroke) {
  SaveKeys::addQuorkCoins(3);
  // The level does not touch the price: three coins still pay for three shots.
  saveLevel("quorkblaster", 3);
  Shooter* holder = shooter("Player");
  auto* w = arm<WeaponQuorkblaster>(holder, "quorkblaster", false, [](WeaponQuorkblaster& w) {
    w.cooldown = 0.5f;
    w.maxAmmo = 100;
    w.ammo = 0;
  });
  frame();
  EXPECT_FLOAT_EQ(w->cooldown, 0.5f) << "its own set-up keeps the configured cooldown";
  // The wallet replaces the configured 0, so the count shows how many shots can be paid for.
  EXPECT_EQ(w->ammo, 3) << "the magazine starts at the coins";
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(w->hasAmmo());
    w->cooldownCounter = 0;
    w->Interact(nullptr);
  }
  EXPECT_EQ(SaveKeys::getQuorkCoins(), 0);
  EXPECT_EQ(liveBullets().size(), 3u);
  EXPECT_FALSE(w->hasAmmo());
  w->cooldownCounter = 0;
  w->Interact(nullptr);
  EXPECT_EQ(liveBullets().size(), 3u) << "the fourth press clicks";
  EXPECT_EQ(SaveKeys::getQuorkCoins(), 0);
  EXPECT_EQ(w->ammo, 0);

  // An enemy carrying the blaster fires without touching the player's wallet.
  SaveKeys::addQuorkCoins(2);
  auto* enemyGun = arm<WeaponQuorkblaster>(shooter("Enemy"), "quorkblaster");
  frame();
  EXPECT_FLOAT_EQ(enemyGun->cooldown, 0.1f) << "no 0.01 s enemy cadence either";
  enemyGun->Interact(nullptr);
  EXPECT_EQ(SaveKeys::getQuorkCoins(), 2);
  // The player's three bullets are still in flight, and the enemy's makes four.
  EXPECT_EQ(liveBullets().size(), 4u);
}

TEST_F(WeaponTest, InfiniteWeaponsNeverRunDry) {
  auto* w = arm<WeaponInfiniteAmmo>(shooter("Player"), "blaster", false, [](WeaponInfiniteAmmo& w) { w.ammo = 1; });
  frame();
  for (int i = 0; i < 3; ++i) {
    w->cooldownCounter = 0;
    w->Interact(nullptr);
  }
  EXPECT_EQ(liveBullets().size(), 3u);
  EXPECT_EQ(w->getAmmo(), 20);
  // Shots are still counted down, 1 - 3 = -2, while getAmmo() reports 20 all the same. Code that
  // wants the usable stock has to ask getAmmo().
  EXPECT_EQ(w->ammo, -2);
}

TEST_F(WeaponTest, MinigunChargesBeforeItFiresAndItsSpreadNarrowsWithLevel) {
  saveLevel("minigun", 3);
  Shooter* holder = shooter("Player");
  auto* w = arm<WeaponMinigun>(holder, "minigun", false, [](WeaponMinigun& w) {
    w.sprayValue = 0.3f;
    w.minSpray = 0.1f;
    w.timeToCharge = 0.5f;
    w.fullAuto = true;
    w.cooldown = 0.05f;
  });
  // 0.3 - (0.3 - 0.1) / 2 = 0.2. It is settled on activation, so the level is saved before arm().
  EXPECT_NEAR(w->sprayValue, 0.2f, 1e-5) << "half way to the narrowest spread at level 3";
  frame();
  holder->trigger = true;
  frame(20);  // a third of a second: still charging
  EXPECT_TRUE(liveBullets().empty());
  EXPECT_EQ(w->ammo, 10);
  // Forty held frames are 0.67 s. After the 0.5 s charge that leaves time for about three shots at
  // 0.05 s, well short of the ten rounds.
  frame(20);
  EXPECT_TRUE(w->running);
  EXPECT_LT(w->ammo, 10);
  holder->trigger = false;
  // The trigger state is written after a frame's update, so the second frame leaves room for the
  // release to be noticed.
  frame(2);
  EXPECT_FALSE(w->running);
  EXPECT_FLOAT_EQ(w->chargeTimer, 0);
  EXPECT_FALSE(hasStoredAmmo("minigun"));
}

TEST_F(WeaponTest, SniperZoomsOutWhileInHandAndGivesBackWhatItTook) {
  handler->ZoomAmount(1.8f);
  auto* w = arm<WeaponSniper>(shooter("Player"), "sniper", false, [](WeaponSniper& w) { w.zoomOutAmmount = 0.5f; });
  // 1.8 + 0.5 = 2.3 is cut to 2.0, so the weapon took only 0.2 and must return just that. Taking
  // back the full 0.5 would leave 1.5, and the zoom would drift each time the weapon is put away.
  EXPECT_FLOAT_EQ(handler->ZoomAmount(), 2.0f);
  w->gameObject()->setActive(false);
  EXPECT_FLOAT_EQ(handler->ZoomAmount(), 1.8f) << "the clamped part is not taken back";
  // A second round shows that the amount taken is worked out afresh and nothing adds up.
  w->gameObject()->setActive(true);
  w->gameObject()->setActive(false);
  EXPECT_FLOAT_EQ(handler->ZoomAmount(), 1.8f);
}

TEST_F(WeaponTest, RocketLauncherAimsItsRocketBeforeTheCopyExists) {
  auto* player = arm<WeaponRocketLauncher>(shooter("Player"), "rocketLauncher", false, [&](WeaponRocketLauncher& w) {
    w.bulletToShoot = eng->loadTemplate("TestRocket");
    w.baseDamage = 4;
  });
  frame();
  player->Interact(nullptr);
  engine::GameObject* rocket = nullptr;
  // The template carries a Missile too, hence the isTemplate check. The loop keeps its last match,
  // so only one rocket may be alive; the first is destroyed before the enemy fires.
  for (engine::GameObject* o : eng->allObjects(false))
    if (o->getComponent<Missile>() && !o->isTemplate()) rocket = o;
  ASSERT_NE(rocket, nullptr);
  EXPECT_TRUE(rocket->getComponent<Missile>()->friendly);
  EXPECT_EQ(rocket->getComponent<Explosion>()->damageTo, Explosion::DAMAGE_TO::enemy);
  // Base damage 4 x 0.95 at level 1, in place of the template's 1.
  EXPECT_NEAR(rocket->getComponent<Explosion>()->dmg, 3.8f, 1e-5);
  EXPECT_EQ(rocket->layer(), eng->layerFromName("BulletPlayer"));
  EXPECT_EQ(player->ammo, 9);
  eng->destroyImmediate(rocket);

  handler->globalDifficulty = 3;
  auto* enemy = arm<WeaponRocketLauncher>(shooter("Enemy"), "enemyLauncher", false, [&](WeaponRocketLauncher& w) {
    w.bulletToShoot = eng->loadTemplate("TestRocket");
    w.npcDamage = 1.5f;
  });
  frame();
  enemy->Interact(nullptr);
  rocket = nullptr;
  for (engine::GameObject* o : eng->allObjects(false))
    if (o->getComponent<Missile>() && !o->isTemplate()) rocket = o;
  ASSERT_NE(rocket, nullptr);
  // Coming after the player's shot from the same template, this also fails if the friendly flag
  // carried over.
  EXPECT_FALSE(rocket->getComponent<Missile>()->friendly);
  EXPECT_EQ(rocket->getComponent<Explosion>()->damageTo, Explosion::DAMAGE_TO::player);
  // npcDamage 1.5 doubled at difficulty 3.
  EXPECT_NEAR(rocket->getComponent<Explosion>()->dmg, 3.0f, 1e-5);
  EXPECT_EQ(rocket->layer(), eng->layerFromName("BulletEnemy"));
}

}  // namespace
}  // namespace weapontest

namespace weapontest {
namespace {

TEST_F(WeaponTest, GrenadesAreThrownByAnImpulseAndIgnoreSpread) {
  // Has to be on disk before configure asks for it. The template names no layer, so the
  // BulletPlayer checked at the end comes from the weapon.
  std::ofstream(content / "templates/TestGrenade.json") << R"({"name": "TestGrenade", "components": [
    {"type": "Rigidbody2D", "gravityScale": 1, "swept": true},
    {"type": "CircleCollider2D", "radius": 0.1},
    {"type": "Death", "timeToLive": 2},
    {"type": "Explosion", "radius": 1, "dmg": 1, "damageTo": "both"},
    {"type": "BulletLauncherGrenade", "maxDistance": 30}]})";
  saveLevel("nader", 2);
  auto* w = arm<WeaponNadelauncher>(shooter("Player"), "nader", false, [&](WeaponNadelauncher& w) {
    w.bulletToShoot = eng->loadTemplate("TestGrenade");
    w.bulletSpeed = 6;
    w.upSpeed = 3;
    w.sprayValue = 0.5f;
    w.timesToBounce = 1;
    w.baseDamage = 4;
  });
  frame();
  w->Interact(nullptr);
  auto grenades = liveBullets();
  ASSERT_EQ(grenades.size(), 1u);
  auto* g = dynamic_cast<BulletLauncherGrenade*>(grenades[0]);
  ASSERT_NE(g, nullptr);
  EXPECT_NEAR(g->getComponent<Explosion>()->dmg, 4 * 1.1f, 1e-5) << "the shot's damage becomes the blast's";
  EXPECT_EQ(g->getComponent<Explosion>()->damageTo, Explosion::DAMAGE_TO::enemy);
  EXPECT_EQ(g->timesToBounce, 2);
  // The bullet's own start velocity stays zero because the throw acts on the body, which is read
  // below.
  EXPECT_EQ(g->initialVel, glm::vec2(0, 0));
  auto* rb = g->getComponent<engine::Rigidbody2D>();
  const glm::vec2 v = rb->velocity();
  // Only the direction is compared: the speed an impulse gives depends on the body's mass, the
  // ratio 3 / 6 does not.
  EXPECT_NEAR(v.y / v.x, 3.0f / 6.0f, 1e-4) << "thrown along (speed, up speed), whatever the spread";
  EXPECT_GT(v.x, 0);
  EXPECT_EQ(g->gameObject()->layer(), eng->layerFromName("BulletPlayer"));
}

TEST_F(WeaponTest, KnifeTiltsForItsSwingAndComesBackFacingTheHoldersWay) {
  Shooter* holder = shooter("Player");
  auto* knife = arm<WeaponKnife>(holder, "knife", false, [](WeaponKnife& w) {
    w.cooldown = 0.5f;
    w.maxDistance = 1;
  });
  frame();
  knife->Interact(nullptr);
  // 270 is the same as a tilt of -90 degrees.
  EXPECT_NEAR(knife->transform().localEulerAngles().z, 270, 1e-3);
  frame(6);  // 0.1 s
  EXPECT_NEAR(knife->transform().localEulerAngles().z, 270, 1e-3);
  // Fourteen frames make 0.23 s, so the swing ends well before the 0.5 s cooldown does.
  frame(8);  // past 0.2 s, the cap of the swing
  EXPECT_NEAR(knife->transform().eulerAngles().z, 0, 1e-3);
  EXPECT_NEAR(knife->transform().eulerAngles().y, 0, 1e-3);

  holder->isLeft(true);
  frame(2);  // the holder turns round in the physics step
  knife->cooldownCounter = 0;
  knife->Interact(nullptr);
  frame(15);
  EXPECT_NEAR(knife->transform().eulerAngles().y, 180, 1e-3);
  EXPECT_NEAR(knife->transform().eulerAngles().z, 0, 1e-3);
  EXPECT_EQ(knife->getAmmo(), 20);

  knife->cooldownCounter = 0;  // put away mid-swing, it comes back straight
  knife->Interact(nullptr);
  knife->gameObject()->setActive(false);
  knife->gameObject()->setActive(true);
  // Read without a frame in between, so the straightening belongs to the switch off and on and not
  // to the swing's timer. The turn to the left has to survive it.
  EXPECT_NEAR(knife->transform().eulerAngles().z, 0, 1e-3);
  EXPECT_NEAR(knife->transform().eulerAngles().y, 180, 1e-3);
}

TEST_F(WeaponTest, FlamethrowerBurnsWhileTheTriggerIsHeldAndStopsOnRelease) {
  Shooter* holder = shooter("Player");
  auto* w = arm<WeaponFlamethrower>(holder, "flamer", false, [&](WeaponFlamethrower& w) {
    w.fullAuto = true;
    w.ammo = 100;
    w.maxAmmo = 100;
    w.cooldown = 0.03f;
  });
  engine::GameObject* f = eng->createObject("Flames", w->gameObject());
  auto* flames = f->addComponent<engine::ParticleSystem>();
  // Emission seen below is then the weapon's doing and not the particle system's own start.
  flames->playOnAwake = false;
  // Linked after arm(), because the flames need the weapon's object as their parent, but before
  // the first frame.
  w->flames = flames;
  frame();
  holder->trigger = true;
  frame();
  EXPECT_TRUE(w->running);
  EXPECT_TRUE(flames->isEmitting());
  frame(20);
  EXPECT_TRUE(w->running);
  // A third of a second has room for about ten shots at 0.03 s; the limit asks for at least six.
  EXPECT_LT(w->ammo, 95) << "the flames' bullets carry the damage";
  holder->trigger = false;
  frame(3);
  EXPECT_FALSE(w->running);
  EXPECT_FALSE(flames->isEmitting());

  // Put away in the middle of a burst, it does not keep burning in the holster.
  holder->trigger = true;
  frame(3);
  ASSERT_TRUE(w->running);
  // The checks follow with no frame in between, so the stop cannot be left to a later update.
  w->gameObject()->setActive(false);
  EXPECT_FALSE(w->running);
  EXPECT_FALSE(flames->isEmitting());
}

TEST_F(WeaponTest, TheShopPanelReadsTheFiguresOfALinkedWeapon) {
  ASSERT_TRUE(WeaponStats::weaponFiguresOf);
  auto* w = arm<WeaponBullet>(shooter("Player"), "rifle", false, [](WeaponBullet& w) {
    w.baseDamage = 3;
    w.sprayValue = 0.05f;
    w.maxAmmo = 60;
    w.maxDistance = 18;
  });
  // The lookup starts from the record and reaches the weapon through linkedItem, which arm() sets.
  auto figures = WeaponStats::weaponFiguresOf(*w->getComponent<ItemInfo>());
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->identifier, "rifle");
  EXPECT_TRUE(figures->isBulletWeapon);
  EXPECT_FLOAT_EQ(figures->baseDamage, 3);
  EXPECT_FLOAT_EQ(figures->sprayValue, 0.05f);
  EXPECT_EQ(figures->maxAmmo, 60);
  EXPECT_FLOAT_EQ(figures->maxDistance, 18);

  engine::GameObject* o = eng->createObject("NotAWeapon");
  auto* record = o->addComponent<ItemInfoSingle>();
  // A record without a linked weapon gives an empty result and not zeros, so callers have to test
  // it before reading figures.
  EXPECT_FALSE(WeaponStats::weaponFiguresOf(*record));
}

}  // namespace
}  // namespace weapontest
