#include "enemies/AiFindEnemy.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "enemies/AiKnifeman.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "game/ZRGameHandler.h"

using engine::Physics2D;

namespace {
glm::vec2 pos2(const engine::GameObject* o) {
  glm::vec3 p = o->transform().position();
  return {p.x, p.y};
}
}  // namespace

void AiFindEnemy::awake() {
  ai = getComponent<Ai>();
  hp = getComponent<Hitpoints>();
  knifeMan = getComponent<AiKnifeman>();
}

void AiFindEnemy::onEnable() {
  if (Hitpoints* h = hp.get())
    hitConnection_ = h->HitEvent.connect([this](Hitpoints* s, const HitpointsEventArgs& a) { Hp_HitEvent(s, a); });
}

void AiFindEnemy::onDisable() { hitConnection_.disconnect(); }

void AiFindEnemy::UpdateAi() {
  AiKnifeman* knife = knifeMan.get();
  if (knife && knife->state == AiKnifeman::State::RUNNING) return;
  float now = engine::Time::time();
  if (now < lastCheck + checkCoolDown) return;
  Ai* host = ai.get();
  glm::vec2 position = pos2(gameObject());
  glm::vec2 eye = position + glm::vec2(0, EYE_HEIGHT);
  if (!target) {
    if (host) host->blockRandomMovement = false;
    static std::vector<engine::Collider2D*> candidates;  // kept: the search runs every few frames
    Physics2D::overlapCircleAll(position, targetRadius, targetRayCastLayers, candidates);
    for (engine::Collider2D* candidate : candidates) {
      if (!candidate || !candidate->compareTag("Player")) continue;
      glm::vec2 direction;
      if (fov180)
        direction = pos2(candidate->gameObject()) - position;
      else
        direction = (host && host->left) ? glm::vec2(-1, 0) : glm::vec2(1, 0);
      engine::RaycastHit2D hit = Physics2D::raycast(eye, direction, targetRadius, targetRayCastLayers);
      if (hit && hit.gameObject() == candidate->gameObject()) {
        target = candidate->gameObject();
        break;
      }
    }
  } else {
    if (host) host->blockRandomMovement = true;
    glm::vec2 targetPosition = pos2(target.get());
    engine::RaycastHit2D hit =
        Physics2D::raycast(eye, targetPosition - position, targetRadius + KEEP_RAY_EXTRA, targetRayCastLayers);
    if (hit && hit.collider->compareTag("Player")) {
      lastCheck = now;
      return;
    }
    if (hit) {
      if (std::fabs(position.y - targetPosition.y) > KEEP_HEIGHT_BEHIND_COVER) target = nullptr;
    } else if (glm::distance(position, targetPosition) > targetRadius + KEEP_DISTANCE_EXTRA) {
      target = nullptr;
    }
  }
  lastCheck = now;
}

void AiFindEnemy::Hp_HitEvent(Hitpoints*, const HitpointsEventArgs& args) {
  ZRGameHandler* handler = ZRGameHandler::instance;
  if (!handler || !handler->player) return;
  engine::GameObject* source = args.source.get();
  if (!source || source->layer() != engine::Engine::instance().layerFromName("BulletPlayer")) return;
  target = handler->player->gameObject();
  if (AiKnifeman* knife = knifeMan.get()) knife->state = AiKnifeman::State::ATTACKING;
}
