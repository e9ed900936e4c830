/*
 * Declares a family of pickup components whose effect is entered through onActivated, on top of
 * what PickupBase gives them. Each describe passes the base's entries to a visitor first and then
 * adds the kind's own values by name, so tuning is data while the static constants stay fixed in
 * code. Kinds with a temporary effect keep the earlier values in the object and register the
 * method that ends the effect as an operation. Kinds that react to later events hold a connection
 * instead, and drop it in onDisable.
 */
#pragma once
// The power-up kinds that act once when taken: on the player's movement, health, damage and weapons,
// the wallet, the enemies present, the time scale, or by placing an object. Haste, rage, flashbang and
// time dilation end by themselves and put back what they changed.
#include <map>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Signal.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "pickups/PickupBase.h"

// Forward declarations are enough here because the header names both types only through a pointer
// or a reference; code that reads their members needs the full header.
class Hitpoints;
struct HitpointsEventArgs;

class PickupAmmoRefill : public PickupBase {
  QUORK_COMPONENT(PickupAmmoRefill)
 public:
  // A compile-time constant that describe does not list, so it is the same for each instance,
  // unlike the three amounts below.
  static constexpr int QUORKBLASTER_CASH = 350;
  int amount = 0, cbowAmount = 0, flameThrowerAmount = 0;
  template <class D>
  static void describe(D& d) {
    // Declaring describe here hides the base's version, so without this call the base's entries
    // would be missing from what the visitor sees. The same holds for each kind below, including
    // those that add nothing of their own.
    PickupBase::describe(d);
    d.field("amount", &PickupAmmoRefill::amount);
    d.field("cbowAmount", &PickupAmmoRefill::cbowAmount);
    d.field("flameThrowerAmount", &PickupAmmoRefill::flameThrowerAmount);
  }
  void onActivated() override;
};

class PickupBarbedWireImmune : public PickupBase {
  QUORK_COMPONENT(PickupBarbedWireImmune)
 public:
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
  }
  void onActivated() override;
};

class PickupCactusVest : public PickupBase {
  QUORK_COMPONENT(PickupCactusVest)
 public:
  static constexpr float THORN_DAMAGE = 4;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
  }
  void onActivated() override;
  // The subscription ends with the enabled state: once disconnected, a later hit no longer reaches
  // this component through hitConnection_.
  void onDisable() override { hitConnection_.disconnect(); }

 private:
  // The event arguments arrive as a const reference, so the handler can read the hit but cannot
  // rewrite it through this parameter.
  void onPlayerHit(Hitpoints* hp, const HitpointsEventArgs& args);
  engine::ScopedConnection hitConnection_;
};

class PickupChangeEnemyStats : public PickupBase {
  QUORK_COMPONENT(PickupChangeEnemyStats)
 public:
  // The defaults are neutral, since adding 0 or multiplying by 1 changes nothing. A new field
  // should start the same way, so that data which does not mention it keeps its meaning.
  float add_viewDistance = 0, mult_shootCooldown = 1, mult_maxSpeed = 1, mult_hitpoints = 1;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("add_viewDistance", &PickupChangeEnemyStats::add_viewDistance);
    d.field("mult_shootCooldown", &PickupChangeEnemyStats::mult_shootCooldown);
    d.field("mult_maxSpeed", &PickupChangeEnemyStats::mult_maxSpeed);
    d.field("mult_hitpoints", &PickupChangeEnemyStats::mult_hitpoints);
  }
  void onActivated() override;
};

class PickupChest : public PickupBase {
  QUORK_COMPONENT(PickupChest)
 public:
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
  }
  // A constant answer in place of the base's test, so no state of the player or the level can make
  // this kind invalid.
  bool isValid() override { return true; }
  void onActivated() override;
};

class PickupFinBoots : public PickupBase {
  QUORK_COMPONENT(PickupFinBoots)
 public:
  static constexpr float BREATH = 10;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
  }
  // The answer is false in every state, so a caller that honours isValid passes this kind over, in
  // contrast to PickupChest.
  bool isValid() override { return false; }
  void onActivated() override;
};

