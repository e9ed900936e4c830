#include "enemies/AiKnifeman.h"

#include <cmath>

#include "enemies/Ai.h"
#include "enemies/AiFindEnemy.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

void AiKnifeman::awake() { findEnemyScript = getComponent<AiFindEnemy>(); }

void AiKnifeman::UpdateAi() {
  Ai* host = getComponent<Ai>();
  ZRNpcController* controller = host ? host->controller.get() : nullptr;
  if (!controller) return;
  if (state == State::RUNNING) {
    controller->move(float(otherDirection));
    return;
  }
  AiFindEnemy* finder = findEnemyScript.get();
  if (!finder || !finder->target) return;
  if (first) {
    if (engine::GameObject* mark = exclamationMark.get())
      engine::Engine::instance().instantiate(mark, transform().position() + glm::vec3(0, 1.5f, 0), glm::quat(1, 0, 0, 0));
    stopAllSequences();
    first = false;
  }
  float dx = finder->target->transform().position().x - transform().position().x;
  if (gapTo(*finder->target) > STAB_REACH) {
    if (dx < 0 && !host->collidesLeft)
      controller->move(-1);
    else if (dx > 0 && !host->collidesRight)
      controller->move(1);
    return;
  }
  // A stab asked for while the knife is still being drawn would be lost, and the run-away after it
  // would leave the player unhurt: within reach, the knife man waits until the knife is in hand.
  if (controller->isChangingWeapon) return;
  otherDirection = dx < 0 ? 1 : -1;
  controller->Shoot();
  startSequence(runAway());
  state = State::RUNNING;
  first = true;
  finder->target = nullptr;
}

float AiKnifeman::gapTo(engine::GameObject& target) const {
  // Two bodies stand no closer than their half widths allow; the reach is what lies between them.
  float dx = std::fabs(target.transform().position().x - transform().position().x);
  const Ai* host = getComponent<Ai>();
  const engine::BoxCollider2D* own = host ? host->coll.get() : nullptr;
  const engine::Collider2D* other = target.getComponent<engine::Collider2D>();
  if (own) dx -= (own->bounds().max.x - own->bounds().min.x) / 2;
  if (other) dx -= (other->bounds().max.x - other->bounds().min.x) / 2;
  return dx;
}

engine::Sequence AiKnifeman::runAway() {
  double start = engine::Time::timeAsDouble();
  for (;;) {
    if (engine::Time::timeAsDouble() >= start + runAwayDuration) {
      state = State::ATTACKING;
      co_return;
    }
    co_await engine::nextFrame();
  }
}
