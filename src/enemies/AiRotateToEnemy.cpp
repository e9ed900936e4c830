#include "enemies/AiRotateToEnemy.h"

#include <cmath>

#include "engine/core/Transform.h"

void AiRotateToEnemy::UpdateAi() {
  AiFindEnemy* finder = findEnemyScript.get();
  if (!finder || !finder->target) return;
  glm::vec3 d = finder->target->transform().position() - transform().position();
  float degrees = std::atan2(d.y, d.x) * 180.0f / 3.1415927f;
  transform().setEulerAngles({0, 0, degrees});
}
