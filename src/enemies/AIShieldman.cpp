/*
 * Pushes a player who enters the trigger, with the sideways force pointing away from the parent
 * object.
 */
#include "enemies/AIShieldman.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

void AIShieldman::onTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->compareTag("Player")) return;
  auto* rb = other->gameObject()->getComponent<engine::Rigidbody2D>();
  // The collider may sit on a child of the object that carries the rigid body.
  if (!rb) rb = other->getComponentInParent<engine::Rigidbody2D>();
  if (!rb) return;
  engine::GameObject* body = gameObject()->parent();
  // Without a parent the push goes right.
  bool bodyOnTheRight = body && body->transform().position().x > transform().position().x;
  rb->addForce({bodyOnTheRight ? -knockbackForce.x : knockbackForce.x, knockbackForce.y}, engine::ForceMode2D::Force);
}
