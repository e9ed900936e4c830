#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
Physics2D* currentPhysics = nullptr;
PhysicsMaterial2D defaultMat;

Collider2D* colliderOf(b2Fixture* f) { return f ? reinterpret_cast<Collider2D*>(f->GetUserData().pointer) : nullptr; }

bool queryable(Collider2D* c, LayerMask mask) {
  return c && c->isActiveAndEnabled() && mask.contains(c->gameObject()->layer());
}
}  // namespace

GameObject* RaycastHit2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }

struct Physics2D::Listener : b2ContactListener {
  Physics2D* owner;
  explicit Listener(Physics2D* o) : owner(o) {}
  void BeginContact(b2Contact* c) override {
    owner->onBeginContact(c->GetFixtureA(), c->GetFixtureB(), c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor());
    if (!c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor() && !owner->pending_.empty()) {
      auto& e = owner->pending_.back();
      if (e.kind == Event::CollisionEnter) {
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        int n = c->GetManifold()->pointCount;
        glm::vec2 normal(wm.normal.x, wm.normal.y);  // from A to B
        for (int i = 0; i < n; ++i) {
          glm::vec2 p(wm.points[i].x, wm.points[i].y);
          e.forA.contacts.push_back({p, -normal});
          e.forB.contacts.push_back({p, normal});
        }
      }
    }
  }
  void EndContact(b2Contact* c) override { owner->onEndContact(c->GetFixtureA(), c->GetFixtureB()); }
};

struct Physics2D::Filter : b2ContactFilter {
  Physics2D* owner;
  explicit Filter(Physics2D* o) : owner(o) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    Collider2D* ca = colliderOf(a);
    Collider2D* cb = colliderOf(b);
    if (!ca || !cb) return true;
    if (ca->attachedRigidbody() && ca->attachedRigidbody() == cb->attachedRigidbody()) return false;
    if (!owner->engine_.layersCollide(ca->gameObject()->layer(), cb->gameObject()->layer())) return false;
    return !owner->ignored_.count(key(ca, cb));
  }
};

Physics2D::Physics2D(Engine& engine) : engine_(engine) {
  world_ = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  listener_ = std::make_unique<Listener>(this);
  filter_ = std::make_unique<Filter>(this);
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(filter_.get());
  currentPhysics = this;
}

Physics2D::~Physics2D() {
  world_->SetContactListener(nullptr);
  if (currentPhysics == this) currentPhysics = nullptr;
}

Physics2D& Physics2D::get() { return *currentPhysics; }

void Physics2D::applySettings() {
  auto& p = engine_.project();
  world_->SetGravity(b2Vec2(p.gravityX, p.gravityY));
  materials_.clear();
  for (auto& [name, m] : p.materials) materials_[name] = {name, m.friction, m.bounciness};
}

glm::vec2 Physics2D::gravity() {
  b2Vec2 g = get().world_->GetGravity();
  return {g.x, g.y};
}
void Physics2D::setGravity(glm::vec2 g) { get().world_->SetGravity(b2Vec2(g.x, g.y)); }

const PhysicsMaterial2D& Physics2D::defaultMaterial() { return defaultMat; }
const PhysicsMaterial2D* Physics2D::material(const std::string& name) {
  if (name.empty() || !currentPhysics) return &defaultMat;
  auto it = currentPhysics->materials_.find(name);
  return it == currentPhysics->materials_.end() ? &defaultMat : &it->second;
}