class PickupFlashbang : public PickupBase {
  QUORK_COMPONENT(PickupFlashbang)
 public:
  static constexpr float BLIND_TIME = 15;
  // A map holds one value per key, so each enemy needs a key of its own for its distance to be
  // kept apart. It is not passed to describe, unlike the saved values of PickupHaste, and so lives
  // only in this object.
  std::map<std::string, float> lastEnemyViewDistance;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    // Registers a method rather than a value, which lets a visitor reach it by this string as well
    // as by a direct call; renaming the method alone leaves the string as it was.
    d.op("resetValues", &PickupFlashbang::resetValues);
  }
  void onActivated() override;
  // Ends the blindness. It is a member that works for this instance, so the object and its saved
  // distances must still exist when the effect runs out.
  void resetValues();
};

class PickupHaste : public PickupBase {
  QUORK_COMPONENT(PickupHaste)
 public:
  float percent = 0, time = 0;
  // Room for the movement values from before the effect. They start at 0, so they mean something
  // only once they have been filled, which has to happen before Reset relies on them. Being
  // described, they travel with the object's other data.
  float previousmaxSpeed = 0, previousAccelleration = 0, previousBreakforce = 0;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("percent", &PickupHaste::percent);
    d.field("time", &PickupHaste::time);
    d.field("previousmaxSpeed", &PickupHaste::previousmaxSpeed);
    d.field("previousAccelleration", &PickupHaste::previousAccelleration);
    d.field("previousBreakforce", &PickupHaste::previousBreakforce);
    d.op("Reset", &PickupHaste::Reset);
  }
  void onActivated() override;
  // Takes no arguments, so the time and the percentage it undoes cannot be handed in; the object
  // has to outlive the haste.
  void Reset();
};

class PickupHpOnKill : public PickupBase {
  QUORK_COMPONENT(PickupHpOnKill)
 public:
  float healAmount = 0;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("healAmount", &PickupHpOnKill::healAmount);
  }
  void onActivated() override;
  // After this a kill no longer reaches the component through killConnection_, so healing on kills
  // lasts only while it stays enabled.
  void onDisable() override { killConnection_.disconnect(); }

 private:
  // Private and left out of describe, because a live link belongs to the running object and not to
  // its tuning data.
  engine::ScopedConnection killConnection_;
};

class PickupImmunePercentage : public PickupBase {
  QUORK_COMPONENT(PickupImmunePercentage)
 public:
  float percent = 0;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("percent", &PickupImmunePercentage::percent);
  }
  void onActivated() override;
  void onDisable() override { hitConnection_.disconnect(); }

 private:
  engine::ScopedConnection hitConnection_;
};

class PickupImproveStats : public PickupBase {
  QUORK_COMPONENT(PickupImproveStats)
 public:
  // Factors start at 1 and additions at 0, so one pickup can combine several changes and leave the
  // rest neutral.
  float multip_weaponCooldown = 1, add_weaponDmg = 0, add_bulletDist = 0, mult_spray = 1,
        multip_playerMovespeed = 1, multip_playerJumpheight = 1, add_maxHitPoints = 0, heal_hitpoints = 0;
  // Whole numbers, unlike the stats above, so neither amount can carry a fraction.
  int add_cash = 0, add_quorkcoins = 0;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("multip_weaponCooldown", &PickupImproveStats::multip_weaponCooldown);
    d.field("add_weaponDmg", &PickupImproveStats::add_weaponDmg);
    d.field("add_bulletDist", &PickupImproveStats::add_bulletDist);
    d.field("mult_spray", &PickupImproveStats::mult_spray);
    d.field("multip_playerMovespeed", &PickupImproveStats::multip_playerMovespeed);
    d.field("multip_playerJumpheight", &PickupImproveStats::multip_playerJumpheight);
    d.field("add_maxHitPoints", &PickupImproveStats::add_maxHitPoints);
    d.field("heal_hitpoints", &PickupImproveStats::heal_hitpoints);
    d.field("add_cash", &PickupImproveStats::add_cash);
    d.field("add_quorkcoins", &PickupImproveStats::add_quorkcoins);
  }
  void onActivated() override;
};

