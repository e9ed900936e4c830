#include "enemies/EntitySpawner.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "enemies/Ai.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/ZRGameHandler.h"
#include "player/ZRCharacterController.h"

namespace {
// The player's object, if there is one.
engine::GameObject* playerObject() {
  if (ZRGameHandler* h = ZRGameHandler::instance; h && h->player) return h->player->gameObject();
  return engine::Engine::instance().findWithTag("Player");
}
}  // namespace

engine::GameObject* EntitySpawner::spawnOne() {
  engine::GameObject* original = objectToSpawn.get();
  if (!original) return nullptr;
  const glm::vec3 at = transform().position();
  // A character comes out facing the player, as a level places an enemy turned toward where the player
  // comes from; anything else comes out unrotated.
  bool faceLeft = false;
  if (original->getComponent<ZRCharacterController>())
    if (engine::GameObject* p = playerObject()) faceLeft = p->transform().position().x < at.x;
  glm::quat rot = faceLeft ? glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)) : glm::quat(1, 0, 0, 0);
  engine::GameObject* copy = engine::Engine::instance().instantiate(original, at, rot);
  if (copy && faceLeft) {
    if (auto* c = copy->getComponent<ZRCharacterController>()) c->left = true;
    if (auto* ai = copy->getComponent<Ai>()) ai->left = true;
  }
  return copy;
}

engine::Sequence EntitySpawner::spawning() {
  while (amountToSpawn > 0) {
    co_await engine::wait(timeIntervall);
    spawnOne();
    --amountToSpawn;
  }
}
