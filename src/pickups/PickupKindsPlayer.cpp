/*
 * Carries out the power-ups that act on the player, the enemies, the save data or the passage of
 * time. onActivated makes the change when the pickup is taken, and many kinds need nothing more.
 * Others subscribe to an event for hits or kills, or schedule a later method by name through
 * invoke to undo a timed effect. The player, its health and its movement are reached through
 * ZRGameHandler::instance, and each can be null, so effects are skipped where their target is
 * absent.
 */
#include "pickups/PickupKindsPlayer.h"

#include <algorithm>

#include "combat/Bullet.h"
#include "combat/Hitpoints.h"
#include "combat/Weapon.h"
#include "enemies/AIStanding.h"
#include "enemies/AiFindEnemy.h"
#include "enemies/AiShootAtEnemy.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "player/ZRCharacterMovement.h"
#include "player/ZRPlayerController.h"
#include "stats/Statistik.h"

using engine::Engine;
using engine::GameObject;

namespace {
constexpr const char* kEnemyTag = "Enemy";

ZRPlayerController* player() { return ZRGameHandler::instance ? ZRGameHandler::instance->player.get() : nullptr; }
Hitpoints* playerHP() { return ZRGameHandler::instance ? ZRGameHandler::instance->playerHP.get() : nullptr; }
ZRCharacterMovement* playerMovement() {
  return ZRGameHandler::instance ? ZRGameHandler::instance->playerMovementComponent.get() : nullptr;
}
// Takes a percentage: 25 succeeds when the random value lies above 0.75, and 0 can't succeed with
// values up to 1.
bool percentChance(float percent) { return engine::Random::value() > 1 - percent / 100; }

// The player's two weapons, where present.
template <class F>
void forPlayerWeapons(F f) {
  ZRPlayerController* p = player();
  if (!p) return;
  for (Weapon* w : {p->getPrimaryWeapon(), p->getSecondaryWeapon()})
    if (w) f(*w);
}
}  // namespace

void PickupAmmoRefill::onActivated() {
  ZRPlayerController* p = player();
  // Only the primary weapon is refilled, and only if it fires bullets; otherwise the pickup has no
  // effect.
  auto* w = p ? dynamic_cast<WeaponBullet*>(p->getPrimaryWeapon()) : nullptr;
  if (!w) return;
  if (w->identifier == "cbow") {
    w->Ammo(w->Ammo() + cbowAmount);
  } else if (w->identifier == "flamethrower") {
    w->Ammo(w->Ammo() + flameThrowerAmount);
  } else if (w->identifier == "quorkblaster") {
    // This weapon pays out cash instead of ammunition, so the text is replaced to match.
    description = "You gain 350$!";
    SaveKeys::addCash(QUORKBLASTER_CASH);
  } else {
    w->Ammo(w->Ammo() + amount);
  }
}

void PickupBarbedWireImmune::onActivated() {
  if (Hitpoints* hp = playerHP()) hp->barbedWireImmune = true;
}

void PickupCactusVest::onActivated() {
  // The callback captures this, so it must not run after the component is gone; hitConnection_
  // holds the subscription.
  if (Hitpoints* hp = playerHP())
    hitConnection_ = hp->HitEvent.connect([this](Hitpoints* h, const HitpointsEventArgs& a) { onPlayerHit(h, a); });
}

void PickupCactusVest::onPlayerHit(Hitpoints* hp, const HitpointsEventArgs& args) {
  GameObject* source = args.source.get();
  // An enemy's weapons hit through their bullets; the thorns find the enemy that fired.
  if (source && !source->compareTag(kEnemyTag))
    if (auto* b = source->getComponent<Bullet>()) source = b->shooter.get();
  // Checked again because the source may have been swapped for the shooter. Damage that doesn't
  // lead back to an enemy, or whose shooter no longer exists, is not returned.
  if (!source || !source->compareTag(kEnemyTag)) return;
  if (auto* enemyHp = source->getComponent<Hitpoints>()) enemyHp->ApplyDamage(THORN_DAMAGE, hp->gameObject());
}

