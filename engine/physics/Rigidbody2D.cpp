/*
 * Ties a game object to a Box2D body: the body is made from the object's pose and the designer
 * fields on enable and destroyed on disable or destruction. Around a step, beforeStep records
 * where the body starts, and afterStep corrects frozen axes and fast swept bodies, then copies an
 * awake body's pose to the object. pushTransform goes the other way. Setters for designer fields
 * write the field and call applyFieldChanges, which compares the fields with the values last given
 * to the body. Without a body, the velocity is kept in initialVelocity_ for the next createBody.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsPose.h"
#include "engine/physics/Physics2D.h"

namespace engine {

namespace {
// Radians per degree: multiply to enter Box2D, divide to leave it, so 90 degrees becomes about
// 1.571.
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
b2BodyType toB2(RigidbodyType2D t) {
  return t == RigidbodyType2D::Dynamic ? b2_dynamicBody : t == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody;
}
}  // namespace

Rigidbody2D::~Rigidbody2D() { destroyBody(); }

void Rigidbody2D::onEnable() {
  gameObject()->addPhysicsBinding(1);
  createBody();
}
void Rigidbody2D::onDisable() {
  // Must come before the body goes: otherwise a blended pose could stay on the object, and the
  // next createBody would read it as the real one.
  restoreExactPose();
  stepPoses_.valid = false;
  gameObject()->addPhysicsBinding(-1);
  destroyBody();
}

void Rigidbody2D::createBody() {
  if (body_) return;
  Physics2D& phys = Physics2D::get();
  Pose2D pose = bodyPoseOf(gameObject()->transform());
  b2BodyDef def;
  def.type = toB2(bodyType);
  def.position.Set(pose.position.x, pose.position.y);
  def.angle = pose.angle;
  def.gravityScale = gravityScale;
  def.linearDamping = linearDrag;
  def.angularDamping = angularDrag;
  def.fixedRotation = (constraints & FreezeRotation) != 0;
  def.bullet = continuous;
  // afterStep keeps this value current, so a body that is disabled and enabled again starts with
  // the velocity of its last step.
  def.linearVelocity.Set(initialVelocity_.x, initialVelocity_.y);
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  mirrored_ = pose.mirrored;
  body_ = phys.world()->CreateBody(&def);
  phys.registerBody(this);
  frozenPosition_ = pose.position;
  sweptFrom_ = pose.position;
  sweptVelocity_ = initialVelocity_;
  // colliders below this body move onto it (rebuilding a collider changes no part of the tree)
  auto visit = [this](auto& self, GameObject* o) -> void {
    if (!o->activeInHierarchy()) return;
    o->forEachComponent<Collider2D>([this](Collider2D* c) {
      // The attachedRigidbody test leaves out colliders that belong to another body further down
      // the tree.
      if (c->isActiveAndEnabled() && !c->isDestroying() && c->attachedRigidbody() == this) c->rebuild();
    });
    for (auto& ch : o->children()) self(self, ch.get());
  };
  visit(visit, gameObject());
  // Needs the fixtures in place, because the inertia and centre of mass are derived from them.
  applyMass();
  noteApplied();
}

void Rigidbody2D::destroyBody() {
  if (!body_) return;
  // With no current engine there is no world to reach, so the colliders are only detached and the
  // pointer dropped.
  Physics2D* phys = Engine::current() ? &Physics2D::get() : nullptr;
  b2Body* b = body_;
  // a list kept from call to call; one that runs inside another (through the events it flushes) gets its own
  static std::vector<Collider2D*> spare;
  std::vector<Collider2D*> attached;
  attached.swap(spare);
  attached.clear();
  // The list is complete before anything is detached, so the walk does not depend on what detach
  // does to the fixtures. A collider with several fixtures appears once for each.
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
    attached.push_back(reinterpret_cast<Collider2D*>(f->GetUserData().pointer));
  attached.insert(attached.end(), sweptColliders_.begin(), sweptColliders_.end());
  for (auto* c : attached) c->detach();
  // Cleared before the events are flushed, so callbacks that reach this component find no body,
  // and a nested destroyBody returns at once.
  body_ = nullptr;
  if (phys) {
    phys->unregisterBody(this);
    phys->world()->DestroyBody(b);
    phys->flushEvents();
  }
  sweptContacts_.clear();
  sweptColliders_.clear();
  // colliders that stay behind become static or join another body
  for (auto* c : attached)
    if (c->isActiveAndEnabled() && !c->isDestroying()) c->attach();
  attached.clear();
  // Keeps whichever buffer is larger, since a nested call may have left its own in spare.
  if (attached.capacity() > spare.capacity()) attached.swap(spare);
}

// Sets the total mass to the field while keeping the mass distribution of the shapes. Inertia
// scales with mass: shapes giving mass 2 and inertia 0.5, with the field at 6, end with inertia
// 1.5. A field of zero or less counts as 1. Without mass from shapes, the inertia is a tenth of
// the mass and the centre is the body's origin.
void Rigidbody2D::applyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  float m = mass > 0 ? mass : 1;
  if (md.mass > 0) {
    md.I *= m / md.mass;
  } else {
    md.I = m * 0.1f;
    md.center.SetZero();
  }
  md.mass = m;
  body_->SetMassData(&md);
}

void Rigidbody2D::pushTransform() {
  if (!body_) return;
  Pose2D pose = bodyPoseOf(gameObject()->transform());
  b2Vec2 was = body_->GetPosition();
  // Compared exactly, so pushing an unchanged pose does not wake a sleeping body.
  bool moved = was.x != pose.position.x || was.y != pose.position.y || body_->GetAngle() != pose.angle;
  body_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.angle);
  // a body put somewhere else starts to move from there: asleep it would hang where it was put
  if (moved && body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
  frozenPosition_ = pose.position;
  // A Box2D transform cannot mirror, so when the object turns to face the other way its shapes
  // have to be refreshed instead.
  if (pose.mirrored != mirrored_) {
    mirrored_ = pose.mirrored;
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
      reinterpret_cast<Collider2D*>(f->GetUserData().pointer)->refreshShape();
    // Goes over a copy, so the loop holds even if a refresh changes the list.
    for (auto* c : std::vector<Collider2D*>(sweptColliders_)) c->refreshShape();
  }
}

void Rigidbody2D::restoreExactPose() {
  StepPoses& s = stepPoses_;
  if (!s.blended) return;
  // Cleared whether or not the pose is put back: once other code has moved the object, the stored
  // exact pose is out of date.
  s.blended = false;
  Transform& t = gameObject()->transform();
  // code that moved the object since keeps its move
  if (t.localPosition() == s.shownPosition && t.localRotation() == s.shownRotation)
    t.setLocalPoseQuietly(s.exactPosition, s.exactRotation);
}

void Rigidbody2D::pullTransform() {
  if (!body_) return;
  b2Vec2 p = body_->GetPosition();
  Transform& t = gameObject()->transform();
  // The body knows nothing of depth, so the object's z is carried over.
  glm::vec3 old = t.position();
  t.setWorldPoseFromPhysics(glm::vec3(p.x, p.y, old.z), rotationFromBody(body_->GetAngle(), mirrored_));
}

void Rigidbody2D::beforeStep(uint64_t step) {
  if (!body_ || body_->GetType() == b2_staticBody) return;
  if (swept) {
    sweptStep_ = step;
    b2Vec2 p = body_->GetPosition();
    b2Vec2 v = body_->GetLinearVelocity();
    sweptFrom_ = {p.x, p.y};
    sweptVelocity_ = {v.x, v.y};
  }
  // Frozen axes enter the solver with no speed. The anchor is taken anew at each step, so a frozen
  // body that was deliberately moved stays at its new place.
  if (constraints & (FreezePositionX | FreezePositionY)) {
    b2Vec2 v = body_->GetLinearVelocity();
    if (constraints & FreezePositionX) v.x = 0;
    if (constraints & FreezePositionY) v.y = 0;
    body_->SetLinearVelocity(v);
    b2Vec2 p = body_->GetPosition();
    frozenPosition_ = {p.x, p.y};
  }
}

void Rigidbody2D::afterStep() {
  if (!body_ || body_->GetType() == b2_staticBody) return;
  // Contacts can still push a body along a frozen axis during the step, so position and speed on
  // that axis are put back.
  if (constraints & (FreezePositionX | FreezePositionY)) {
    b2Vec2 p = body_->GetPosition();
    b2Vec2 v = body_->GetLinearVelocity();
    if (constraints & FreezePositionX) {
      p.x = frozenPosition_.x;
      v.x = 0;
    }
    if (constraints & FreezePositionY) {
      p.y = frozenPosition_.y;
      v.y = 0;
    }
    body_->SetTransform(p, body_->GetAngle());
    body_->SetLinearVelocity(v);
  }
  if (swept && body_->GetType() == b2_dynamicBody) {
    // Box2D caps a step's travel; a projectile keeps its speed and flies the whole way
    b2Vec2 p = body_->GetPosition();
    glm::vec2 moved = glm::vec2(p.x, p.y) - sweptFrom_;
    float dt = Time::fixedDeltaTime();
    // The margin of 0.999 lets a capped move count as capped despite rounding.
    if (dt > 0 && moved.x * moved.x + moved.y * moved.y >= (b2_maxTranslation * 0.999f) * (b2_maxTranslation * 0.999f)) {
      b2Vec2 g = body_->GetWorld()->GetGravity();
      // Repeats Box2D's own integration, gravity first and then damping, from the velocity before
      // the step but without the cap. At 150 units per second and a step of 0.02, with no gravity
      // or drag, Box2D's default limit of 2 units would leave the speed at 100; here the body
      // travels 3 units and keeps 150.
      glm::vec2 v = sweptVelocity_ + glm::vec2(g.x, g.y) * (body_->GetGravityScale() * dt);
      v *= 1.0f / (1.0f + dt * body_->GetLinearDamping());
      glm::vec2 np = sweptFrom_ + v * dt;
      body_->SetTransform(b2Vec2(np.x, np.y), body_->GetAngle());
      body_->SetLinearVelocity(b2Vec2(v.x, v.y));
    }
  }
  b2Vec2 v = body_->GetLinearVelocity();
  initialVelocity_ = {v.x, v.y};  // the described velocity reads back the current one
  if (body_->IsAwake()) pullTransform();
}

glm::vec2 Rigidbody2D::velocity() const {
  if (!body_) return initialVelocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}
void Rigidbody2D::setVelocity(glm::vec2 v) {
  // A NaN or infinity would spread through the solver to other bodies, so such input is dropped.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
  if (!body_) {
    initialVelocity_ = v;
    return;
  }
  body_->SetLinearVelocity(b2Vec2(v.x, v.y));
  // Setting zero does not wake a sleeping body.
  if (v.x != 0 || v.y != 0) body_->SetAwake(true);
}
float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() / kDeg : 0; }
void Rigidbody2D::setAngularVelocity(float d) {
  if (body_ && std::isfinite(d)) body_->SetAngularVelocity(d * kDeg);
}
// An impulse changes the velocity at once, while a force is accumulated and acts over the next
// step. Both wake the body, and without a body the call does nothing.
void Rigidbody2D::addForce(glm::vec2 f, ForceMode2D mode) {
  if (!body_ || !std::isfinite(f.x) || !std::isfinite(f.y)) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
  else body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}
void Rigidbody2D::addForceAtPosition(glm::vec2 f, glm::vec2 p, ForceMode2D mode) {
  if (!body_ || !std::isfinite(f.x) || !std::isfinite(f.y)) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulse(b2Vec2(f.x, f.y), b2Vec2(p.x, p.y), true);
  else body_->ApplyForce(b2Vec2(f.x, f.y), b2Vec2(p.x, p.y), true);
}
void Rigidbody2D::addTorque(float t, ForceMode2D mode) {
  if (!body_ || !std::isfinite(t)) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(t, true);
  else body_->ApplyTorque(t, true);
}
glm::vec2 Rigidbody2D::position() const {
  if (!body_) {
    glm::vec3 p = gameObject()->transform().position();
    return {p.x, p.y};
  }
  b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}
void Rigidbody2D::setPosition(glm::vec2 p) {
  Transform& t = gameObject()->transform();
  // The transform is written first because pushTransform reads the pose from it. Without a body
  // only the object moves.
  t.setPosition(glm::vec3(p.x, p.y, t.position().z));
  pushTransform();
}
void Rigidbody2D::movePosition(glm::vec2 p) { setPosition(p); }
float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() / kDeg : 0; }
glm::vec2 Rigidbody2D::worldCenterOfMass() const {
  if (!body_) return position();
  b2Vec2 c = body_->GetWorldCenter();
  return {c.x, c.y};
}
float Rigidbody2D::getMass() const { return body_ && body_->GetType() == b2_dynamicBody ? body_->GetMass() : mass; }
void Rigidbody2D::setMass(float m) {
  // Written this way round so that NaN is refused along with zero and negative values.
  if (!(m > 0)) return;
  mass = m;
  applyFieldChanges();
}
void Rigidbody2D::setGravityScale(float g) {
  gravityScale = g;
  applyFieldChanges();
}
void Rigidbody2D::setBodyType(RigidbodyType2D t) {
  bodyType = t;
  applyFieldChanges();
}
void Rigidbody2D::setConstraints(int flags) {
  constraints = flags;
  applyFieldChanges();
}

void Rigidbody2D::noteApplied() {
  // Has to list the same fields that applyFieldChanges compares, or a change would be missed or
  // applied again at every call.
  applied_ = {bodyType, mass, gravityScale, linearDrag, angularDrag, constraints, continuous, swept};
  if (appliedMaterial_ != material) appliedMaterial_ = material;
}

void Rigidbody2D::applyFieldChanges() {
  if (!body_) return;
  // A copy, because setSwept below writes to applied_.
  const Applied a = applied_;
  if (swept != a.swept) {
    bool on = swept;
    // The field already holds the new value, and setSwept returns early when nothing differs, so
    // the old value is put back first. Ending the contacts can run callbacks that remove the body,
    // hence the second check of body_.
    swept = a.swept;
    setSwept(on);
    if (!body_) return;
  }
  bool massChanged = mass != a.mass;
  if (bodyType != a.bodyType) {
    body_->SetType(toB2(bodyType));
    // SetType makes Box2D recompute the mass from the shapes, which would lose the mass field.
    // SetFixedRotation below does the same.
    massChanged = true;
  }
  if (gravityScale != a.gravityScale) body_->SetGravityScale(gravityScale);
  if (linearDrag != a.linearDrag) body_->SetLinearDamping(linearDrag);
  if (angularDrag != a.angularDrag) body_->SetAngularDamping(angularDrag);
  if (continuous != a.continuous) body_->SetBullet(continuous);
  if (constraints != a.constraints) {
    body_->SetFixedRotation((constraints & FreezeRotation) != 0);
    if (constraints & FreezeRotation) body_->SetAngularVelocity(0);
    b2Vec2 p = body_->GetPosition();
    // Axes frozen from now on hold the place where the body stands at this moment.
    frozenPosition_ = {p.x, p.y};
    massChanged = true;
  }
  if (massChanged) applyMass();
  if (material != appliedMaterial_) {
    // the body's material is the one of each of its colliders that names none of its own
    for (auto* c : gameObject()->getComponentsInChildren<Collider2D>(false))
      if (c->isActiveAndEnabled() && !c->isDestroying() && c->material.empty() && c->getComponentInParent<Rigidbody2D>() == this)
        c->rebuild();
  }
  noteApplied();
}
void Rigidbody2D::setSwept(bool on) {
  if (swept == on) return;
  // The exits go out while the body still counts as what it was, before the flag changes and the
  // list is cleared.
  if (body_) Physics2D::get().endSweptContacts(this);
  swept = on;
  sweptContacts_.clear();
  if (!body_) return;
  for (auto* c : gameObject()->getComponentsInChildren<Collider2D>(false))
    if (c->isActiveAndEnabled() && !c->isDestroying() && c->getComponentInParent<Rigidbody2D>() == this) c->rebuild();
  // Rebuilding changed the fixtures, so the mass is set again. Recording the flag afterwards keeps
  // the next applyFieldChanges from repeating the switch.
  applyMass();
  applied_.swept = swept;
}
bool Rigidbody2D::isAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::wakeUp() {
  if (body_) body_->SetAwake(true);
}

}  // namespace engine
