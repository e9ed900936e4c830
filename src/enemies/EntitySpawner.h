#pragma once
// Releases amountToSpawn copies of a template at its position, one every timeIntervall seconds,
// the first one interval after the start.
#include "engine/core/Component.h"

class EntitySpawner : public engine::Component {
  QUORK_COMPONENT(EntitySpawner)
 public:
  engine::TemplateRef objectToSpawn;
  float timeIntervall = 0;
  int amountToSpawn = 0;

  template <class D>
  static void describe(D& d) {
    d.field("objectToSpawn", &EntitySpawner::objectToSpawn);
    d.field("timeIntervall", &EntitySpawner::timeIntervall);
    d.field("amountToSpawn", &EntitySpawner::amountToSpawn);
  }

  void start() override { startSequence(spawning()); }

 private:
  engine::Sequence spawning();
};
