#include "enemies/EntitySpawner.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

engine::Sequence EntitySpawner::spawning() {
  while (amountToSpawn > 0) {
    co_await engine::wait(timeIntervall);
    if (engine::GameObject* original = objectToSpawn.get())
      engine::Engine::instance().instantiate(original, transform().position(), glm::quat(1, 0, 0, 0));
    --amountToSpawn;
  }
}