Physics2D::PairKey Physics2D::key(const Collider2D* a, const Collider2D* b) {
  uint64_t x = a->serial(), y = b->serial();
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

void Physics2D::registerBody(Rigidbody2D* rb) { bodies_.push_back(rb); }
void Physics2D::unregisterBody(Rigidbody2D* rb) { std::erase(bodies_, rb); }

void Physics2D::refilterAll() {
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

void Physics2D::syncTransforms() {
  auto dirty = engine_.takePhysicsDirty();
  for (auto& r : dirty) {
    GameObject* o = r.get();
    if (!o) continue;
    if (auto* rb = o->getComponent<Rigidbody2D>(); rb && rb->body()) rb->pushTransform();
    for (auto* c : o->getComponents<Collider2D>())
      if (c->fixture()) {
        c->refreshShape();
        c->refilterIfLayerChanged();
      }
  }
}

void Physics2D::simulate(float dt) {
  syncTransforms();
  for (auto* rb : bodies_) rb->beforeStep();
  inStep_ = true;
  world_->Step(dt, 8, 3);
  inStep_ = false;
  std::vector<Rigidbody2D*> bodies = bodies_;
  for (auto* rb : bodies) rb->afterStep();
  // pairs that touched before this step get their stay call after the step's enters and exits
  std::vector<PairKey> stay = triggerOrder_;
  std::vector<Event> events = std::move(pending_);
  pending_.clear();
  // within one step, events go out in the order of the colliders' creation, not Box2D's pair order
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    auto kx = x.rawA && x.rawB ? key(x.rawA, x.rawB) : PairKey{0, 0};
    auto ky = y.rawA && y.rawB ? key(y.rawA, y.rawB) : PairKey{0, 0};
    return kx < ky;
  });
  std::set<PairKey> begun;
  for (auto& e : events)
    if (e.kind == Event::TriggerEnter && e.a && e.b) begun.insert(key(e.a.get(), e.b.get()));
  dispatch(events);
  for (auto& k : stay) {
    if (begun.count(k)) continue;
    auto it = triggerPairs_.find(k);
    if (it == triggerPairs_.end()) continue;
    Ref<Collider2D> a = it->second.first, b = it->second.second;
    if (!a || !b) continue;
    Event e{Event::TriggerEnter, a, b};
    for (bool side : {true, false}) {
      Collider2D* self = side ? a.get() : b.get();
      Collider2D* other = side ? b.get() : a.get();
      if (!self || !other) break;
      std::vector<Component*> targets;
      for (auto& c : self->gameObject()->components()) targets.push_back(c.get());
      Rigidbody2D* rb = self->attachedRigidbody();
      if (rb && rb->gameObject() != self->gameObject())
        for (auto& c : rb->gameObject()->components()) targets.push_back(c.get());
      std::vector<Ref<Component>> refs(targets.begin(), targets.end());
      for (auto& t : refs)
        if (Component* c = t.get(); c && !c->isDestroying() && other) c->onTriggerStay2D(other);
    }
  }
  sweepProjectiles();
  flushEvents();
}

void Physics2D::sweepProjectiles() {
  sweptScratch_.clear();
  for (auto* rb : bodies_)
    if (rb->isSwept() && rb->body()) sweptScratch_.emplace_back(rb);
  for (auto& r : sweptScratch_)
    if (Rigidbody2D* rb = r.get(); rb && rb->body() && rb->isSwept() && !rb->gameObject()->isBeingDestroyed()) sweep(rb);
}

namespace {
struct AllRay : b2RayCastCallback {
  std::vector<RaycastHit2D>* out;
  const Rigidbody2D* skip = nullptr;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
    Collider2D* c = colliderOf(f);
    if (!c || !c->isActiveAndEnabled()) return -1;
    if (skip && f->GetBody() == skip->body()) return -1;
    RaycastHit2D h;
    h.collider = c;
    h.point = {p.x, p.y};
    h.normal = {n.x, n.y};
    h.fraction = fraction;
    out->push_back(h);
    return 1;
  }
};
void sortHits(std::vector<RaycastHit2D>& hits) {
  std::sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return a.collider->serial() < b.collider->serial();
  });
}
constexpr float kSweepSkin = 0.01f;  // a stopped body rests this far off the surface
}  // namespace