void PickupChangeEnemyStats::onActivated() {
  // Reaches only the enemies present now; those spawned later keep their own values. A cooldown
  // factor below 1 makes enemies shoot more often.
  for (GameObject* e : Engine::instance().findGameObjectsWithTag(kEnemyTag)) {
    if (auto* f = e->getComponent<AiFindEnemy>()) f->targetRadius += add_viewDistance;
    if (auto* s = e->getComponent<AiShootAtEnemy>()) s->shootCooldown *= mult_shootCooldown;
    if (auto* m = e->getComponent<ZRCharacterMovement>()) m->MaxSpeed(m->MaxSpeed() * mult_maxSpeed);
    if (auto* st = e->getComponent<AIStanding>()) {
      st->maxDistanceToPlayer += add_viewDistance;
      st->rayCastCheckIntervall *= mult_shootCooldown;
    }
    // Scales the current hitpoints and leaves the maximum as it is.
    if (auto* hp = e->getComponent<Hitpoints>()) hp->hitpoints *= mult_hitpoints;
  }
}

void PickupChest::onActivated() { SaveKeys::addChest(1); }

void PickupFinBoots::onActivated() {
  if (Hitpoints* hp = playerHP()) hp->breathInSeconds = BREATH;
}

void PickupFlashbang::onActivated() {
  // Drops the values of an earlier use so that resetValues restores only what is saved below.
  lastEnemyViewDistance.clear();
  for (GameObject* e : Engine::instance().findGameObjectsWithTag(kEnemyTag)) {
    if (auto* f = e->getComponent<AiFindEnemy>()) {
      // The range is saved under the enemy's name before being set to 0, and resetValues looks it
      // up by that same name.
      lastEnemyViewDistance[e->name()] = f->targetRadius;
      f->targetRadius = 0;
    } else if (auto* st = e->getComponent<AIStanding>()) {
      lastEnemyViewDistance[e->name()] = st->maxDistanceToPlayer;
      st->maxDistanceToPlayer = 0;
    }
  }
  // The string must match the method's name, or the enemies would not get their sight back.
  invoke("resetValues", BLIND_TIME);
}

void PickupFlashbang::resetValues() {
  for (GameObject* e : Engine::instance().findGameObjectsWithTag(kEnemyTag)) {
    auto it = lastEnemyViewDistance.find(e->name());
    // An enemy without an entry, such as one spawned during the blindness, keeps its range.
    if (it == lastEnemyViewDistance.end()) continue;
    // Tests the two components in the same order as onActivated, so the number goes back to the
    // field it came from.
    if (auto* f = e->getComponent<AiFindEnemy>()) f->targetRadius = it->second;
    else if (auto* st = e->getComponent<AIStanding>()) st->maxDistanceToPlayer = it->second;
  }
}

void PickupHaste::onActivated() {
  ZRCharacterMovement* m = playerMovement();
  if (!m) return;
  // The old values must be stored before the setters below change them, since Reset writes back
  // these numbers instead of dividing by the factor.
  previousmaxSpeed = m->maxSpeed;
  previousAccelleration = m->acceleration;
  previousBreakforce = m->breakForce;
  // A percent of 50 gives a factor of 1.5 for top speed, acceleration and braking alike, so the
  // faster player still handles the same way.
  float f = 1 + percent / 100;
  m->MaxSpeed(m->maxSpeed * f);
  m->Acceleration(m->acceleration * f);
  m->BreakForce(m->breakForce * f);
  invoke("Reset", time);
}

void PickupHaste::Reset() {
  if (ZRCharacterMovement* m = playerMovement()) {
    m->MaxSpeed(previousmaxSpeed);
    m->Acceleration(previousAccelleration);
    m->BreakForce(previousBreakforce);
  }
  Remove();
}