class PickupInstantiate : public PickupBase {
  QUORK_COMPONENT(PickupInstantiate)
 public:
  // A template reference can be empty: Pickups::onTriggerEnter2D tests get() before it
  // instantiates, and the same case exists here.
  engine::TemplateRef objectToSpawn;
  float timer = 0;
  glm::vec3 offset{0};
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("objectToSpawn", &PickupInstantiate::objectToSpawn);
    d.field("timer", &PickupInstantiate::timer);
    d.field("offset", &PickupInstantiate::offset);
  }
  void onActivated() override;
};

class PickupJetpack : public PickupBase {
  QUORK_COMPONENT(PickupJetpack)
 public:
  static constexpr float MAX_RISE = 6;
  float force = 0;
  engine::Ref<engine::ParticleSystem> jetpackParticles;
  // Not described, unlike the particles and the active flag, so the body has to be found at run
  // time and is not part of the data.
  engine::Ref<engine::Rigidbody2D> rb2d;
  bool active = false;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("force", &PickupJetpack::force);
    d.field("jetpackParticles", &PickupJetpack::jetpackParticles);
    d.field("active", &PickupJetpack::active);
  }
  void onActivated() override;
  // Gives the jetpack work on physics steps as well as at activation. The component can exist
  // before it is taken, while active still has its initial false.
  void fixedUpdate() override;
};

class PickupPayToWin : public PickupBase {
  QUORK_COMPONENT(PickupPayToWin)
 public:
  static constexpr int PRICE = 250;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
  }
  void onActivated() override;
};

class PickupRage : public PickupBase {
  QUORK_COMPONENT(PickupRage)
 public:
  float percent = 0, time = 0;
  // Starts at 1 rather than 0, so even before an earlier value is stored it holds a multiplier
  // that changes nothing.
  float previousMultiplier = 1;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("percent", &PickupRage::percent);
    d.field("time", &PickupRage::time);
    d.field("previousMultiplier", &PickupRage::previousMultiplier);
    d.op("Reset", &PickupRage::Reset);
  }
  void onActivated() override;
  void Reset();
};

class PickupShrink : public PickupBase {
  QUORK_COMPONENT(PickupShrink)
 public:
  float factor = 1;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("factor", &PickupShrink::factor);
  }
  void onActivated() override;
};

class PickupSpawnGameobject : public PickupBase {
  QUORK_COMPONENT(PickupSpawnGameobject)
 public:
  engine::TemplateRef objectToSpawn;
  glm::vec3 position{0};
  bool relativeToPlayer = false;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("objectToSpawn", &PickupSpawnGameobject::objectToSpawn);
    d.field("position", &PickupSpawnGameobject::position);
    d.field("relativeToPlayer", &PickupSpawnGameobject::relativeToPlayer);
  }
  void onActivated() override;
};

class PickupStubbi : public PickupBase {
  QUORK_COMPONENT(PickupStubbi)
 public:
  float aditionalDamage = 0, aditionalSpray = 0;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    // The registered strings follow the members letter for letter, so data keyed by these names
    // has to use the same spelling.
    d.field("aditionalDamage", &PickupStubbi::aditionalDamage);
    d.field("aditionalSpray", &PickupStubbi::aditionalSpray);
  }
  void onActivated() override;
};

class PickupTheGlitch : public PickupBase {
  QUORK_COMPONENT(PickupTheGlitch)
 public:
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
  }
  void onActivated() override;
};

class PickupTimeDialation : public PickupBase {
  QUORK_COMPONENT(PickupTimeDialation)
 public:
  static constexpr float SLOW_AFTER = 0.7f;
  static constexpr float RESET_AFTER = 11;
  // A scale of 1 is normal speed and values between 0 and 1 slow the game.
  // PickupTextEffect::update divides the scale out again, so its text keeps moving in real time
  // while this effect lasts.
  float newScale = 1;
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
    d.field("newScale", &PickupTimeDialation::newScale);
    d.op("SlowTime", &PickupTimeDialation::SlowTime);
    d.op("ResetTime", &PickupTimeDialation::ResetTime);
  }
  void onActivated() override;
  void SlowTime();
  // The object stores no earlier scale, unlike PickupRage with its previousMultiplier, so the
  // value to return to is not found among its fields.
  void ResetTime();
};
