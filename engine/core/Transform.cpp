/*
 * Keeps an object's pose as local position, rotation and scale, and works out world values on
 * demand by walking up the parent chain. Nothing is cached, so a moved parent shows at once in its
 * children, and each world read costs one step per ancestor. World setters convert into the
 * parent's space before storing. The ordinary pose setters end in changed(), which marks the owner
 * for physics, while the pose writers meant for physics store directly. Parenthood and child order
 * live in GameObject and are read or edited there.
 */
#include "engine/core/Transform.h"
#include "engine/core/EngineInternal.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// Brings an angle into [0, 360). fmod keeps the sign, so 725 gives 5, while -90 stays -90 and
// needs the added turn to become 270.
float normaliseDegrees(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // In float, adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which is outside
  // the range.
  if (a >= 360.0f) a -= 360.0f;
  // tiny negative rounding gives 360 - eps; fold values that print as 360 to 0
  if (360.0f - a < 1e-4f) a = 0;
  return a;
}
}  // namespace

// Euler angles apply z first, then x, then y (the usual order for a side view with a vertical turn).
glm::quat Transform::fromEuler(const glm::vec3& d) {
  glm::quat qx = glm::angleAxis(d.x * kDeg, glm::vec3(1, 0, 0));
  glm::quat qy = glm::angleAxis(d.y * kDeg, glm::vec3(0, 1, 0));
  glm::quat qz = glm::angleAxis(d.z * kDeg, glm::vec3(0, 0, 1));
  return glm::normalize(qy * qx * qz);
}

// Undoes fromEuler() by reading the matrix of y * x * z, where element (1, 2) is -sin x. Since
// asin gives x within a quarter turn of 0, another triple for the same rotation may come back:
// (180, 0, 0) reads as (0, 180, 180).
glm::vec3 Transform::toEuler(const glm::quat& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
  auto at = [&](int r, int c) { return m[c][r]; };
  float sx = -at(1, 2);
  // Rounding can push the sine slightly past 1, where asin would give NaN.
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx), y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // With x near a quarter turn up or down, y and z turn about the same line and can't be told
    // apart. z becomes 0 and y takes the whole turn: (90, 30, 10) reads back as (90, 20, 0).
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0;
  }
  return {normaliseDegrees(x / kDeg), normaliseDegrees(y / kDeg), normaliseDegrees(z / kDeg)};
}

// A point is scaled first, then rotated, then moved, so the scale acts along the object's own
// axes.
glm::mat4 Transform::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
  const Transform* p = parent();
  return p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  if (!p) return localPosition_;
  return glm::vec3(p->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void Transform::setPosition(const glm::vec3& pos) {
  const Transform* p = parent();
  localPosition_ = p ? glm::vec3(p->worldToLocalMatrix() * glm::vec4(pos, 1.0f)) : pos;
  changed();
}

void Transform::setLocalPosition(const glm::vec3& pos) {
  localPosition_ = pos;
  changed();
}

// Multiplies rotations alone, so a mirrored or uneven parent scale has no effect here although it
// does in localToWorldMatrix().
glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const glm::quat& q) {
  const Transform* p = parent();
  // Normalizing keeps rounding errors from growing when a rotation is read, multiplied and stored
  // again many times.
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
  changed();
}

void Transform::setLocalRotation(const glm::quat& q) {
  localRotation_ = glm::normalize(q);
  changed();
}

glm::vec3 Transform::eulerAngles() const { return toEuler(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(fromEuler(d)); }
glm::vec3 Transform::localEulerAngles() const { return toEuler(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) { setLocalRotation(fromEuler(d)); }

void Transform::setLocalScale(const glm::vec3& s) {
  localScale_ = s;
  changed();
}

// A plain product per axis that ignores rotation: under a parent scaled (2, 1, 1), a child turned
// 90 degrees about z still reads (2, 1, 1), though its y axis is the stretched one.
glm::vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }

namespace {
// The shortest turn from `from` to `to`; for opposite directions, a half-turn about z, the axis of the
// 2D plane (the shortest turn is then not unique).
glm::quat turnBetween(const glm::vec3& from, const glm::vec3& to) {
  if (glm::dot(from, to) < -1 + 1e-6f) return glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1));
  return glm::rotation(from, to);
}
}  // namespace

void Transform::setRight(const glm::vec3& dir) {
  glm::vec3 d = glm::normalize(dir);
  // A zero direction normalizes to NaN; the rotation then stays as it was.
  if (!std::isfinite(d.x)) return;
  setRotation(turnBetween(glm::vec3(1, 0, 0), d));
}

