/*
 * Detaches listed objects when their carrier dies, and removes objects at start or after a delay.
 * The death handler stays connected only between onEnable and onDisable, and a Death set
 * beforehand wins over the one on the same object.
 */
#include "combat/DeathEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

void UnparentOnDeath::onEnable() {
  if (!death) death = getComponent<Death>();
  if (Death* d = death.get())
    deathConnection_ = d->DeathEvent.connect([this](Death* sender, const DeathEventArgs& a) { OnDeath(sender, a); });
}

void UnparentOnDeath::onDisable() { deathConnection_.disconnect(); }

void UnparentOnDeath::OnDeath(Death*, const DeathEventArgs&) {
  auto& eng = engine::Engine::instance();
  for (const UnparentInfo& info : objectsToUnparent) {
    engine::GameObject* o = info.objectToUnparent.get();
    // An entry whose object is already gone is skipped, so the remaining entries are still
    // handled.
    if (!o) continue;
    o->setParent(nullptr, true);  // it stays where it is
    if (auto* ps = o->getComponent<engine::ParticleSystem>()) ps->stopEmitting();
    if (info.timeTillDestroy > 0) eng.destroy(o, info.timeTillDestroy);
  }
}

void UnparentOnStart::start() { gameObject()->setParent(nullptr, true); }

// The call goes by the name registered in describe, so this string and that entry must change
// together.
void DestroyObjectAfter::start() { invoke("DestroyObjects", time); }

void DestroyObjectAfter::destroyObjects() {
  auto& eng = engine::Engine::instance();
  for (const auto& ref : objects)
    if (engine::GameObject* o = ref.get()) eng.destroy(o);
}

void DestroyOnSpawn::start() { engine::Engine::instance().destroyImmediate(gameObject()); }
