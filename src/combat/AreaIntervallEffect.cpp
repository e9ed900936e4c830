#include "combat/AreaIntervallEffect.h"

#include <vector>

#include "engine/core/Time.h"

void AreaIntervallEffect::start() {
  if (!selector) selector = getComponent<AreaSelector>();
}

void AreaIntervallEffect::update() {
  AreaSelector* s = selector.get();
  if (!s) return;
  s->removeVanished();
  if (s->colliders.empty()) return;
  float now = engine::Time::time();
  if (now < last + intervall) return;
  last = now;
  // A hit may kill an entry, which takes it off the list while we go through it.
  std::vector<SelectedObject> listed = s->colliders;
  for (const SelectedObject& entry : listed) {
    if (!entry.obj) continue;
    ApplyEffect(entry);
    if (!selector) return;  // the area itself went with that hit
  }
}

void DamageArea::ApplyEffect(const SelectedObject& entry) {
  if (Hitpoints* hp = entry.hp.get()) hp->ApplyDamage(damage, gameObject());
}

void HealArea::ApplyEffect(const SelectedObject& entry) {
  if (Hitpoints* hp = entry.hp.get()) hp->OnHealEvent(healAmount, gameObject());
}