void Transform::setUp(const glm::vec3& dir) {
  glm::vec3 d = glm::normalize(dir);
  if (!std::isfinite(d.x)) return;
  setRotation(turnBetween(glm::vec3(0, 1, 0), d));
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  glm::vec3 f = target - position();
  if (glm::length(f) < 1e-6f) return;
  f = glm::normalize(f);
  glm::vec3 u = worldUp;
  // Within about 0.8 degrees of the up direction the cross product below nearly vanishes, so the x
  // axis stands in for up.
  if (std::fabs(glm::dot(f, glm::normalize(u))) > 0.9999f) u = glm::vec3(1, 0, 0);
  // forward = +z of the object, up as close to worldUp as possible
  glm::vec3 r = glm::normalize(glm::cross(u, f));
  glm::vec3 up2 = glm::cross(f, r);
  // The columns are where the object's x, y and z axes end up in the world.
  glm::mat3 m(r, up2, f);
  setRotation(glm::quat_cast(m));
}

void Transform::rotate(const glm::vec3& d, Space space) {
  glm::quat q = fromEuler(d);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) setLocalRotation(localRotation_ * q);
  else setRotation(q * rotation());
}

void Transform::translate(const glm::vec3& delta, Space space) {
  // The delta is rotated but not scaled, so (1, 0, 0) moves an object of scale 2 by one world
  // unit.
  if (space == Space::Self) setPosition(position() + transformDirection(delta));
  else setPosition(position() + delta);
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::transformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::transformVector(const glm::vec3& v) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent()) t = t->parent();
  return t;
}

void Transform::setParent(Transform* p, bool worldPositionStays) {
  owner_->setParent(p ? p->gameObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return owner_->childCount(); }
Transform* Transform::getChild(int index) const {
  GameObject* c = owner_->child(index);
  return c ? &c->transform_ : nullptr;
}
Transform* Transform::find(const std::string& path) const {
  GameObject* c = owner_->findChild(path);
  return c ? &c->transform_ : nullptr;
}

int Transform::siblingIndex() const {
  GameObject* p = owner_->parent_;
  if (!p) return 0;
  for (size_t i = 0; i < p->children_.size(); ++i)
    if (p->children_[i].get() == owner_) return int(i);
  return 0;
}

// The index is clamped and counts places after the child is taken out: with A, B, C, D, moving A
// to 2 gives B, C, A, D.
void Transform::setSiblingIndex(int index) {
  GameObject* p = owner_->parent_;
  if (!p) return;
  auto& v = p->children_;
  int from = siblingIndex();
  if (index < 0) index = 0;
  if (index >= int(v.size())) index = int(v.size()) - 1;
  // Moved out before the erase, which would otherwise destroy the pointer that holds the child.
  auto item = std::move(v[size_t(from)]);
  v.erase(v.begin() + from);
  v.insert(v.begin() + index, std::move(item));
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::isChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

void Transform::setWorldPoseFromPhysics(const glm::vec3& pos, const glm::quat& rot) {
  const Transform* p = parent();
  if (!p) {
    localPosition_ = pos;
    localRotation_ = rot;
  } else {
    localPosition_ = glm::vec3(p->worldToLocalMatrix() * glm::vec4(pos, 1.0f));
    localRotation_ = glm::normalize(glm::inverse(p->rotation()) * rot);
  }
  // children with their own bodies or colliders follow
  if (owner_->subtreeBindings_ > owner_->physicsBindings_)
    for (auto& c : owner_->children_)
      if (c->subtreeBindings_ > 0) c->transform_.changed();
}

// The local pose is worked out from the parent's current one, so when both are written the parent
// must go first.
void Transform::setWorldPoseQuietly(const glm::vec3& pos, const glm::quat& rot) {
  const Transform* p = parent();
  if (!p) {
    localPosition_ = pos;
    localRotation_ = rot;
  } else {
    localPosition_ = glm::vec3(p->worldToLocalMatrix() * glm::vec4(pos, 1.0f));
    localRotation_ = glm::normalize(glm::inverse(p->rotation()) * rot);
  }
}

void Transform::changed() {
  // With no current engine the new pose is stored and nobody is told.
  if (Engine* e = Engine::current()) detail::EngineInternal::markPhysicsDirty(*e, owner_);
}

}  // namespace engine