void PickupHpOnKill::onActivated() {
  ZRGameHandler* gh = ZRGameHandler::instance;
  if (!gh || !gh->statistikObject) return;
  killConnection_ = gh->statistikObject->EnemieKilledEvent.connect([this](Statistik*) {
    // Health is looked up at each kill instead of being captured, as the player may be gone by
    // then.
    if (Hitpoints* hp = playerHP()) hp->ApplyHeal(healAmount, nullptr);
  });
}

void PickupImmunePercentage::onActivated() {
  if (Hitpoints* hp = playerHP())
    hitConnection_ = hp->HitEvent.connect([this](Hitpoints* h, const HitpointsEventArgs&) {
      // Rolled anew on each hit; a success arms the immunity flag on the player's health.
      if (percentChance(percent)) h->nextHitImmune = true;
    });
}

void PickupImproveStats::onActivated() {
  forPlayerWeapons([&](Weapon& w) {
    w.cooldown *= multip_weaponCooldown;
    // Range and spray exist only on bullet weapons, while the cooldown applies to both kinds.
    if (auto* b = dynamic_cast<WeaponBullet*>(&w)) {
      b->maxDistance += add_bulletDist;
      b->sprayValue *= mult_spray;
    }
  });
  if (ZRGameHandler::instance) ZRGameHandler::instance->PLAYERDAMAGE_MODIFIER += add_weaponDmg;
  if (ZRCharacterMovement* m = playerMovement()) {
    m->Acceleration(m->acceleration * multip_playerMovespeed);
    m->AirMovementFactor(m->airMovementFactor * multip_playerMovespeed);
    m->BreakForce(m->breakForce * multip_playerMovespeed);
    m->MaxSpeed(m->maxSpeed * multip_playerMovespeed);
    m->JumpStrength(m->jumpStrength * multip_playerJumpheight);
  }
  Hitpoints* hp = playerHP();
  if (hp && add_maxHitPoints != 0) {
    // A negative amount can't push the maximum below 1: 3 with -5 gives 1, not -2.
    hp->maxHitpoints = std::max(1.0f, hp->maxHitpoints + add_maxHitPoints);
    // Current hitpoints rise along with the maximum, so 80 of 100 with +20 becomes 100 of 120. A
    // negative amount takes nothing from them here.
    hp->hitpoints += std::max(0.0f, add_maxHitPoints);
    ZRCharacterMovement::refreshHealthDisplay();
  }
  if (hp && heal_hitpoints != 0) hp->ApplyHeal(heal_hitpoints, gameObject());
  if (add_cash != 0) SaveKeys::addCash(add_cash);
  if (add_quorkcoins != 0) SaveKeys::addQuorkCoins(add_quorkcoins);
}

void PickupInstantiate::onActivated() {
  ZRPlayerController* p = player();
  GameObject* original = objectToSpawn.get();
  // The copy is attached to the player's first child, so there has to be one.
  if (!p || !original || p->gameObject()->childCount() == 0) return;
  GameObject* copy = Engine::instance().instantiate(original, p->gameObject()->child(0));
  if (!copy) return;
  // A timer of zero or less keeps the copy for good.
  if (timer > 0) Engine::instance().destroy(copy, timer);
  copy->transform().setLocalPosition(offset);
}

void PickupJetpack::onActivated() {
  ZRPlayerController* p = player();
  rb2d = p ? p->getComponent<engine::Rigidbody2D>() : nullptr;
  // Detached with its world placement kept; from then on fixedUpdate moves the emitter to the
  // player whenever it fires.
  if (jetpackParticles) jetpackParticles->gameObject()->setParent(nullptr, true);
  active = true;
}

