#include "enemies/Ai.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "player/ZRCharacterMovement.h"

void Ai::awake() {
  coll = getComponent<engine::BoxCollider2D>();
  controller = getComponent<ZRNpcController>();
  aiSystems.clear();
  for (AiComponents* c : gameObject()->getComponents<AiComponents>()) aiSystems.emplace_back(c);
  rb2d = getComponent<engine::Rigidbody2D>();
  movement_ = getComponent<ZRCharacterMovement>();
  // Physics steps run the components of an object in their order; a movement placed before the host
  // would read the wishes only after they were cleared at the end of the frame.
  for (auto& c : gameObject()->components()) {
    if (c.get() == this) break;
    if (dynamic_cast<ZRCharacterMovement*>(c.get())) {
      engine::logWarning(gameObject()->name() + ": the Ai host must come before ZRCharacterMovement");
      break;
    }
  }
}

bool Ai::frozen() const {
  engine::Rigidbody2D* rb = rb2d.get();
  if (!rb) return false;
  ZRCharacterMovement* m = movement_.get();
  return m && rb->getConstraints() == engine::FreezeAll && m->thisConstraints != engine::FreezeAll;
}

void Ai::fixedUpdate() {
  if (disabled || frozen()) return;
  if (collCounter >= SIDE_PROBE_STEPS) {
    collCounter = 0;
    collisionCheck();
  }
  ++collCounter;
  for (auto& ref : aiSystems) {
    AiComponents* system = ref.get();
    if (!system) continue;
    if (engine::Rigidbody2D* rb = rb2d.get()) {
      float vx = rb->velocity().x;
      if (std::fabs(vx) > 0.1f) left = vx < 0;
    }
    system->UpdateAi();
  }
  if (ZRNpcController* c = controller.get(); c && blockRandomMovement && (collidesLeft || collidesRight)) {
    c->Jump();
    c->move(collidesLeft ? -1.0f : 1.0f);
  }
}

void Ai::lateUpdate() {
  if (ZRNpcController* c = controller.get()) c->resetMovement();
}

void Ai::collisionCheck() {
  engine::BoxCollider2D* box = coll.get();
  if (!box) return;
  engine::Bounds2D b = box->bounds();
  collidesLeft = engine::Physics2D::overlapArea({b.min.x - 0.1f, b.min.y + 0.1f}, {b.min.x, b.max.y}, CollisionLayer) != nullptr;
  collidesRight = engine::Physics2D::overlapArea({b.max.x, b.min.y + 0.1f}, {b.max.x + 0.1f, b.max.y}, CollisionLayer) != nullptr;
}
