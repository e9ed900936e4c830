#pragma once
// Releases amountToSpawn copies of a template at its position, one every timeIntervall seconds,
// the first one interval after the start. A character is released facing the player.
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
  // One copy at the spawner, turned toward the player when it is a character; the copy, or none
  // without a template.
  engine::GameObject* spawnOne();

 private:
  engine::Sequence spawning();
};