void Physics2D::sweep(Rigidbody2D* rb) {
  Ref<Rigidbody2D> self(rb);
  GameObject* selfObject = rb->gameObject();
  Collider2D* own = nullptr;
  for (auto* c : selfObject->getComponentsInChildren<Collider2D>(false))
    if (c->isActiveAndEnabled() && c->getComponentInParent<Rigidbody2D>() == rb) {
      own = c;
      break;
    }
  auto& touching = rb->sweptTouching();
  if (!own) {
    touching.clear();
    return;
  }
  if (glm::vec2 moved = rb->position() - rb->sweptFrom(); moved.x * moved.x + moved.y * moved.y < 1e-12f)
    return;  // a body at rest keeps what it touches
  Ref<Collider2D> ownRef(own);
  glm::vec2 from = rb->sweptFrom();
  glm::vec2 to = rb->position();
  std::vector<Ref<Collider2D>> nowTouching;
  std::vector<RaycastHit2D> hits;
  glm::vec2 d = to - from;
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len > 1e-6f) {
    AllRay cb;
    cb.out = &hits;
    cb.skip = rb;
    // a little past the end, so a body resting on a surface keeps touching it
    glm::vec2 end = to + d / len * (2 * kSweepSkin);
    world_->RayCast(&cb, b2Vec2(from.x, from.y), b2Vec2(end.x, end.y));
    sortHits(hits);
  }
  int layer = selfObject->layer();
  for (auto& h : hits) {
    Collider2D* other = h.collider;
    if (!self || !ownRef || !rb->body() || selfObject->isBeingDestroyed()) break;
    if (!other || !other->isActiveAndEnabled()) continue;
    if (!engine_.layersCollide(layer, other->gameObject()->layer())) continue;
    if (ignored_.count(key(own, other))) continue;
    bool trigger = own->isTrigger || other->isTrigger;
    Ref<Collider2D> otherRef(other);
    bool wasTouching = std::find(touching.begin(), touching.end(), otherRef) != touching.end();
    glm::vec2 vBefore = rb->velocity();
    Rigidbody2D* otherRb = other->attachedRigidbody();
    if (!wasTouching) {
      Event e{trigger ? Event::TriggerEnter : Event::CollisionEnter, ownRef, otherRef, own, other};
      if (!trigger) {
        e.forA.contacts.push_back({h.point, h.normal});
        e.forB.contacts.push_back({h.point, -h.normal});
        e.forA.velocityBefore = vBefore;
        e.forB.otherVelocityBefore = vBefore;
        glm::vec2 ov = otherRb ? otherRb->velocity() : glm::vec2(0);
        e.forA.otherVelocityBefore = ov;
        e.forB.velocityBefore = ov;
      }
      // the body stands at the contact while its callbacks run
      if (!trigger) rb->setPosition(h.point + h.normal * kSweepSkin);
      deliver(e, true);
      deliver(e, false);
    }
    if (trigger) continue;
    if (!self || !rb->body() || selfObject->isBeingDestroyed()) break;
    if (!ownRef || !otherRef || ignored_.count(key(own, other))) {
      if (!wasTouching) rb->setPosition(to);  // let through: the flight goes on along the ray
      continue;
    }
    nowTouching.push_back(otherRef);
    glm::vec2 v = rb->velocity();
    float into = v.x * h.normal.x + v.y * h.normal.y;
    rb->setPosition(h.point + h.normal * kSweepSkin);
    if (into < 0) {
      const PhysicsMaterial2D* ma = own->sharedMaterial();
      const PhysicsMaterial2D* mb = other->sharedMaterial();
      float e = std::max(ma ? ma->bounciness : 0.0f, mb ? mb->bounciness : 0.0f);
      rb->setVelocity(v - (1 + e) * into * h.normal);
    }
    break;
  }
  if (!self) return;
  // what stopped being crossed or touched ends
  for (auto& t : touching) {
    if (std::find(nowTouching.begin(), nowTouching.end(), t) != nowTouching.end()) continue;
    Collider2D* other = t.get();
    if (!other || !ownRef) continue;
    Event e{Event::CollisionExit, ownRef, t, own, other};
    deliver(e, true);
    deliver(e, false);
  }
  if (self) rb->sweptTouching() = std::move(nowTouching);
}

void Physics2D::flushEvents() {
  while (!pending_.empty() && !inStep_) {
    std::vector<Event> events = std::move(pending_);
    pending_.clear();
    dispatch(events);
  }
}

void Physics2D::onBeginContact(b2Fixture* fa, b2Fixture* fb, bool sensor) {
  Collider2D* a = colliderOf(fa);
  Collider2D* b = colliderOf(fb);
  if (!a || !b) return;
  Event e{sensor ? Event::TriggerEnter : Event::CollisionEnter, Ref<Collider2D>(a), Ref<Collider2D>(b), a, b};
  if (sensor) {
    PairKey k = key(a, b);
    if (!triggerPairs_.count(k)) {
      triggerPairs_[k] = {Ref<Collider2D>(a), Ref<Collider2D>(b)};
      triggerOrder_.push_back(k);
    }
  } else {
    b2Vec2 va = fa->GetBody()->GetLinearVelocity(), vb = fb->GetBody()->GetLinearVelocity();
    e.forA.velocityBefore = {va.x, va.y};
    e.forA.otherVelocityBefore = {vb.x, vb.y};
    e.forB.velocityBefore = {vb.x, vb.y};
    e.forB.otherVelocityBefore = {va.x, va.y};
  }
  pending_.push_back(std::move(e));
}

