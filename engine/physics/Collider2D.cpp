/*
 * Turns a component's local outline into Box2D geometry and keeps it in step with the object's
 * transform and fields. Derived classes supply the outline through localShape(), buildShape() or
 * pieces() moves it into the body's frame, and attach() hands it to a body as fixtures or, on a
 * swept body, keeps it as a loose shape. Later changes go through refreshShape(), which edits the
 * shape in place where it can and otherwise calls rebuild(). builtPoints_ and builtRadius_ hold
 * the geometry last built, so a refresh can tell whether it moved. At most one of fixture_ and
 * sweptShape_ is set at a time.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/physics/ConvexPieces.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsPose.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
constexpr float kMinExtent = 0.005f;  // Box2D welds points closer than this

// The collider's world matrix seen from the body's frame (Box2D bodies carry no scale or mirror).
glm::mat4 relativeMatrix(const Collider2D& c, b2Body* body) {
  // Without a body there is no frame to convert to, so the result is the plain world matrix.
  glm::mat4 w = c.gameObject()->transform().localToWorldMatrix();
  if (!body) return w;
  const b2Transform& xf = body->GetTransform();
  Pose2D p{{xf.p.x, xf.p.y}, xf.q.GetAngle(), false};
  return glm::inverse(bodyFrameMatrix(p)) * w;
}
}  // namespace

// detach() has to come first: sweptShape_ points at one of the two shapes deleted below, and the
// body or world still refers to this collider until then.
Collider2D::~Collider2D() {
  detach();
  Physics2D::forgetIgnoredPairs(this);
  delete sweptCircle_;
  delete sweptPolygon_;
}

// Swapping leaves each swept shape with exactly one owner, since both destructors delete what they
// hold. The two vectors pass on their capacity only; their contents describe the other collider's
// fixtures and are cleared.
void Collider2D::keepStorage(Collider2D& from) {
  std::swap(sweptCircle_, from.sweptCircle_);
  std::swap(sweptPolygon_, from.sweptPolygon_);
  builtPoints_.swap(from.builtPoints_);
  builtPoints_.clear();
  extraFixtures_.swap(from.extraFixtures_);
  extraFixtures_.clear();
}

// attachedTo_ is null both while detached and while on an own static body, so the parents are
// searched then. A Rigidbody2D that has no Box2D body yet is passed over and the search goes on
// upwards.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  if (attachedTo_) return attachedTo_;
  for (GameObject* o = gameObject(); o; o = o->parent())
    if (auto* rb = o->getComponent<Rigidbody2D>(); rb && rb->body()) return rb;
  return nullptr;
}

void Collider2D::onEnable() {
  // This count goes up here and down in onDisable(), so the two calls must stay paired.
  gameObject()->addPhysicsBinding(1);
  attach();
}

void Collider2D::onDisable() {
  gameObject()->addPhysicsBinding(-1);
  detach();
}

void Collider2D::attach() {
  // Makes a second call harmless: a collider that already has a fixture or a swept shape is left
  // as it is.
  if (fixture_ || sweptShape_ || !Engine::current()) return;
  Physics2D& phys = Physics2D::get();
  Rigidbody2D* rb = nullptr;
  for (GameObject* o = gameObject(); o; o = o->parent())
    if (auto* r = o->getComponent<Rigidbody2D>(); r && r->body()) {
      rb = r;
      break;
    }
  if (rb && rb->isSwept()) {
    // a projectile's shape stays out of the world: its sweep finds its contacts
    attachedTo_ = rb;
    // Raw stack space large enough for either shape type. buildShape() constructs the shape in it,
    // so the matching destructor call further down is needed and delete must not be used.
    alignas(16) char storage[sizeof(b2PolygonShape) > sizeof(b2CircleShape) ? sizeof(b2PolygonShape) : sizeof(b2CircleShape)];
    b2Shape* shape = nullptr;
    buildShape(rb->body(), nullptr, shape, storage);
    // The shape on the stack dies with this call, so it is copied into an object the collider
    // owns. That object is allocated on first use and reused by later attaches. Only buildShape()
    // runs on this path, so a swept polygon is a single shape and is not split into pieces.
    if (shape->GetType() == b2Shape::e_circle) {
      if (!sweptCircle_) sweptCircle_ = new b2CircleShape();
      *sweptCircle_ = *static_cast<b2CircleShape*>(shape);
      sweptShape_ = sweptCircle_;
    } else {
      if (!sweptPolygon_) sweptPolygon_ = new b2PolygonShape();
      *sweptPolygon_ = *static_cast<b2PolygonShape*>(shape);
      sweptShape_ = sweptPolygon_;
    }
    shape->~b2Shape();
    rb->sweptColliders().push_back(this);
    phys.addSwept(this);
    noteApplied();
    return;
  }
  b2Body* body;
  if (rb) {
    body = rb->body();
  } else {
    // The definition keeps its default position and angle, so this body sits at the world origin
    // and the object's whole transform ends up in the shape's points. Moving the object therefore
    // means new points, not a moved body.
    b2BodyDef def;
    def.type = b2_staticBody;
    ownStatic_ = phys.world()->CreateBody(&def);
    body = ownStatic_;
  }
  // Set before the fixtures are made, because createFixtures() asks sharedMaterial(), which looks
  // for the body's material through attachedRigidbody().
  attachedTo_ = rb;
  std::vector<b2PolygonShape> split;
  if (pieces(body, split)) {
    // CreateFixture() clones the shape it is given, so pointers into the local vector are enough.
    // They are collected after split is complete, as a growing vector would move its elements.
    std::vector<const b2Shape*> shapes;
    for (auto& piece : split) shapes.push_back(&piece);
    createFixtures(body, shapes);
  } else {
    alignas(16) char storage[sizeof(b2PolygonShape) > sizeof(b2CircleShape) ? sizeof(b2PolygonShape) : sizeof(b2CircleShape)];
    b2Shape* shape = nullptr;
    buildShape(body, nullptr, shape, storage);
    createFixtures(body, {shape});
    shape->~b2Shape();
  }
  filteredLayer_ = gameObject()->layer();
  // Runs once all fixtures exist, so that the mass is worked out from the complete set.
  if (rb) rb->applyMass();
  noteApplied();
}

// Makes one fixture per shape, all with the same material and with this collider as user data, so
// a contact on any piece leads back here. The first becomes fixture_ and the rest go to
// extraFixtures_, the order fixtureAt() relies on. A density of zero or less is replaced by 1.
void Collider2D::createFixtures(b2Body* body, const std::vector<const b2Shape*>& shapes) {
  const PhysicsMaterial2D* mat = sharedMaterial();
  b2FixtureDef fd;
  fd.density = density > 0 ? density : 1;
  fd.friction = mat->friction;
  fd.restitution = mat->bounciness;
  fd.isSensor = isTrigger;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  for (const b2Shape* shape : shapes) {
    fd.shape = shape;
    b2Fixture* f = body->CreateFixture(&fd);
    if (!fixture_) fixture_ = f;
    else extraFixtures_.push_back(f);
  }
  // A collider that appears on a resting body (a trigger put down where the player stands) wakes it:
  // Box2D tests no pair of which neither side is awake, so the body would not notice until it moved.
  if (!body->IsEnabled() || (body->GetType() == b2_dynamicBody && body->IsAwake())) return;
  // Called for each fixture whose broad-phase box overlaps the queried one. Returning true keeps
  // the query going, so every sleeping dynamic body in reach is woken, not just the first.
  struct Wake : b2QueryCallback {
    b2Body* self = nullptr;
    bool ReportFixture(b2Fixture* other) override {
      b2Body* b = other->GetBody();
      if (b != self && b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
      return true;
    }
  } wake;
  wake.self = body;
  // Covers all fixtures of the body, not only the new ones. GetAABB() needs broad-phase proxies,
  // which a disabled body does not have; the early return above rules that case out.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) body->GetWorld()->QueryAABB(&wake, f->GetAABB(i));
}

// Returns true only for a polygon that needs at least two fixtures, and then also replaces
// builtPoints_ and builtRadius_ despite being const. On false both are untouched and the caller
// uses buildShape(). With Box2D's usual limit of 8 vertices, a convex outline of 12 points gives
// two pieces, of 8 and 6 points.
bool Collider2D::pieces(b2Body* body, std::vector<b2PolygonShape>& out) const {
  if (!dynamic_cast<const PolygonCollider2D*>(this)) return false;
  std::vector<glm::vec2> pts;
  bool circle = false;
  glm::vec2 center{0};
  float radius = 0;
  localShape(pts, circle, center, radius);
  // A triangle is always convex and within the vertex limit, so splitting starts at four points.
  if (circle || pts.size() < 4) return false;
  // The points are transformed before they are split, so kMinExtent is measured at the size the
  // body sees and not in unscaled local units.
  glm::mat4 m = relativeMatrix(*this, body);
  std::vector<glm::vec2> outline;
  for (auto& p : pts) {
    glm::vec4 r = m * glm::vec4(p.x + offset.x, p.y + offset.y, 0, 1);
    outline.push_back({r.x, r.y});
  }
  std::vector<std::vector<glm::vec2>> convex = convexPieces(outline, b2_maxPolygonVertices, kMinExtent);
  if (convex.size() < 2) return false;  // one convex piece: the plain shape
  out.clear();
  auto& self = const_cast<Collider2D&>(*this);
  self.builtPoints_.clear();
  for (const auto& piece : convex) {
    std::vector<b2Vec2> v;
    for (glm::vec2 q : piece) v.emplace_back(q.x, q.y);
    b2PolygonShape shape;
    shape.Set(v.data(), int32(v.size()));
    out.push_back(shape);
    // Read back from the shape and not from v, because Set() computes a hull and may reorder or
    // drop points.
    for (int i = 0; i < shape.m_count; ++i) self.builtPoints_.push_back({shape.m_vertices[i].x, shape.m_vertices[i].y});
  }
  self.builtRadius_ = 0;
  return true;
}

void Collider2D::refilter() {
  for (size_t i = 0; i < fixtureCount(); ++i) fixtureAt(i)->Refilter();
}

// Undoes attach() for either kind of attachment and does nothing when there is none. The members
// are cleared before Box2D or the event flush runs, so code called from there already sees a
// detached collider; rb keeps the old body for the calls that still need it.
void Collider2D::detach() {
  Physics2D* phys = Engine::current() ? &Physics2D::get() : nullptr;
  if (sweptShape_) {
    Rigidbody2D* rb = attachedTo_;
    // Only the alias is dropped. The shape itself stays in sweptCircle_ or sweptPolygon_ for the
    // next attach.
    sweptShape_ = nullptr;
    attachedTo_ = nullptr;
    if (rb) std::erase(rb->sweptColliders(), this);
    if (phys) {
      phys->removeSwept(this);
      phys->colliderRemoved(this, rb);
      phys->flushEvents();
    }
    return;
  }
  if (!fixture_) return;
  b2Body* body = fixture_->GetBody();
  b2Fixture* first = fixture_;
  // With fixture_ null, fixtureCount() is 0, so nothing reaches the pieces through fixtureAt()
  // while they are being destroyed.
  fixture_ = nullptr;
  Rigidbody2D* rb = attachedTo_;
  attachedTo_ = nullptr;
  // ends its contacts: exits are queued
  body->DestroyFixture(first);
  for (b2Fixture* f : extraFixtures_) body->DestroyFixture(f);
  extraFixtures_.clear();
  if (ownStatic_) {
    body->GetWorld()->DestroyBody(ownStatic_);
    ownStatic_ = nullptr;
  } else if (rb && rb->body()) {
    rb->applyMass();
  }
  // Comes after the fixtures are destroyed, so the exits queued by that are part of the flush.
  // Without a running engine this step is left out, but the Box2D objects are still released.
  if (phys) {
    phys->colliderRemoved(this, rb);
    phys->flushEvents();
  }
}

void Collider2D::noteApplied() {
  appliedTrigger_ = isTrigger;
  appliedOffset_ = offset;
  appliedMaterial_ = material;
  appliedDensity_ = density;
  noteShapeFields();
}

// Trigger, material and density are written into a fixture when it is created, so a change there
// takes a rebuild, which ends the current contacts. An offset or shape change alone goes through
// refreshShape() and can keep them.
void Collider2D::applyFieldChanges() {
  if (!fixture_ && !sweptShape_) return;
  if (isTrigger != appliedTrigger_ || material != appliedMaterial_ || density != appliedDensity_) {
    rebuild();
  } else if (offset != appliedOffset_ || shapeFieldsChanged()) {
    refreshShape();
    noteApplied();
  }
}

void Collider2D::rebuild() {
  detach();
  // Asked after detach(), which flushes events, so the answer is the state that holds at the
  // moment of attaching.
  if (isActiveAndEnabled()) attach();
}

// Constructs a circle or polygon in storage and points out at it; the caller must run its
// destructor. It succeeds for bad input too, by substituting a tiny circle or a box, and records
// the result in builtPoints_ and builtRadius_ even though it is const.
bool Collider2D::buildShape(b2Body* body, const glm::mat4*, b2Shape*& out, char* storage) const {
  // lists that keep their storage: a moved collider builds its shape again every step
  static std::vector<glm::vec2> pts;
  // A circle's localShape() leaves the list alone, so points of the previous collider would
  // otherwise remain in it.
  pts.clear();
  bool circle = false;
  glm::vec2 center{0};
  float radius = 0;
  localShape(pts, circle, center, radius);
  glm::mat4 m = relativeMatrix(*this, body);
  auto apply = [&](glm::vec2 p) {
    glm::vec4 r = m * glm::vec4(p.x + offset.x, p.y + offset.y, 0, 1);
    return glm::vec2(r.x, r.y);
  };
  auto& self = const_cast<Collider2D&>(*this);
  if (circle) {
    glm::vec2 c = apply(center);
    // The lengths of the matrix's x and y axes are the scale factors, whatever the rotation. A
    // Box2D circle cannot become an ellipse, so the larger one counts: radius 0.5 at scale (2, 3)
    // gives 1.5.
    float sx = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]);
    float sy = std::sqrt(m[1][0] * m[1][0] + m[1][1] * m[1][1]);
    float r = std::max(kMinExtent, std::fabs(radius) * std::max(sx, sy));
    if (!std::isfinite(r) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
      r = kMinExtent;
      c = {0, 0};
    }
    auto* s = new (storage) b2CircleShape();
    s->m_p.Set(c.x, c.y);
    s->m_radius = r;
    out = s;
    self.builtPoints_.assign(1, c);
    self.builtRadius_ = r;
    return true;
  }
  static std::vector<b2Vec2> v;
  v.clear();
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (auto& p : pts) {
    glm::vec2 q = apply(p);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
    v.emplace_back(q.x, q.y);
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  auto* s = new (storage) b2PolygonShape();
  // Too few or too many points, or an extent under kMinExtent, cannot make a usable polygon.
  // Outlines over the vertex limit get here when pieces() could not split them, for instance
  // because they cross themselves.
  bool degenerate = v.size() < 3 || v.size() > b2_maxPolygonVertices || hi.x - lo.x < kMinExtent || hi.y - lo.y < kMinExtent;
  if (!degenerate) {
    // a polygon of almost no area would be rejected by Box2D
    float area = 0;
    for (size_t i = 0; i < v.size(); ++i) {
      const b2Vec2& a = v[i];
      const b2Vec2& b = v[(i + 1) % v.size()];
      area += a.x * b.y - a.y * b.x;
    }
    // The sum is twice the area and its sign depends on the winding, hence fabs. The limit is
    // 0.005 * 0.005 * 4 = 0.0001, an area of 0.00005.
    degenerate = std::fabs(area) < kMinExtent * kMinExtent * 4;
  }
  if (degenerate) {
    glm::vec2 c = v.empty() ? glm::vec2(0) : (lo + hi) * 0.5f;
    glm::vec2 h = v.empty() ? glm::vec2(kMinExtent) : glm::max((hi - lo) * 0.5f, glm::vec2(kMinExtent));
    s->SetAsBox(h.x, h.y, b2Vec2(c.x, c.y), 0);
  } else {
    s->Set(v.data(), int32(v.size()));
  }
  out = s;
  self.builtPoints_.clear();
  for (int i = 0; i < s->m_count; ++i) self.builtPoints_.push_back({s->m_vertices[i].x, s->m_vertices[i].y});
  self.builtRadius_ = 0;
  return true;
}

void Collider2D::refreshShape() {
  if (sweptShape_) {
    Rigidbody2D* want = nullptr;
    for (GameObject* o = gameObject(); o; o = o->parent())
      if (auto* r = o->getComponent<Rigidbody2D>(); r && r->body()) {
        want = r;
        break;
      }
    // attachedTo_ is set whenever sweptShape_ is, so a missing body is caught by the first test
    // and want is not dereferenced when null.
    if (want != attachedTo_ || !want->body()) {
      rebuild();
      return;
    }
    alignas(16) char storage[sizeof(b2PolygonShape) > sizeof(b2CircleShape) ? sizeof(b2PolygonShape) : sizeof(b2CircleShape)];
    b2Shape* shape = nullptr;
    buildShape(want->body(), nullptr, shape, storage);
    // The copies below cast both sides to one type, which is valid only when the types agree.
    if (shape->GetType() != sweptShape_->GetType()) {
      shape->~b2Shape();
      rebuild();
      return;
    }
    if (shape->GetType() == b2Shape::e_circle) *static_cast<b2CircleShape*>(sweptShape_) = *static_cast<b2CircleShape*>(shape);
    else *static_cast<b2PolygonShape*>(sweptShape_) = *static_cast<b2PolygonShape*>(shape);
    shape->~b2Shape();
    return;
  }
  if (!fixture_) return;
  b2Body* body = fixture_->GetBody();
  // a collider that moved under another body (or lost its own) joins anew
  Rigidbody2D* want = nullptr;
  for (GameObject* o = gameObject(); o; o = o->parent())
    if (auto* r = o->getComponent<Rigidbody2D>(); r && r->body()) {
      want = r;
      break;
    }
  if (want != attachedTo_) {
    rebuild();
    return;
  }
  // the points before this refresh, in a list that keeps its storage: moved colliders refresh every step
  static std::vector<glm::vec2> oldPoints;
  // Must be copied before pieces() or buildShape() runs, since both overwrite builtPoints_.
  oldPoints.assign(builtPoints_.begin(), builtPoints_.end());
  float oldRadius = builtRadius_;
  std::vector<b2PolygonShape> split;
  if (pieces(body, split) || !extraFixtures_.empty()) {
    // a split polygon: its pieces change in place while their number stays, else it is made anew
    if (split.size() != fixtureCount()) {
      rebuild();
      return;
    }
    if (oldPoints != builtPoints_) {
      for (size_t i = 0; i < split.size(); ++i) *static_cast<b2PolygonShape*>(fixtureAt(i)->GetShape()) = split[i];
      body->SetTransform(body->GetPosition(), body->GetAngle());
      if (attachedTo_) attachedTo_->applyMass();
    } else if (ownStatic_) {
      body->SetTransform(body->GetPosition(), body->GetAngle());
    }
    return;
  }
  alignas(16) char storage[sizeof(b2PolygonShape) > sizeof(b2CircleShape) ? sizeof(b2PolygonShape) : sizeof(b2CircleShape)];
  b2Shape* shape = nullptr;
  buildShape(body, nullptr, shape, storage);
  bool same = oldPoints.size() == builtPoints_.size() && std::fabs(oldRadius - builtRadius_) < 1e-6f;
  for (size_t i = 0; same && i < oldPoints.size(); ++i)
    same = std::fabs(oldPoints[i].x - builtPoints_[i].x) < 1e-6f && std::fabs(oldPoints[i].y - builtPoints_[i].y) < 1e-6f;
  if (!same) {
    // the shape changes in place, so touching contacts persist (a character turning inside a
    // trigger does not leave and re-enter it)
    b2Shape* target = fixture_->GetShape();
    if (target->GetType() == shape->GetType()) {
      if (shape->GetType() == b2Shape::e_circle) *static_cast<b2CircleShape*>(target) = *static_cast<b2CircleShape*>(shape);
      else *static_cast<b2PolygonShape*>(target) = *static_cast<b2PolygonShape*>(shape);
      body->SetTransform(body->GetPosition(), body->GetAngle());  // refreshes the broad-phase boxes
      if (attachedTo_) attachedTo_->applyMass();
    }
  } else if (ownStatic_) {
    body->SetTransform(body->GetPosition(), body->GetAngle());
  }
  shape->~b2Shape();
}

void Collider2D::refilterIfLayerChanged() {
  // A swept collider has no fixture and so no Box2D contacts to filter again.
  if (!fixture_ || filteredLayer_ == gameObject()->layer()) return;
  filteredLayer_ = gameObject()->layer();
  refilter();
  fixture_->GetBody()->SetAwake(true);
}

// While attached, the box comes from the built shape at the body's current transform. Otherwise it
// is worked out from the fields and the object's world matrix.
Bounds2D Collider2D::bounds() const {
  Bounds2D b;
  if (sweptShape_ && attachedTo_ && attachedTo_->body()) {
    b2AABB tight;
    sweptShape_->ComputeAABB(&tight, attachedTo_->body()->GetTransform(), 0);
    b.min = {tight.lowerBound.x, tight.lowerBound.y};
    b.max = {tight.upperBound.x, tight.upperBound.y};
    return b;
  }
  if (fixture_) {
    // the broad-phase boxes are padded; the tight one comes from the shapes
    b.min = glm::vec2(1e30f);
    b.max = glm::vec2(-1e30f);
    for (size_t i = 0; i < fixtureCount(); ++i) {
      b2AABB tight;
      fixtureAt(i)->GetShape()->ComputeAABB(&tight, fixture_->GetBody()->GetTransform(), 0);
      b.min = glm::min(b.min, glm::vec2(tight.lowerBound.x, tight.lowerBound.y));
      b.max = glm::max(b.max, glm::vec2(tight.upperBound.x, tight.upperBound.y));
    }
    return b;
  }
  std::vector<glm::vec2> pts;
  bool circle = false;
  glm::vec2 center{0};
  float radius = 0;
  localShape(pts, circle, center, radius);
  glm::mat4 m = gameObject()->transform().localToWorldMatrix();
  if (circle) {
    glm::vec4 c = m * glm::vec4(center + offset, 0, 1);
    float s = std::max(std::fabs(gameObject()->transform().lossyScale().x), std::fabs(gameObject()->transform().lossyScale().y));
    b.min = {c.x - radius * s, c.y - radius * s};
    b.max = {c.x + radius * s, c.y + radius * s};
    return b;
  }
  b.min = glm::vec2(1e30f);
  b.max = glm::vec2(-1e30f);
  for (auto& p : pts) {
    glm::vec4 q = m * glm::vec4(p + offset, 0, 1);
    b.min = glm::min(b.min, glm::vec2(q.x, q.y));
    b.max = glm::max(b.max, glm::vec2(q.x, q.y));
  }
  return b;
}

void Collider2D::setTrigger(bool t) {
  isTrigger = t;
  if (fixture_) rebuild();
}

void Collider2D::setOffset(glm::vec2 o) {
  offset = o;
  refreshShape();
  noteApplied();
}

// The collider's own material wins, then the one named on its body, then the default.
const PhysicsMaterial2D* Collider2D::sharedMaterial() const {
  if (!material.empty()) return Physics2D::material(material);
  if (Rigidbody2D* rb = attachedRigidbody(); rb && !rb->material.empty()) return Physics2D::material(rb->material);
  return &Physics2D::defaultMaterial();
}

// Takes a world-space point and tests the built shape, so a collider that is not attached contains
// nothing.
bool Collider2D::overlapPoint(glm::vec2 p) const {
  if (sweptShape_ && attachedTo_ && attachedTo_->body())
    return sweptShape_->TestPoint(attachedTo_->body()->GetTransform(), b2Vec2(p.x, p.y));
  for (size_t i = 0; i < fixtureCount(); ++i)
    if (fixtureAt(i)->TestPoint(b2Vec2(p.x, p.y))) return true;
  return false;
}

// Corners run counter-clockwise around the origin: size (2, 1) gives (-1, -0.5), (1, -0.5), (1,
// 0.5), (-1, 0.5). The offset is left out, since the callers add it.
void BoxCollider2D::localShape(std::vector<glm::vec2>& pts, bool& isCircle, glm::vec2&, float&) const {
  glm::vec2 h = size * 0.5f;
  pts = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  isCircle = false;
}
void BoxCollider2D::setSize(glm::vec2 s) {
  // Stored first because refreshShape() reads it back through localShape(). While detached the
  // refresh does nothing and the next attach() picks the value up.
  size = s;
  refreshShape();
  noteApplied();
}

void CircleCollider2D::localShape(std::vector<glm::vec2>&, bool& isCircle, glm::vec2& center, float& r) const {
  isCircle = true;
  center = {0, 0};
  r = radius;
}
void CircleCollider2D::setRadius(float r) {
  radius = r;
  refreshShape();
  noteApplied();
}

void PolygonCollider2D::localShape(std::vector<glm::vec2>& pts, bool& isCircle, glm::vec2&, float&) const {
  pts = points;
  isCircle = false;
}
// When the new outline needs a different number of pieces, refreshShape() rebuilds the fixtures
// and the current contacts end.
void PolygonCollider2D::setPoints(std::vector<glm::vec2> p) {
  points = std::move(p);
  refreshShape();
  noteApplied();
}

// Collider2D is left out because its localShape() is pure virtual, so no object of it can exist.
void registerPhysicsComponents() {
  registerComponent<Rigidbody2D>();
  registerComponent<BoxCollider2D>();
  registerComponent<CircleCollider2D>();
  registerComponent<PolygonCollider2D>();
}

}  // namespace engine
