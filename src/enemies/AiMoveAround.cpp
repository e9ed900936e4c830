#include "enemies/AiMoveAround.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"

void AiMoveAround::awake() { ai = getComponent<Ai>(); }

int AiMoveAround::actionForDraw(int r) {
  if (r == 1) return ACTION_MOVE_LEFT;
  if (r == 2) return ACTION_MOVE_RIGHT;
  return ACTION_IDLE;
}

void AiMoveAround::nextAction() {
  if (currentAction != ACTION_IDLE && allowIdle) {
    currentAction = ACTION_IDLE;
  } else {
    // Four outcomes, 0 to 3; without idling a standing draw is drawn again.
    do {
      currentAction = actionForDraw(engine::Random::range(0, 4));
    } while (!allowIdle && currentAction == ACTION_IDLE);
  }
  lastAction = engine::Time::time();
  timeTilNextAction = 1;
}

void AiMoveAround::UpdateAi() {
  Ai* host = ai.get();
  if (!host || host->blockRandomMovement || host->isShooting) return;
  if (engine::Time::time() >= lastAction + timeTilNextAction) nextAction();
  host->collisionCheck();
  ZRNpcController* controller = host->controller.get();
  if (!controller) return;
  if (currentAction == ACTION_MOVE_LEFT) {
    cliffCheck();
    if (!cliffLeft) controller->move(-1);
  } else if (currentAction == ACTION_MOVE_RIGHT) {
    cliffCheck();
    if (!cliffRight) controller->move(1);
  } else {
    controller->move(0);
    return;
  }
  if (host->collidesLeft || host->collidesRight) controller->Jump();
}

void AiMoveAround::cliffCheck() {
  if (++cliffCheckCounter < CLIFF_CHECK_STEPS) return;
  cliffCheckCounter = 0;
  glm::vec3 p = transform().position();
  engine::LayerMask ground = ai ? ai->CollisionLayer : engine::LayerMask{};
  // Characters stand on their origin: the rays start a little above it so the ground under the feet
  // is not touched from inside.
  float y = p.y + PROBE_LIFT, length = maxJumpDownHeight + PROBE_LIFT;
  cliffLeft = !engine::Physics2D::raycast({p.x - 0.5f, y}, {0, -1}, length, ground);
  cliffRight = !engine::Physics2D::raycast({p.x + 0.5f, y}, {0, -1}, length, ground);
}