void Physics2D::onEndContact(b2Fixture* fa, b2Fixture* fb) {
  Collider2D* a = colliderOf(fa);
  Collider2D* b = colliderOf(fb);
  if (!a || !b) return;
  bool sensor = fa->IsSensor() || fb->IsSensor();
  if (sensor) {
    PairKey k = key(a, b);
    if (!triggerPairs_.erase(k)) return;  // never began (filtered) or already ended
    std::erase(triggerOrder_, k);
  }
  Event e{sensor ? Event::TriggerExit : Event::CollisionExit, Ref<Collider2D>(a), Ref<Collider2D>(b), a, b};
  pending_.push_back(std::move(e));
}

void Physics2D::colliderRemoved(Collider2D* c) {
  // trigger pairs with a collider that lost its fixture without an end (its body went first)
  for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
    if (it->first.a == c->serial() || it->first.b == c->serial()) {
      Collider2D* other = it->second.first.get() == c ? it->second.second.get() : it->second.first.get();
      PairKey k = it->first;
      it = triggerPairs_.erase(it);
      std::erase(triggerOrder_, k);
      if (other) pending_.push_back(Event{Event::TriggerExit, Ref<Collider2D>(c), Ref<Collider2D>(other), c, other});
    } else {
      ++it;
    }
  }
}

void Physics2D::dispatch(std::vector<Event>& events) {
  for (auto& e : events) {
    deliver(e, true);
    deliver(e, false);
  }
}

void Physics2D::deliver(const Event& e, bool sideA) {
  Collider2D* self = sideA ? e.a.get() : e.b.get();
  Collider2D* other = sideA ? e.b.get() : e.a.get();
  if (!self || !other) return;
  GameObject* selfObject = self->gameObject();
  if (!selfObject->activeInHierarchy() && e.kind != Event::TriggerExit && e.kind != Event::CollisionExit) return;
  std::vector<Ref<Component>> targets;
  for (auto& c : selfObject->components()) targets.emplace_back(c.get());
  Rigidbody2D* rb = self->attachedRigidbody();
  if (rb && rb->gameObject() != selfObject)
    for (auto& c : rb->gameObject()->components()) targets.emplace_back(c.get());
  Collision2D col = sideA ? e.forA : e.forB;
  col.collider = other;
  col.otherCollider = self;
  col.rigidbody = other->attachedRigidbody();
  col.gameObject = other->gameObject();
  col.relativeVelocity = col.otherVelocityBefore - col.velocityBefore;
  col.material = self->sharedMaterial();
  col.otherMaterial = other->sharedMaterial();
  for (auto& t : targets) {
    Component* c = t.get();
    if (!c || c->isDestroying()) continue;
    // the other side may be gone after an earlier callback
    other = sideA ? e.b.get() : e.a.get();
    if (!other) return;
    switch (e.kind) {
      case Event::CollisionEnter: c->onCollisionEnter2D(col); break;
      case Event::CollisionExit: c->onCollisionExit2D(col); break;
      case Event::TriggerEnter: c->onTriggerEnter2D(other); break;
      case Event::TriggerExit: c->onTriggerExit2D(other); break;
    }
  }
}

// ---- queries ----
namespace {
void ensureSynced() {
  if (currentPhysics && !currentPhysics->inStep()) currentPhysics->syncTransforms();
}

struct ClosestRay : b2RayCastCallback {
  LayerMask mask;
  RaycastHit2D hit;
  float best = 2;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
    Collider2D* c = colliderOf(f);
    if (!queryable(c, mask)) return -1;
    if (fraction < best || (fraction == best && hit.collider && c->serial() < hit.collider->serial())) {
      best = fraction;
      hit.collider = c;
      hit.point = {p.x, p.y};
      hit.normal = {n.x, n.y};
      hit.fraction = fraction;
    }
    return fraction;
  }
};

