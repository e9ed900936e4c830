#pragma once
// Keeps the list of objects that currently touch this object: the ones with hitpoints or a rigid body.
// An object leaves the list when it stops touching (with any of its colliders) or when it dies.
#include <list>
#include <vector>

#include "combat/Death.h"
#include "combat/Hitpoints.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

struct SelectedObject {
  engine::Ref<Hitpoints> hp;          // may be absent
  engine::Ref<engine::GameObject> obj;
  engine::Ref<engine::Rigidbody2D> rb2d;  // may be absent
  template <class D>
  static void describe(D& d) {
    d.field("hp", &SelectedObject::hp);
    d.field("obj", &SelectedObject::obj);
    d.field("rb2d", &SelectedObject::rb2d);
  }
};

class AreaSelector : public engine::Component {
  QUORK_COMPONENT(AreaSelector)
 public:
  bool isTrigger = false;  // only trigger contacts count; set by the first trigger contact
  std::vector<SelectedObject> colliders;

  template <class D>
  static void describe(D& d) {
    d.field("isTrigger", &AreaSelector::isTrigger);
    d.field("colliders", &AreaSelector::colliders);
  }

  void AddObject(engine::GameObject* o);
  void RemoveObject(engine::GameObject* o);
  // Drops entries whose object is gone without a death or a contact ending (removed by other means).
  void removeVanished();

  void awake() override;  // a copy of a listing area starts with an empty list
  void onCollisionEnter2D(const engine::Collision2D& collision) override;
  void onCollisionExit2D(const engine::Collision2D& collision) override;
  void onTriggerEnter2D(engine::Collider2D* other) override;
  void onTriggerExit2D(engine::Collider2D* other) override;
  void onDestroy() override;

 private:
  void OnDeath(Death* sender, const DeathEventArgs& args);
  // One death subscription per listed object; it goes with the entry.
  struct Subscription {
    engine::Ref<engine::GameObject> obj;
    engine::ScopedConnection connection;
  };
  std::list<Subscription> subscriptions_;  // connections do not survive a copy, so they never move
};
