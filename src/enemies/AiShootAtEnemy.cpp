#include "enemies/AiShootAtEnemy.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"

void AiShootAtEnemy::awake() {
  findEnemyScript = getComponent<AiFindEnemy>();
  ai = getComponent<Ai>();
}

void AiShootAtEnemy::UpdateAi() {
  AiFindEnemy* finder = findEnemyScript.get();
  Ai* host = ai.get();
  if (!finder || !finder->target) return;
  glm::vec3 p = transform().position();
  if (shoot360) {
    glm::vec3 t = finder->target->transform().position();
    shootDirection = {t.x - p.x, t.y - p.y};
  } else {
    shootDirection = (host && host->left) ? glm::vec2(-1, 0) : glm::vec2(1, 0);
  }
  if (isShooting) return;
  engine::RaycastHit2D hit = engine::Physics2D::raycast({p.x, p.y + relativeEyePosition}, shootDirection,
                                                        finder->targetRadius, finder->targetRayCastLayers);
  ZRNpcController* controller = host ? host->controller.get() : nullptr;
  if (!hit) {
    if (controller) controller->DontShoot();
    return;
  }
  float now = engine::Time::time();
  if (now >= lastShot + notShootDuration && hit.collider->compareTag("Player")) {
    isShooting = true;
    if (host) host->isShooting = true;
    if (engine::GameObject* mark = exclamationMark.get())
      engine::Engine::instance().instantiate(mark, p + glm::vec3(0, 1.5f, 0), glm::quat(1, 0, 0, 0));
    invoke("StartShooting", exclamationCooldown);
  }
}

void AiShootAtEnemy::StartShooting() { startSequence(burst()); }

engine::Sequence AiShootAtEnemy::burst() {
  float start = engine::Time::time();
  while (engine::Time::time() < start + shootDuration) {
    if (Ai* host = ai.get())
      if (ZRNpcController* controller = host->controller.get()) controller->Shoot();
    co_await engine::wait(shootCooldown);
  }
  StopShooting();
}

void AiShootAtEnemy::StopShooting() {
  lastShot = engine::Time::time();
  Ai* host = ai.get();
  if (host)
    if (ZRNpcController* controller = host->controller.get()) controller->DontShoot();
  if (host) host->isShooting = false;
  isShooting = false;
}