std::vector<Collider2D*> overlapShape(const b2Shape& shape, const b2Transform& xf, LayerMask mask) {
  ensureSynced();
  std::vector<Collider2D*> out;
  if (!currentPhysics) return out;
  b2AABB box;
  shape.ComputeAABB(&box, xf, 0);
  struct Q : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* f) override {
      found.push_back(f);
      return true;
    }
  } q;
  currentPhysics->world()->QueryAABB(&q, box);
  for (b2Fixture* f : q.found) {
    Collider2D* c = colliderOf(f);
    if (!queryable(c, mask)) continue;
    if (!b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) continue;
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->serial() < b->serial(); });
  return out;
}
}  // namespace

RaycastHit2D Physics2D::raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask) {
  ensureSynced();
  float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  if (!currentPhysics || len < 1e-9f || !(distance > 0)) return {};
  if (!std::isfinite(distance) || distance > 1e6f) distance = 1e6f;
  glm::vec2 d = direction / len;
  ClosestRay cb;
  cb.mask = mask;
  b2Vec2 p1(origin.x, origin.y), p2(origin.x + d.x * distance, origin.y + d.y * distance);
  currentPhysics->world()->RayCast(&cb, p1, p2);
  if (cb.hit.collider) cb.hit.distance = cb.hit.fraction * distance;
  return cb.hit;
}

RaycastHit2D Physics2D::linecast(glm::vec2 from, glm::vec2 to, LayerMask mask) {
  glm::vec2 d = to - from;
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  return raycast(from, d, len, mask);
}

std::vector<RaycastHit2D> Physics2D::raycastAll(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask) {
  ensureSynced();
  std::vector<RaycastHit2D> hits;
  float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  if (!currentPhysics || len < 1e-9f || !(distance > 0)) return hits;
  if (!std::isfinite(distance) || distance > 1e6f) distance = 1e6f;
  glm::vec2 d = direction / len;
  AllRay cb;
  cb.out = &hits;
  currentPhysics->world()->RayCast(&cb, b2Vec2(origin.x, origin.y), b2Vec2(origin.x + d.x * distance, origin.y + d.y * distance));
  std::erase_if(hits, [&](const RaycastHit2D& h) { return !queryable(h.collider, mask); });
  sortHits(hits);
  for (auto& h : hits) h.distance = h.fraction * distance;
  return hits;
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(glm::vec2 center, float radius, LayerMask mask) {
  b2CircleShape s;
  s.m_radius = std::max(radius, 1e-4f);
  b2Transform xf;
  xf.Set(b2Vec2(center.x, center.y), 0);
  return overlapShape(s, xf, mask);
}

Collider2D* Physics2D::overlapCircle(glm::vec2 center, float radius, LayerMask mask) {
  auto v = overlapCircleAll(center, radius, mask);
  return v.empty() ? nullptr : v.front();
}

std::vector<Collider2D*> Physics2D::overlapAreaAll(glm::vec2 a, glm::vec2 b, LayerMask mask) {
  glm::vec2 lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y));
  glm::vec2 half = glm::max((hi - lo) * 0.5f, glm::vec2(1e-3f));
  b2PolygonShape s;
  s.SetAsBox(half.x, half.y);
  b2Transform xf;
  glm::vec2 c = (lo + hi) * 0.5f;
  xf.Set(b2Vec2(c.x, c.y), 0);
  return overlapShape(s, xf, mask);
}

Collider2D* Physics2D::overlapArea(glm::vec2 a, glm::vec2 b, LayerMask mask) {
  auto v = overlapAreaAll(a, b, mask);
  return v.empty() ? nullptr : v.front();
}

Collider2D* Physics2D::overlapPoint(glm::vec2 p, LayerMask mask) { return overlapCircle(p, 1e-4f, mask); }

void Physics2D::ignoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  if (!a || !b || !currentPhysics) return;
  PairKey k = key(a, b);
  if (ignore) currentPhysics->ignored_.insert(k);
  else currentPhysics->ignored_.erase(k);
  if (a->fixture()) a->fixture()->Refilter();
  if (b->fixture()) b->fixture()->Refilter();
}

bool Physics2D::isIgnored(const Collider2D* a, const Collider2D* b) {
  return currentPhysics && currentPhysics->ignored_.count(key(a, b));
}

}  // namespace engine
