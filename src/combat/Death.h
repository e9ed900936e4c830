#pragma once
// Ends an object: when its hitpoints reach zero, when its time to live runs out, or on Kill(). An object
// dies once; a fatal hit that arrives while it is already dying changes nothing.
#include <string>

#include "combat/Hitpoints.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderers.h"

struct DeathEventArgs {
  explicit DeathEventArgs(engine::GameObject* killer) : killer(killer) {}
  engine::Ref<engine::GameObject> killer;  // the source of the fatal hit, or the object itself
};

class Death : public engine::Component {
  QUORK_COMPONENT(Death)
 public:
  using DeathEventHandler = engine::Signal<Death*, const DeathEventArgs&>;

  engine::Ref<Hitpoints> hitpointsScript;
  float timeToLive = 0;
  std::shared_ptr<engine::AudioClip> deathSound;  // optional
  engine::Ref<engine::Collider2D> coll;
  engine::Ref<engine::Rigidbody2D> rb2d;
  engine::Ref<engine::SpriteRenderer> sprite;
  DeathEventHandler DeathEvent;

  template <class D>
  static void describe(D& d) {
    d.field("hitpointsScript", &Death::hitpointsScript);
    d.field("timeToLive", &Death::timeToLive);
    d.field("deathSound", &Death::deathSound);
    d.op("OnDeathEvent", &Death::dieByItself);
    d.op("Kill", &Death::Kill);
  }

  void awake() override;
  void onEnable() override;
  void start() override;
  void onDisable() override;

  virtual void OnDeathEvent(engine::GameObject* killer);
  virtual void OnDeathEvent() { OnDeathEvent(gameObject()); }

  void Kill() { OnDeathEvent(gameObject()); }
  void OnHit(Hitpoints* sender, const HitpointsEventArgs& args);
  bool isDead() const { return dead_; }

 private:
  void dieByItself() { OnDeathEvent(); }
  void countInStatistics();
  void subscribeToHits();
  engine::ScopedConnection hitConnection_;
  bool dead_ = false;
};
