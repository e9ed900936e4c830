#include "enemies/AiMoveToEnemy.h"

#include <cmath>

void AiMoveToEnemy::awake() {
  findEnemyScript = getComponent<AiFindEnemy>();
  ai = getComponent<Ai>();
}

void AiMoveToEnemy::UpdateAi() {
  AiFindEnemy* finder = findEnemyScript.get();
  Ai* host = ai.get();
  if (!finder || !host || !finder->target || host->isShooting) return;
  ZRNpcController* controller = host->controller.get();
  if (!controller) return;
  float dx = finder->target->transform().position().x - transform().position().x;
  if (dx > 0 && host->left)
    controller->move(1);
  else if (dx < 0 && !host->left)
    controller->move(-1);
  if (std::fabs(dx) > float(minApproachDistance)) {
    if (dx < 0 && !host->collidesLeft)
      controller->move(-1);
    else if (dx > 0 && !host->collidesRight)
      controller->move(1);
  }
}
