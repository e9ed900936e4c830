/*
 * Applies damage and healing and reports each hit that gets past the immunities through HitEvent.
 * ApplyDamage calls OnHitEvent for the rules and the subtraction, then adds to the player's
 * statistics. Drowning and poison are endless sequences that feed ApplyDamage, each with a running
 * flag against a second copy and an id to stop it by. Nothing here removes an object at zero
 * hitpoints; that is left to subscribers.
 */
#include "combat/Hitpoints.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/ZRGameHandler.h"
#include "stats/Statistik.h"

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr const char* kBarbedWirePrefix = "barbedwire";
constexpr float kHealParticlesLifetime = 5.0f;
}  // namespace

void Hitpoints::awake() {
  // The starting hitpoints become the cap for healing and replace any maxHitpoints set before.
  maxHitpoints = hitpoints;
  audioSource = getComponent<engine::AudioSource>();
  if (!movementComponent) movementComponent = getComponent<ZRCharacterMovement>();
  if (compareTag(kPlayerTag) && playerResistance) armor = playerResistance(*gameObject());
}

void Hitpoints::update() {
  if (!movementComponent) return;
  if (movementComponent->timeUnderWater > breathInSeconds) {
    if (!BREATHCOROUTINERUNNING) breathSequence_ = startSequence(takeBreathDamage());
  } else {
    // Surfacing stops the damage at once, and the next long dive starts a fresh sequence.
    BREATHCOROUTINERUNNING = false;
    if (breathSequence_) {
      stopSequence(breathSequence_);
      breathSequence_ = 0;
    }
  }
}

void Hitpoints::onDisable() {
  // Switching the component off alone leaves its sequences running; they end with their flags, so a
  // component switched on again can neither run a second copy nor keep one its flags no longer show.
  if (breathSequence_) stopSequence(breathSequence_);
  if (poisonSequence_) stopSequence(poisonSequence_);
  breathSequence_ = 0;
  poisonSequence_ = 0;
  BREATHCOROUTINERUNNING = false;
  POISONCOROUTINERUNNING = false;
}

bool Hitpoints::isBarbedWire(const engine::GameObject* source) {
  return source && source->name().starts_with(kBarbedWirePrefix);
}

void Hitpoints::OnHitEvent(float amount, engine::GameObject* damageSource) {
  if (invincible) return;
  // Tested before nextHitImmune, so an ignored wire hit does not use up the one-hit protection.
  if (barbedWireImmune && isBarbedWire(damageSource)) return;
  if (nextHitImmune) {
    // The protection absorbs one hit, but subscribers are still told, with the hitpoints
    // unchanged.
    nextHitImmune = false;
  } else {
    // Each point of armour takes off 2 percent: with armour 10, a hit of 5 becomes 5 * 80 * 0.01 =
    // 4. At 50 nothing is left of the hit.
    if (compareTag(kPlayerTag)) amount = amount * (100.0f - 2.0f * armor) * 0.01f;
    hitpoints -= amount;
    if (engine::AudioSource* a = audioSource.get(); a && hitSound) a->playOneShot(hitSound, 1);
  }
  // Kept last because a handler may remove this object.
  if (HitEvent.subscriberCount() > 0) HitEvent.emit(this, HitpointsEventArgs(hitpoints, damageSource));
}

void Hitpoints::OnHealEvent(float amount, engine::GameObject* healSource) {
  // With 8 of 10 hitpoints, a heal of 5 ends at 10.
  hitpoints = std::min(hitpoints + amount, maxHitpoints);
  if (engine::GameObject* effect = healParticles.get()) {
    auto& eng = engine::Engine::instance();
    engine::GameObject* copy = eng.instantiate(effect, transform().position(), glm::quat(1, 0, 0, 0));
    if (copy) eng.destroy(copy, kHealParticlesLifetime);
  }
}

void Hitpoints::ApplyDamage(float amount, engine::GameObject* damageSource) {
  // The handler may remove this object (a death subscriber); keep what the statistics need first.
  const bool isPlayer = compareTag(kPlayerTag);
  OnHitEvent(amount, damageSource);
  if (isPlayer && ZRGameHandler::instance && ZRGameHandler::instance->statistikObject) {
    Statistik& stats = *ZRGameHandler::instance->statistikObject;
    stats.DamageTaken(stats.DamageTaken() + amount);
  }
}

void Hitpoints::ApplyHeal(float amount, engine::GameObject* healSource) { OnHealEvent(amount, healSource); }

void Hitpoints::applyPoison(float poisonDamage, float intervall) {
  // Poison neither stacks nor refreshes; a new dose is ignored while one is running.
  if (POISONCOROUTINERUNNING) return;
  poisonSequence_ = startSequence(takePoisonDamage(poisonDamage, intervall));
}

engine::Sequence Hitpoints::takeBreathDamage() {
  BREATHCOROUTINERUNNING = true;
  for (;;) {
    // The first point is lost as soon as the sequence runs, then one more each second, with the
    // object itself as the source.
    ApplyDamage(1, gameObject());
    co_await engine::wait(1.0f);
  }
}

engine::Sequence Hitpoints::takePoisonDamage(float poisonDamage, float intervall) {
  POISONCOROUTINERUNNING = true;
  // The poison has no end of its own; it runs until onDisable stops it or the object goes.
  for (;;) {
    ApplyDamage(poisonDamage, gameObject());
    co_await engine::wait(intervall);
  }
}
