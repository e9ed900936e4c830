#pragma once
// Components that detach or remove objects at a given moment: on death, before the first frame, or
// after a time.
#include <vector>

#include "combat/Death.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

class UnparentOnDeath : public engine::Component {
  QUORK_COMPONENT(UnparentOnDeath)
 public:
  struct UnparentInfo {
    engine::Ref<engine::GameObject> objectToUnparent;  // a child that outlives its carrier
    float timeTillDestroy = 0;                         // seconds; 0 keeps it
    template <class D>
    static void describe(D& d) {
      d.field("objectToUnparent", &UnparentInfo::objectToUnparent);
      d.field("timeTillDestroy", &UnparentInfo::timeTillDestroy);
    }
  };
  engine::Ref<Death> death;
  std::vector<UnparentInfo> objectsToUnparent;

  template <class D>
  static void describe(D& d) {
    d.field("death", &UnparentOnDeath::death);
    d.field("objectsToUnparent", &UnparentOnDeath::objectsToUnparent);
  }

  void onEnable() override;
  void onDisable() override;
  void OnDeath(Death* sender, const DeathEventArgs& args);

 private:
  engine::ScopedConnection deathConnection_;
};

class UnparentOnStart : public engine::Component {
  QUORK_COMPONENT(UnparentOnStart)
 public:
  void start() override;
};

class DestroyObjectAfter : public engine::Component {
  QUORK_COMPONENT(DestroyObjectAfter)
 public:
  float time = 0;
  std::vector<engine::Ref<engine::GameObject>> objects;

  template <class D>
  static void describe(D& d) {
    d.field("time", &DestroyObjectAfter::time);
    d.field("objects", &DestroyObjectAfter::objects);
    d.op("DestroyObjects", &DestroyObjectAfter::destroyObjects);
  }

  // The removal is a delayed call of this component, so it ends with its object.
  void start() override;
  void destroyObjects();
};

class DestroyOnSpawn : public engine::Component {
  QUORK_COMPONENT(DestroyOnSpawn)
 public:
  void start() override;
};