void PickupJetpack::fixedUpdate() {
  ZRPlayerController* p = player();
  if (!active || !rb2d || !p || !p->wantsJump()) return;
  glm::vec2 pos = rb2d->position();
  if (jetpackParticles) {
    jetpackParticles->transform().setPosition({pos.x, pos.y, 0});
    jetpackParticles->emit(1);
  }
  glm::vec2 v = rb2d->velocity();
  // Thrust is scaled by the physics step, so a force of 30 at 0.02 seconds adds 0.6. The clamp
  // works both ways: holding jump also cuts a fast fall to MAX_RISE.
  float vy = std::clamp(v.y + force * engine::Time::fixedDeltaTime(), -MAX_RISE, MAX_RISE);
  rb2d->setVelocity({v.x, vy});
}

void PickupPayToWin::onActivated() {
  // Having exactly PRICE is enough. With less, nothing is charged and nothing is gained.
  if (SaveKeys::getCash() < PRICE) return;
  SaveKeys::addCash(-PRICE);
  if (ZRGameHandler::instance) ZRGameHandler::instance->PLAYERDAMAGE_MODIFIER += 0.5f;
  if (ZRCharacterMovement* m = playerMovement()) {
    m->Acceleration(m->acceleration + 0.2f);
    m->MaxSpeed(m->maxSpeed + 0.2f);
    m->JumpStrength(m->jumpStrength + 0.2f);
  }
}

void PickupRage::onActivated() {
  ZRGameHandler* gh = ZRGameHandler::instance;
  if (!gh) return;
  // Saved before being replaced so that Reset can restore it. A percent of 50 sets the multiplier
  // to 1.5, whatever it was before.
  previousMultiplier = gh->PLAYERDAMAGE_MULTIPLIER;
  gh->PLAYERDAMAGE_MULTIPLIER = 1 + percent / 100;
  invoke("Reset", time);
}

void PickupRage::Reset() {
  if (ZRGameHandler::instance) ZRGameHandler::instance->PLAYERDAMAGE_MULTIPLIER = previousMultiplier;
  Remove();
}

void PickupShrink::onActivated() {
  // Multiplies the present scale, so two pickups of 0.5 leave the player at a quarter size.
  if (ZRPlayerController* p = player()) p->transform().setLocalScale(p->transform().localScale() * factor);
}

void PickupSpawnGameobject::onActivated() {
  GameObject* original = objectToSpawn.get();
  if (!original) return;
  // Placed where it belongs at once: what it holds may note its place as it is created.
  glm::vec3 at = position;
  ZRPlayerController* p = player();
  // Without a player the position is used as a world position, even when it is meant to be
  // relative.
  if (relativeToPlayer && p) at += p->transform().position();
  Engine::instance().instantiate(original, at, glm::quat(1, 0, 0, 0));
}

void PickupStubbi::onActivated() {
  if (ZRGameHandler::instance) ZRGameHandler::instance->PLAYERDAMAGE_MODIFIER += aditionalDamage;
  forPlayerWeapons([&](Weapon& w) {
    // Adds a fixed amount of spray, whereas PickupImproveStats multiplies it, so the order in
    // which the two are taken affects the result.
    if (auto* b = dynamic_cast<WeaponBullet*>(&w)) b->sprayValue += aditionalSpray;
  });
}

void PickupTheGlitch::onActivated() {
  ZRPlayerController* p = player();
  if (!p) return;
  // A y scale of -1 turns the player upside down about its own origin. The scale is assigned, so
  // an earlier change of size is replaced.
  p->transform().setLocalScale({1, -1, 1});
  p->transform().setPosition(p->transform().position() + glm::vec3(0, 1, 0));
}

void PickupTimeDialation::onActivated() {
  // Both delays count from the moment of pickup, so the slow phase lasts RESET_AFTER minus
  // SLOW_AFTER.
  invoke("SlowTime", SLOW_AFTER);
  invoke("ResetTime", RESET_AFTER);
}

void PickupTimeDialation::SlowTime() { engine::Time::setTimeScale(newScale); }
// Returns to normal speed, not to whatever scale was set before.
void PickupTimeDialation::ResetTime() { engine::Time::setTimeScale(1); }
