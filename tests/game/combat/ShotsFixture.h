/*
 * The helpers look up layers by name, so SetUp loads the project, after the base fixture has set
 * up the engine. Walls and targets are returned as objects, bullets as their component, ready to
 * fly.
 */
#pragma once
// Walls, targets and bullets built by hand on the game's layers, for the projectile and blast tests.
#include <string>

#include "CombatFixture.h"
#include "combat/Bullet.h"
#include "combat/CharacterEffects.h"
#include "combat/Explosion.h"
#include "combat/ZRImpactHandler.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

class ShotsTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    eng.loadProject();
  }
  void TearDown() override {
    // A static hook outlives the test that sets it; clearing it keeps it from acting in the next
    // one.
    CharacterEffects::stun = nullptr;
    CombatTest::TearDown();
  }
  engine::GameObject* wall(const std::string& name, glm::vec2 pos, glm::vec2 size, const std::string& layer = "StaticCollision",
                           const std::string& material = "") {
    auto* o = eng.createObject(name);
    o->setLayer(eng.layerFromName(layer));
    o->transform().setPosition({pos.x, pos.y, 0});
    auto* c = o->addComponent<engine::BoxCollider2D>();
    c->size = size;
    c->material = material;
    // Size and material were written straight to the fields, so the shape is rebuilt to take them
    // in.
    c->rebuild();
    return o;
  }
  // A hurtable object with a box collider, on a layer, optionally a character with a body.
  engine::GameObject* target(const std::string& tag, float hp, glm::vec2 pos, const std::string& layer, bool character = false) {
    engine::GameObject* o = makeTarget(tag, hp, true, 0, character);
    o->setLayer(eng.layerFromName(layer));
    o->transform().setPosition({pos.x, pos.y, 0});
    if (character) {
      auto* rb = o->addComponent<engine::Rigidbody2D>();
      rb->setGravityScale(0);
    }
    o->addComponent<engine::BoxCollider2D>()->setSize({0.5f, 2});
    return o;
  }
  // B can be any component with setDamage and setInitialVelocity, so derived projectiles can be
  // built in the same way.
  template <class B = Bullet>
  B* bullet(glm::vec2 pos, glm::vec2 velocity, float damage, const std::string& layer = "BulletPlayer") {
    auto* o = eng.createObject("bullet");
    // Stays inactive until layer, position, body and collider are in place, so the component wakes
    // up on a complete object.
    o->setActive(false);
    o->setLayer(eng.layerFromName(layer));
    o->transform().setPosition({pos.x, pos.y, 0});
    auto* rb = o->addComponent<engine::Rigidbody2D>();
    rb->gravityScale = 0;
    o->addComponent<engine::CircleCollider2D>()->radius = 0.05f;
    auto* b = o->addComponent<B>();
    o->setActive(true);
    b->setDamage(damage);
    b->setInitialVelocity(velocity.x, velocity.y);
    return b;
  }
  // The object must carry Hitpoints; the result of the lookup is not checked for null.
  float hpOf(engine::GameObject* o) { return o->getComponent<Hitpoints>()->hitpoints; }
};
