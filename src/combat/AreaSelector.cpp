/*
 * Turns physics contacts into a list of touching objects that other components read. Collision and
 * trigger callbacks both end in AddObject and RemoveObject, and the first trigger contact shuts
 * the collision path from then on. Each entry whose object has a Death gets a subscription beside
 * it, so a death removes the entry even if no contact ends. Code that walks the list calls
 * removeVanished first, because references can go empty.
 */
#include "combat/AreaSelector.h"

#include <algorithm>

#include "engine/core/GameObject.h"

void AreaSelector::awake() {
  colliders.clear();
  subscriptions_.clear();
}

void AreaSelector::onCollisionEnter2D(const engine::Collision2D& collision) {
  if (!isTrigger) AddObject(collision.gameObject);
}

void AreaSelector::onCollisionExit2D(const engine::Collision2D& collision) {
  if (!isTrigger) RemoveObject(collision.gameObject);
}

void AreaSelector::onTriggerEnter2D(engine::Collider2D* other) {
  isTrigger = true;
  if (other) AddObject(other->gameObject());
}

void AreaSelector::onTriggerExit2D(engine::Collider2D* other) {
  if (other) RemoveObject(other->gameObject());
}

void AreaSelector::AddObject(engine::GameObject* o) {
  if (!o || o->isBeingDestroyed()) return;
  auto* hp = o->getComponent<Hitpoints>();
  auto* rb = o->getComponent<engine::Rigidbody2D>();
  // Either component is enough, so a listed entry may have no Hitpoints and readers must check.
  if (!hp && !rb) return;
  // An object with several colliders reports several contacts but is listed once.
  for (auto& entry : colliders)
    if (entry.obj.get() == o) return;
  colliders.push_back({hp, o, rb});
  if (auto* death = o->getComponent<Death>()) {
    // A connection does not survive being copied, so it is made in its final place.
    Subscription& s = subscriptions_.emplace_back();
    s.obj = o;
    s.connection = death->DeathEvent.connect([this](Death* sender, const DeathEventArgs& a) { OnDeath(sender, a); });
  }
}

void AreaSelector::RemoveObject(engine::GameObject* o) {
  if (!o) return;
  auto it = std::find_if(colliders.begin(), colliders.end(), [o](const SelectedObject& e) { return e.obj.get() == o; });
  if (it == colliders.end()) return;
  colliders.erase(it);
  auto sub = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                          [o](const Subscription& s) { return s.obj.get() == o; });
  // Objects without a Death have no subscription to find.
  if (sub != subscriptions_.end()) subscriptions_.erase(sub);  // disconnects
}

void AreaSelector::removeVanished() {
  std::erase_if(colliders, [](const SelectedObject& e) { return !e.obj; });
  std::erase_if(subscriptions_, [](const Subscription& s) { return !s.obj; });
}

void AreaSelector::OnDeath(Death* sender, const DeathEventArgs&) {
  if (!sender) return;
  // Removing the entry drops this subscription too; the signal allows that from inside the call.
  RemoveObject(sender->gameObject());
}

void AreaSelector::onDestroy() {
  subscriptions_.clear();
  colliders.clear();
}
