#pragma once
// The arena's helicopter: the arena queues enemies in it, its flight animation calls releaseEnemies()
// over the arena and deactivateHeli() at the end. The queued enemies drop out one after another, spread
// over maxSpawnTime seconds.
#include <vector>

#include "engine/core/Component.h"

class Arena;

class ArenaHelicopter : public engine::Component {
  QUORK_COMPONENT(ArenaHelicopter)
 public:
  float maxSpawnTime = 2;
  std::vector<engine::TemplateRef> mobQueue;  // waiting to be released, oldest first
  engine::Ref<Arena> arena;                   // the arena that queued them

  template <class D>
  static void describe(D& d) {
    d.field("maxSpawnTime", &ArenaHelicopter::maxSpawnTime);
    d.op("releaseEnemies", &ArenaHelicopter::releaseEnemies);
    d.op("deactivateHeli", &ArenaHelicopter::deactivateHeli);
  }

  void awake() override;
  void start() override;

  // Shows the helicopter and starts its flight from the beginning.
  void activateHeli();
  void addToQueue(const engine::TemplateRef& mob, Arena* arena);
  void releaseEnemies();
  void deactivateHeli();
  // Enemies released so far (for the run's display of where enemies came from).
  int released() const { return released_; }

 private:
  engine::Sequence enemiesRelease();
  bool releasing_ = false;
  bool hideWhenDone_ = false;
  int released_ = 0;
};
