/*
 * Runs a Box2D world for the engine and turns its contacts into calls on components. A step first
 * brings changed fields and transforms into the world, lets Box2D step, and hands the events
 * queued meanwhile to both colliders; swept bodies then fly through a time-of-impact search of
 * their own, which stops them at solids and calls components directly. Contacts that begin or end
 * inside the Box2D step are just queued, since the world is locked there. Pair state is keyed by
 * the two colliders' serials, smaller first, so both orders find the same entry. Ray and overlap
 * queries work on the current instance, sync moved transforms before they look, and test the
 * shapes of swept colliders separately in overlaps.
 */
#include "engine/physics/Physics2D.h"
#include "engine/core/EngineInternal.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
// The instance behind the static functions. The newest constructor sets it, and a destructor
// clears it only while it still points to that same object.
Physics2D* currentPhysics = nullptr;
PhysicsMaterial2D defaultMat;

// A fixture's user data holds its collider's address. Null comes back for a null fixture or one
// without a collider, so callers test the result.
Collider2D* colliderOf(b2Fixture* f) { return f ? reinterpret_cast<Collider2D*>(f->GetUserData().pointer) : nullptr; }

// The layer first: most candidates of a query (the projectiles' shapes among them) fail on it, and it is
// cheaper than the active test.
inline bool queryable(Collider2D* c, LayerMask mask) {
  GameObject* o = c ? c->gameObject() : nullptr;
  return o && mask.contains(o->layer()) && c->isActiveAndEnabled();
}

// A list kept from step to step so a steady step allocates nothing. Borrowing takes its storage for the
// scope and gives it back cleared; a nested borrow (from a callback) takes one of the lists that earlier
// nested borrows gave back, so callbacks inside callbacks stop allocating too once they have run.
template <class T>
class Borrowed {
 public:
  // A home without capacity was either never filled or is lent to an outer borrow, and a spare
  // then saves an allocation. The home must outlive the borrow, because the destructor writes to
  // it.
  explicit Borrowed(std::vector<T>& home) : home_(home) {
    auto& extra = spares();
    if (home_.capacity() == 0 && !extra.empty()) {
      list.swap(extra.back());
      extra.pop_back();
    } else {
      list.swap(home_);
    }
    list.clear();
  }
  // The larger storage goes home and the smaller becomes a spare. Say the outer list has room for
  // 64 and a nested one gave 16 back to the empty home: 64 is swapped in and the 16 moves to the
  // spares. Clearing first drops the Refs the list held.
  ~Borrowed() {
    list.clear();
    if (list.capacity() > home_.capacity()) list.swap(home_);
    if (list.capacity() > 0) spares().push_back(std::move(list));
  }
  Borrowed(const Borrowed&) = delete;
  std::vector<T> list;

 private:
  // One pool per element type, so a spare from one home can serve another home of the same type.
  static std::vector<std::vector<T>>& spares() {
    static std::vector<std::vector<T>> s;
    return s;
  }
  std::vector<T>& home_;
};

// Sorts a step's few events keeping the order of equals, without the buffer std::stable_sort takes.
template <class T, class Less>
void stableSortSmall(std::vector<T>& v, Less less) {
  // Up to 64 entries an insertion sort in place is enough, at most 2016 comparisons. It stays
  // stable because equal entries are not swapped: less(v[j], v[j - 1]) is false for them.
  if (v.size() > 64) {
    std::stable_sort(v.begin(), v.end(), less);
    return;
  }
  for (size_t i = 1; i < v.size(); ++i)
    for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

// Homes for the Borrowed lists below. Lists walked while component code may run hold Refs, which
// are checked again before use, as a callback can destroy what comes later in the list.
std::vector<Ref<GameObject>> movedScratch;
std::vector<Rigidbody2D*> bodiesScratch;
std::vector<Ref<Component>> targetsScratch;
std::vector<b2Fixture*> foundScratch;
std::vector<Collider2D*> overlapScratch;
std::vector<Ref<Rigidbody2D>> bodyRefsScratch;
std::vector<Ref<Collider2D>> colliderRefsScratch;
}  // namespace

GameObject* RaycastHit2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }

// Receives Box2D's contact calls. They can come in the middle of a step, so it records events and
// leaves the calls to components for later.
struct Physics2D::Listener : b2ContactListener {
  Physics2D* owner;
  explicit Listener(Physics2D* o) : owner(o) {}
  // onBeginContact() queues the event with velocities, and the contact points are then added to
  // that entry at the back of pending_. Sensors have no manifold points, so they are left out
  // here.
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
          // Each side gets the normal that points from the other collider towards itself. With A
          // below B the world normal is (0, 1), so A is given (0, -1) and B (0, 1).
          e.forA.contacts.push_back({p, -normal});
          e.forB.contacts.push_back({p, normal});
        }
      }
    }
  }
  void EndContact(b2Contact* c) override { owner->onEndContact(c->GetFixtureA(), c->GetFixtureB()); }
};

// Box2D asks this when it considers a pair, not on every step. A change to layers, ignored pairs
// or attached bodies therefore shows on existing contacts only after a refilter.
struct Physics2D::Filter : b2ContactFilter {
  Physics2D* owner;
  explicit Filter(Physics2D* o) : owner(o) {}
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    Collider2D* ca = colliderOf(a);
    Collider2D* cb = colliderOf(b);
    if (!ca || !cb) return true;
    // Colliders that belong to one rigidbody do not collide with each other. The null test
    // matters: two colliders without a body would otherwise compare equal and pass through each
    // other.
    if (ca->attachedRigidbody() && ca->attachedRigidbody() == cb->attachedRigidbody()) return false;
    if (!owner->engine_.layersCollide(ca->gameObject()->layer(), cb->gameObject()->layer())) return false;
    return !owner->ignored_.count(key(ca, cb));
  }
};

// The world keeps plain pointers to the listener and the filter, so both are members that live
// beside it. The gravity given here holds until applySettings() or setGravity() replaces it.
Physics2D::Physics2D(Engine& engine) : engine_(engine) {
  world_ = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  listener_ = std::make_unique<Listener>(this);
  filter_ = std::make_unique<Filter>(this);
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(filter_.get());
  currentPhysics = this;
}

// The listener is unhooked before the members are destroyed, so tearing down the world cannot
// queue events. The instance pointer is left alone if a newer instance has taken it over.
Physics2D::~Physics2D() {
  world_->SetContactListener(nullptr);
  if (currentPhysics == this) currentPhysics = nullptr;
}

// Needs a live instance; functions that may run without one test currentPhysics themselves.
Physics2D& Physics2D::get() { return *currentPhysics; }

// Rebuilds the material table from the project. A pointer that material() returned from the old
// table does not outlive this call, so colliders have to look their material up again.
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
// Does not return null: an empty name, an unknown name or a missing instance gives the default
// material.
const PhysicsMaterial2D* Physics2D::material(const std::string& name) {
  if (name.empty() || !currentPhysics) return &defaultMat;
  auto it = currentPhysics->materials_.find(name);
  return it == currentPhysics->materials_.end() ? &defaultMat : &it->second;
}

// Makes the pair independent of argument order: serials 9 and 4 give {4, 9} either way round. The
// sets and maps of pairs rely on this, since Box2D may report the two fixtures in either order.
Physics2D::PairKey Physics2D::key(const Collider2D* a, const Collider2D* b) {
  uint64_t x = a->serial(), y = b->serial();
  return x < y ? PairKey{x, y} : PairKey{y, x};
}

// The list holds plain pointers that each step follows, so a body has to be unregistered before it
// is freed.
void Physics2D::registerBody(Rigidbody2D* rb) { bodies_.push_back(rb); }
void Physics2D::unregisterBody(Rigidbody2D* rb) { std::erase(bodies_, rb); }

// Marks the contacts of all fixtures to be filtered again and lets new pairs be found; Box2D acts
// on it in its next step.
void Physics2D::refilterAll() {
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

// Carries transforms changed by code into Box2D. The engine's list is taken over rather than read,
// so a change is pushed once, and objects destroyed since they were listed are skipped. The body's
// pose goes first, then the shapes of the object's colliders.
void Physics2D::syncTransforms() {
  Borrowed<Ref<GameObject>> dirty(movedScratch);
  detail::EngineInternal::takePhysicsDirty(engine_, dirty.list);
  for (auto& r : dirty.list) {
    GameObject* o = r.get();
    if (!o) continue;
    if (auto* rb = o->getComponent<Rigidbody2D>(); rb && rb->body()) rb->pushTransform();
    o->forEachComponent<Collider2D>([](Collider2D* c) {
      // A collider with neither a fixture nor a swept shape has nothing in use to refresh.
      if (c->fixture() || c->sweptShape()) {
        c->refreshShape();
        c->refilterIfLayerChanged();
      }
    });
  }
}

void Physics2D::setInterpolation(bool on) {
  if (interpolation_ == on) return;
  // Has to come before the flag changes, because restoreExactPoses() returns at once when
  // interpolation is off.
  if (!on) restoreExactPoses();
  interpolation_ = on;
  // The recorded poses are dropped either way, so nothing is blended until a whole step has stored
  // both ends again.
  for (auto* rb : bodies_) rb->stepPoses().valid = false;
}

void Physics2D::restoreExactPoses() {
  if (!interpolation_) return;
  for (auto* rb : bodies_) rb->restoreExactPose();
}

// Shows each body between its poses before and after the last step: from x = 2 to x = 4, an alpha
// of 0.25 shows 2.5. Only the transform is written, quietly, and the exact local pose is kept so
// that it can be put back. A pose that is already blended is skipped, or the blended value would
// be stored as the exact one.
void Physics2D::interpolatePoses(float alpha) {
  if (!interpolation_) return;
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  for (auto* rb : bodies_) {
    Rigidbody2D::StepPoses& s = rb->stepPoses();
    if (!s.valid || s.blended) continue;
    Transform& t = rb->gameObject()->transform();
    glm::vec3 p = t.position();
    glm::quat q = t.rotation();
    // moved by code since the step, or carried by another body: shown as it is
    if (p != s.toPosition || q != s.toRotation) continue;
    // A body that did not move needs no blending, which spares resting bodies the transform write.
    if (s.fromPosition == s.toPosition && s.fromRotation == s.toRotation) continue;
    GameObject* parent = rb->gameObject()->parent();
    // A body below another body in the hierarchy is carried along by it. Blending both would make
    // the result depend on which of them this loop reaches first.
    if (parent && parent->getComponentInParent<Rigidbody2D>()) continue;
    glm::vec3 shown = s.fromPosition + (s.toPosition - s.fromPosition) * alpha;
    // a turn about the vertical axis (facing the other way) is not blended: it happens at the step
    float dot = glm::dot(s.fromRotation, s.toRotation);
    // The dot product of two unit quaternions is the cosine of half the angle between them, so 0.9
    // allows turns of up to about 52 degrees in a step. A half turn gives 0 and is shown at its
    // end pose. The absolute value is taken because q and -q are the same rotation.
    glm::quat shownRotation = std::fabs(dot) > 0.9f ? glm::normalize(glm::slerp(s.fromRotation, s.toRotation, alpha)) : s.toRotation;
    // Read before the shown pose overwrites the transform.
    s.exactPosition = t.localPosition();
    s.exactRotation = t.localRotation();
    t.setWorldPoseQuietly(shown, shownRotation);
    // kept as the transform holds them, so putting the exact pose back can tell whether code moved it
    s.shownPosition = t.localPosition();
    s.shownRotation = t.localRotation();
    s.blended = true;
  }
}

// Both passes collect first and apply afterwards, since applying may rebuild fixtures and so
// change the very lists being walked. The Refs let a body or collider that vanishes on the way be
// skipped.
void Physics2D::applyFieldChanges() {
  // bodies first: a body that changes to or from swept rebuilds its colliders
  {
    Borrowed<Ref<Rigidbody2D>> bodies(bodyRefsScratch);
    for (auto* rb : bodies_) bodies.list.emplace_back(rb);
    for (auto& r : bodies.list)
      if (Rigidbody2D* rb = r.get()) rb->applyFieldChanges();
  }
  Borrowed<Ref<Collider2D>> colliders(colliderRefsScratch);
  // A collider of several pieces has several fixtures but is listed once, at the one that
  // fixture() returns. Swept colliders are added from their own list.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      if (Collider2D* c = colliderOf(f); c && c->fixture() == f) colliders.list.emplace_back(c);
  for (auto* c : sweptColliders_) colliders.list.emplace_back(c);
  for (auto& r : colliders.list)
    if (Collider2D* c = r.get()) c->applyFieldChanges();
}

// One fixed step. The order matters: changes made by code go in before Box2D runs, enters and
// exits come before stays, projectiles fly after the world has settled, and the end poses are read
// last.
void Physics2D::simulate(float dt) {
  applyFieldChanges();
  syncTransforms();
  // Recorded after the sync, so a move made by code between two steps becomes the start of the
  // blend and is not smeared over it.
  if (interpolation_)
    for (auto* rb : bodies_) {
      auto& s = rb->stepPoses();
      const Transform& t = rb->gameObject()->transform();
      s.fromPosition = t.position();
      s.fromRotation = t.rotation();
    }
  // The new number is given to the bodies in beforeStep(); sweepProjectiles() later uses it to
  // pick those that took part in this step.
  ++step_;
  for (auto* rb : bodies_) rb->beforeStep(step_);
  // While this is set, flushEvents() sends nothing and queries do not push transforms, because
  // Box2D's world is locked.
  inStep_ = true;
  // 8 velocity and 3 position iterations of the solver.
  world_->Step(dt, 8, 3);
  inStep_ = false;
  {
    // Works on a copy, so bodies_ may change while the bodies handle the end of the step.
    Borrowed<Rigidbody2D*> bodies(bodiesScratch);
    bodies.list.assign(bodies_.begin(), bodies_.end());
    for (auto* rb : bodies.list) rb->afterStep();
  }
  // pairs that touched before this step get their stay call after the step's enters and exits
  Borrowed<PairKey> stayList(stayScratch_);
  std::vector<PairKey>& stay = stayList.list;
  // Copied before any callback runs, so a pair that starts in one has to wait for the next step.
  // Pairs that ended during the Box2D step have already left triggerOrder_; pairs that began in it
  // are still here and are filtered out through begun.
  stay.assign(triggerOrder_.begin(), triggerOrder_.end());
  Borrowed<Event> eventList(eventScratch_);
  std::vector<Event>& events = eventList.list;
  // Leaves pending_ empty, so callbacks can queue new events while these are being sent. The flush
  // at the end of the step picks those up.
  events.swap(pending_);
  // within one step, events go out in the order of the colliders' creation, not Box2D's pair order
  stableSortSmall(events, [](const Event& x, const Event& y) {
    // An event without both raw pointers sorts first, under {0, 0}. A pair that ends and begins
    // again in one step has equal keys, and the stable sort keeps its events in the order they
    // happened.
    auto kx = x.rawA && x.rawB ? key(x.rawA, x.rawB) : PairKey{0, 0};
    auto ky = y.rawA && y.rawB ? key(y.rawA, y.rawB) : PairKey{0, 0};
    return kx < ky;
  });
  // The pairs whose enter call goes out in this step. They are sorted for the binary search below
  // and get no stay call until the next step.
  Borrowed<PairKey> begunList(begunScratch_);
  std::vector<PairKey>& begun = begunList.list;
  for (auto& e : events)
    if (e.kind == Event::TriggerEnter && e.a && e.b) begun.push_back(key(e.a.get(), e.b.get()));
  std::sort(begun.begin(), begun.end());
  dispatch(events);
  for (auto& k : stay) {
    if (std::binary_search(begun.begin(), begun.end(), k)) continue;
    // Looked up again for each pair, because an earlier callback may have ended it.
    auto it = triggerPairs_.find(k);
    if (it == triggerPairs_.end()) continue;
    // Copies of the Refs, since the map entry can go away while the callbacks below run.
    Ref<Collider2D> a = it->second.first, b = it->second.second;
    if (!a || !b) continue;
    for (bool side : {true, false}) {
      Collider2D* self = side ? a.get() : b.get();
      Collider2D* other = side ? b.get() : a.get();
      if (!self || !other) break;
      // The receivers are the components on the collider's own object and, if the rigidbody sits
      // on another object, the components there too. They are listed first because a callback may
      // add or remove components.
      Borrowed<Ref<Component>> targets(targetsScratch);
      for (auto& c : self->gameObject()->components()) targets.list.emplace_back(c.get());
      Rigidbody2D* rb = self->attachedRigidbody();
      if (rb && rb->gameObject() != self->gameObject())
        for (auto& c : rb->gameObject()->components()) targets.list.emplace_back(c.get());
      for (auto& t : targets.list)
        if (Component* c = t.get(); c && !c->isDestroying() && other) c->onTriggerStay2D(other);
    }
  }
  sweepProjectiles();
  // Sends what the callbacks and the sweeps have queued since pending_ was swapped out.
  flushEvents();
  // The end of the blend is read after the sweeps, which move their bodies to where they stopped.
  if (interpolation_)
    for (auto* rb : bodies_) {
      auto& s = rb->stepPoses();
      const Transform& t = rb->gameObject()->transform();
      s.toPosition = t.position();
      s.toRotation = t.rotation();
      s.valid = true;
    }
}

void Physics2D::sweepProjectiles() {
  // The bodies are collected before any flies, because callbacks during one flight can destroy
  // other bodies or change bodies_. Each one is checked again when its turn comes.
  sweptScratch_.clear();
  for (auto* rb : bodies_)
    if (rb->isSwept() && rb->body() && rb->sweptThisStep(step_)) sweptScratch_.emplace_back(rb);
  for (auto& r : sweptScratch_)
    if (Rigidbody2D* rb = r.get(); rb && rb->body() && rb->isSwept() && !rb->gameObject()->isBeingDestroyed()) sweep(rb);
}

namespace {
// Gathers all fixtures along the ray. Returning -1 passes over a fixture and 1 goes on with the
// ray at full length. The layer mask is not tested here; raycastAll() does that afterwards.
struct AllRay : b2RayCastCallback {
  std::vector<RaycastHit2D>* out;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
    Collider2D* c = colliderOf(f);
    if (!c || !c->isActiveAndEnabled()) return -1;
    RaycastHit2D h;
    h.collider = c;
    h.point = {p.x, p.y};
    h.normal = {n.x, n.y};
    h.fraction = fraction;
    out->push_back(h);
    return 1;
  }
};
// Nearest first; a collider of several pieces counts once, where the ray first meets it.
void sortHits(std::vector<RaycastHit2D>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return a.collider->serial() < b.collider->serial();
  });
  // The sort above puts a collider's nearest piece first, so the first insertion is the hit to
  // keep and later ones are dropped.
  std::set<const Collider2D*> seen;
  std::erase_if(hits, [&](const RaycastHit2D& h) { return !seen.insert(h.collider).second; });
}

// These distances depend on each other. A stopped body rests 0.01 away, which is more than
// kTouching, so its next flight does not begin inside the surface; it is less than kKeepTouching,
// so the contact is still held.
constexpr float kSweepSkin = 0.01f;        // a stopped body rests this far off the surface
constexpr float kTouching = 0.001f;        // shapes this close count as touching
constexpr float kKeepTouching = 0.025f;    // a held solid contact lasts while the shapes are this close
// A limit on the advancement steps; timeOfImpact() settles the case where it is reached.
constexpr int kMaxAdvance = 24;

// A shape as the distance routine sees it: its core points and the radius around them. Polygons are
// taken without Box2D's skin, so a shape meets a box where the box's outline is.
struct Proxy {
  b2DistanceProxy proxy;
  float radius = 0;
  // Reads circles and polygons only, as anything else would be cast to a polygon. The distance
  // proxy keeps a pointer to the shape's points, so the shape must outlive this object.
  explicit Proxy(const b2Shape* s) {
    if (s->GetType() == b2Shape::e_circle) {
      auto* c = static_cast<const b2CircleShape*>(s);
      proxy.Set(&c->m_p, 1, 0);
      radius = c->m_radius;
    } else {
      auto* p = static_cast<const b2PolygonShape*>(s);
      proxy.Set(p->m_vertices, p->m_count, 0);
    }
  }
};

struct Gap {
  float separation = 0;  // between the outlines; negative when they overlap
  glm::vec2 normal{0};   // from the other shape towards this one; zero when the cores overlap
  glm::vec2 point{0};    // on the other's outline
};

// Measures between the cores and then takes off the radii: a circle of radius 0.5 whose centre is
// 2 from a box has a gap of 1.5. Overlapping cores have distance 0, so the result is then minus
// the radii and says nothing about the real depth.
Gap gapBetween(const Proxy& self, const b2Transform& xs, const Proxy& other, const b2Transform& xo) {
  b2DistanceInput in;
  in.proxyA = self.proxy;
  in.proxyB = other.proxy;
  in.transformA = xs;
  in.transformB = xo;
  in.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  Gap g;
  g.separation = out.distance - self.radius - other.radius;
  glm::vec2 pa(out.pointA.x, out.pointA.y), pb(out.pointB.x, out.pointB.y);
  // At almost no distance the direction cannot be worked out, so the normal stays zero and callers
  // have to find one elsewhere.
  if (out.distance > 1e-5f) {
    g.normal = (pa - pb) / out.distance;
    g.point = pb + g.normal * other.radius;
  } else {
    g.point = pb;
  }
  return g;
}

// Point and normal of two overlapping shapes whose cores overlap, as Box2D's contacts find them.
bool overlapContact(const b2Shape* self, const b2Transform& xs, const b2Shape* other, const b2Transform& xo, Gap& g) {
  b2Manifold m;
  m.pointCount = 0;
  // Box2D's polygon and circle routine wants the polygon first. The other shape is therefore A in
  // every case but one, a polygon meeting a circle, and flip remembers that case.
  bool selfCircle = self->GetType() == b2Shape::e_circle, otherCircle = other->GetType() == b2Shape::e_circle;
  bool flip = false;
  if (selfCircle && otherCircle) {
    b2CollideCircles(&m, static_cast<const b2CircleShape*>(other), xo, static_cast<const b2CircleShape*>(self), xs);
  } else if (selfCircle) {
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(other), xo, static_cast<const b2CircleShape*>(self), xs);
  } else if (otherCircle) {
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(self), xs, static_cast<const b2CircleShape*>(other), xo);
    flip = true;
  } else {
    b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(other), xo, static_cast<const b2PolygonShape*>(self), xs);
  }
  // Without contact points g is left as it was, and the caller has to choose a normal.
  if (m.pointCount == 0) return false;
  b2WorldManifold wm;
  if (flip) wm.Initialize(&m, xs, self->m_radius, xo, other->m_radius);
  else wm.Initialize(&m, xo, other->m_radius, xs, self->m_radius);
  // Box2D's normal runs from A to B. That already points towards self when the other shape is A,
  // and has to be turned round in the flipped case.
  g.normal = flip ? -glm::vec2(wm.normal.x, wm.normal.y) : glm::vec2(wm.normal.x, wm.normal.y);
  g.point = {wm.points[0].x, wm.points[0].y};
  return true;
}

// Moves the position and keeps the rotation, so a shape does not turn during its flight.
b2Transform at(const b2Transform& base, glm::vec2 p) {
  b2Transform x = base;
  x.p.Set(p.x, p.y);
  return x;
}

// The first time in [0, tMax] at which the shape moving by `move` per unit time touches the other, by
// conservative advancement: the gap of a translating convex shape is convex in time, so stepping by
// gap / closing speed never passes the touch.
bool timeOfImpact(const Proxy& self, const b2Transform& xs, glm::vec2 from, glm::vec2 move, float tMax, const Proxy& other,
                  const b2Transform& xo, Gap gap, float& t) {
  // The gap passed in must be the one at time 0. On a true result t holds the time of the touch.
  t = 0;
  for (int i = 0; i < kMaxAdvance; ++i) {
    if (gap.separation <= kTouching) return true;
    // The normal points from the other shape to this one, so moving against it closes the gap. If
    // the gap is not closing now it will not close later, because it is convex in time, and the
    // search can end.
    float closing = -(move.x * gap.normal.x + move.y * gap.normal.y);
    if (closing <= 1e-9f) return false;  // apart and not closing in
    // With a gap of 3 and a move of (4, 0) against the normal (-1, 0), closing is 4 and t becomes
    // 0.75. A flat face is reached in one step; corners and round shapes take more.
    t += gap.separation / closing;
    if (t > tMax) return false;
    gap = gapBetween(self, at(xs, from + move * t), other, xo);
  }
  // Out of steps: being within the resting distance still counts as a touch.
  return gap.separation <= kSweepSkin;
}

// A collider met on a flight, with t as a fraction of the move. A solid can have a t slightly
// above 1, since it is looked for a little past the end.
struct SweptHit {
  Collider2D* collider;
  float t;  // 0: touched where the body started
  Gap gap;
  bool trigger;
};
}  // namespace

void Physics2D::addSwept(Collider2D* c) { sweptColliders_.push_back(c); }
// Fills the hole with the last entry, so the list has no lasting order; overlap queries sort their
// results by serial instead. An unknown collider is ignored.
void Physics2D::removeSwept(Collider2D* c) {
  auto it = std::find(sweptColliders_.begin(), sweptColliders_.end(), c);
  if (it == sweptColliders_.end()) return;
  *it = sweptColliders_.back();
  sweptColliders_.pop_back();
}

// Counts how many contacts of swept bodies name this collider as the other side. A new entry
// starts at 0 and one that falls to 0 or below is removed, so colliderRemoved() can see from the
// map alone whether it must search the bodies.
void Physics2D::holdSwept(uint64_t serial, int delta) {
  auto& n = sweptHeld_[serial];
  n += delta;
  if (n <= 0) sweptHeld_.erase(serial);
}

// The list is taken from the body first, so callbacks already find it without contacts. Inside a
// step the flush does nothing and the exits wait in pending_.
void Physics2D::endSweptContacts(Rigidbody2D* rb) {
  auto held = std::move(rb->sweptContacts());
  rb->sweptContacts().clear();
  for (auto& h : held) {
    holdSwept(h.otherSerial, -1);
    Collider2D* own = h.own.get();
    Collider2D* other = h.other.get();
    if (!other) continue;
    Event e{h.trigger ? Event::TriggerExit : Event::CollisionExit, h.own, h.other, own, other};
    pending_.push_back(std::move(e));
  }
  flushEvents();
}

// Flies one swept body from where it started the step to where it wants to be. It gathers the
// colliders in the way, sorts them by time of touch and goes through them: triggers are reported
// and passed, the first solid in force stops the body and reflects its velocity. Contacts from the
// last step that were not met again are then kept if still close, or ended. Components are called
// along the way, so after every call the body, its collider and the other side are checked again.
void Physics2D::sweep(Rigidbody2D* rb) {
  Ref<Rigidbody2D> self(rb);
  GameObject* selfObject = rb->gameObject();
  Collider2D* own = nullptr;
  // A single collider flies for the whole body: the active one created first. Without one the body
  // can touch nothing, so its held contacts end.
  for (Collider2D* c : rb->sweptColliders()) {
    if (c->isActiveAndEnabled() && (!own || c->serial() < own->serial())) own = c;
  }
  if (!own) {
    endSweptContacts(rb);
    return;
  }
  Ref<Collider2D> ownRef(own);
  const b2Shape* ownShape = own->sweptShape();
  Proxy ownProxy(ownShape);
  // A copy, because the body's own transform changes when it is placed at a contact below, while
  // all measurements need the original rotation.
  const b2Transform base = rb->body()->GetTransform();
  const glm::vec2 from = rb->sweptFrom();
  const glm::vec2 to = rb->position();
  const glm::vec2 move = to - from;
  // For a flight of 0.5, solids are looked for up to 1 + 0.02 / 0.5 = 1.04, which is 0.02 past the
  // end and so further than the 0.01 a body rests off a surface. A body that hardly moved has no
  // direction to extend.
  const float len = std::sqrt(move.x * move.x + move.y * move.y);
  // a solid may be met a little past the end, so a body resting on a surface keeps touching it
  const float tMaxSolid = len > 1e-6f ? 1 + 2 * kSweepSkin / len : 1;
  const b2Transform xFrom = at(base, from);

  // The shape does not turn in flight, so the box around its start and end covers the whole path.
  // The margin also takes in surfaces that are merely close enough to keep a contact.
  b2AABB box, endBox;
  ownShape->ComputeAABB(&box, xFrom, 0);
  ownShape->ComputeAABB(&endBox, at(base, from + move * tMaxSolid), 0);
  box.Combine(endBox);
  box.lowerBound -= b2Vec2(kKeepTouching, kKeepTouching);
  box.upperBound += b2Vec2(kKeepTouching, kKeepTouching);
  Borrowed<b2Fixture*> found(foundScratch);
  struct Q : b2QueryCallback {
    std::vector<b2Fixture*>* found;
    b2Body* selfBody;
    // Collects candidates and nothing more; returning true keeps the query going. The body's own
    // fixtures are left out.
    bool ReportFixture(b2Fixture* f) override {
      if (f->GetBody() != selfBody) found->push_back(f);
      return true;
    }
  } q;
  q.found = &found.list;
  q.selfBody = rb->body();
  world_->QueryAABB(&q, box);

  const int layer = selfObject->layer();
  static std::vector<SweptHit> hitsScratch;
  Borrowed<SweptHit> hitList(hitsScratch);
  std::vector<SweptHit>& hits = hitList.list;
  for (b2Fixture* f : found.list) {
    Collider2D* other = colliderOf(f);
    if (!other || !other->isActiveAndEnabled()) continue;
    auto type = f->GetShape()->GetType();
    // Proxy can read only these two kinds of shape.
    if (type != b2Shape::e_circle && type != b2Shape::e_polygon) continue;
    // The layer and ignore rules are applied by hand, as Box2D's contact filter is not asked about
    // a swept flight.
    if (!engine_.layersCollide(layer, other->gameObject()->layer())) continue;
    if (ignored_.count(key(own, other))) continue;
    bool trigger = own->isTrigger || other->isTrigger;
    Proxy otherProxy(f->GetShape());
    const b2Transform& xo = f->GetBody()->GetTransform();
    Gap g = gapBetween(ownProxy, xFrom, otherProxy, xo);
    // Already touching at the start, so t is 0. When the cores overlap there is no normal from the
    // distance, and Box2D's manifold supplies one. If that fails too, the normal points back along
    // the move, or up for a body that did not move.
    if (g.separation <= kTouching) {
      if (g.normal == glm::vec2(0) && !overlapContact(ownShape, xFrom, f->GetShape(), xo, g)) {
        g.point = from;
        g.normal = len > 1e-6f ? -move / len : glm::vec2(0, 1);
      }
      hits.push_back({other, 0, g, trigger});
      continue;
    }
    float t;
    // A trigger counts only within the real move, up to 1, while a solid may be met a little
    // beyond it.
    if (len > 1e-6f && timeOfImpact(ownProxy, base, from, move, trigger ? 1 : tMaxSolid, otherProxy, xo, g, t)) {
      g = gapBetween(ownProxy, at(base, from + move * t), otherProxy, xo);
      if (g.normal == glm::vec2(0)) g.normal = -move / len;
      hits.push_back({other, t, g, trigger});
    }
  }
  // Earliest touch first; at equal times the collider created first, so the order does not depend
  // on Box2D's query.
  std::sort(hits.begin(), hits.end(), [](const SweptHit& a, const SweptHit& b) {
    if (a.t != b.t) return a.t < b.t;
    return a.collider->serial() < b.collider->serial();
  });
  {
    // a collider of several pieces is met once, by its first piece in the way
    static std::vector<const Collider2D*> seenScratch;
    Borrowed<const Collider2D*> seen(seenScratch);
    std::erase_if(hits, [&](const SweptHit& h) {
      if (std::find(seen.list.begin(), seen.list.end(), h.collider) != seen.list.end()) return true;
      seen.list.push_back(h.collider);
      return false;
    });
  }

  // the body's list and a spare one change places each step, so neither is allocated again
  std::vector<SweptContact> held;
  // Until the end of the sweep the body's own list is empty. The old contacts are in held and the
  // new ones build up in now.
  held.swap(rb->sweptContacts());
  static std::vector<SweptContact> spareContacts;
  Borrowed<SweptContact> nowList(spareContacts);
  std::vector<SweptContact>& now = nowList.list;
  auto wasHeld = [&](const Ref<Collider2D>& o) {
    return std::find_if(held.begin(), held.end(), [&](const SweptContact& h) { return h.other == o && h.own == ownRef; }) !=
           held.end();
  };
  // The Ref is tested first, because rb may be used only while the body still exists.
  auto alive = [&] { return self && ownRef && rb->body() && !selfObject->isBeingDestroyed(); };
  float stopAt = 2;      // a solid in force ends the flight there
  glm::vec2 rest = to;   // where the body ends the step
  for (auto& h : hits) {
    // Hits at exactly the time of the stop are still handled, so a body that reaches a corner
    // meets both walls.
    if (h.t > stopAt) break;
    if (!alive()) break;
    Collider2D* other = h.collider;
    Ref<Collider2D> otherRef(other);
    // earlier callbacks may have removed, switched off or let through this one
    if (!otherRef || !other->isActiveAndEnabled() || ignored_.count(key(own, other))) continue;
    if (!engine_.layersCollide(layer, other->gameObject()->layer())) continue;
    bool before = wasHeld(otherRef);
    if (h.trigger) {
      // Triggers do not stop the flight. Both sides are told at once, with a stay if the contact
      // was held after the last step and an enter otherwise.
      now.push_back({ownRef, otherRef, other->serial(), true});
      Event e{before ? Event::TriggerStay : Event::TriggerEnter, ownRef, otherRef, own, other};
      deliver(e, true);
      deliver(e, false);
      continue;
    }
    // Read before the callbacks, which may change the velocity.
    glm::vec2 vBefore = rb->velocity();
    // Stands off the surface by the skin: from x = 0 with a move of 4, t = 0.75 and a normal of
    // (-1, 0) this is 3 - 0.01 = 2.99. A body that began in touch stays where it started.
    glm::vec2 contactPosition = h.t > 0 ? from + move * h.t + h.gap.normal * kSweepSkin : from;
    // A solid held since the last step gets no second enter; it still blocks the body.
    if (!before) {
      Event e{Event::CollisionEnter, ownRef, otherRef, own, other};
      e.forA.contacts.push_back({h.gap.point, h.gap.normal});
      e.forB.contacts.push_back({h.gap.point, -h.gap.normal});
      e.forA.velocityBefore = vBefore;
      e.forB.otherVelocityBefore = vBefore;
      Rigidbody2D* otherRb = other->attachedRigidbody();
      glm::vec2 ov = otherRb ? otherRb->velocity() : glm::vec2(0);
      e.forA.otherVelocityBefore = ov;
      e.forB.velocityBefore = ov;
      // the body stands at the contact while its callbacks run
      rb->setPosition(contactPosition);
      deliver(e, true);
      deliver(e, false);
      if (!alive()) break;
      // A callback can let the body through by switching the other collider off, changing its
      // state or ignoring the pair. The contact is then not recorded.
      if (!otherRef || !other->isActiveAndEnabled() || ignored_.count(key(own, other))) {
        rb->setPosition(rest);  // let through: the flight goes on
        continue;
      }
    }
    now.push_back({ownRef, otherRef, other->serial(), false});
    // Read again, so that a velocity set by a callback is the one that bounces.
    glm::vec2 v = rb->velocity();
    float into = v.x * h.gap.normal.x + v.y * h.gap.normal.y;
    float intoBefore = vBefore.x * h.gap.normal.x + vBefore.y * h.gap.normal.y;
    // Both velocities have to point away from the surface. If the body came in and a callback then
    // turned it round, it is still stopped here for this step.
    if (h.t == 0 && into >= 0 && intoBefore >= 0) {
      // it was already leaving what it started against: the flight goes on
      if (!before) rb->setPosition(rest);
      continue;
    }
    // The remainder of the move is not travelled; the new velocity takes effect from the next
    // step.
    rest = contactPosition;
    rb->setPosition(rest);
    if (into < 0) {
      const PhysicsMaterial2D* ma = own->sharedMaterial();
      const PhysicsMaterial2D* mb = other->sharedMaterial();
      float e = std::max(ma ? ma->bounciness : 0.0f, mb ? mb->bounciness : 0.0f);
      // Takes out the part of the velocity that goes into the surface and adds the bounce, using
      // the greater bounciness. With v = (0, -10), normal (0, 1) and e = 0.5, into is -10 and the
      // result is (0, 5). With e = 0 just the motion along the surface remains.
      rb->setVelocity(v - (1 + e) * into * h.gap.normal);
    }
    stopAt = h.t;
  }
  // From here rb must not be touched. Only the contacts in held have been counted through
  // holdSwept(); those in now are counted at the very end, so just the former are taken back.
  if (!self) {
    // removed at once by a callback: what it held ends for the other side
    for (auto& h : held)
      holdSwept(h.otherSerial, -1);
    for (auto* list : {&held, &now})
      for (auto& h : *list)
        if (Collider2D* other = h.other.get())
          pending_.push_back(Event{h.trigger ? Event::TriggerExit : Event::CollisionExit, h.own, h.other, nullptr, other});
    return;
  }
  // held contacts not met again: a solid still beside the body is kept, the rest end
  glm::vec2 end = rb->body() ? rb->position() : to;
  for (auto& h : held) {
    bool again = std::find_if(now.begin(), now.end(), [&](const SweptContact& n) { return n.other == h.other && n.own == h.own; }) !=
                 now.end();
    if (again) continue;
    Collider2D* other = h.other.get();
    Collider2D* heldOwn = h.own.get();
    if (!h.trigger && other && heldOwn == own && ownRef && other->fixture() && other->isActiveAndEnabled() &&
        !ignored_.count(key(own, other)) && engine_.layersCollide(layer, other->gameObject()->layer())) {
      Gap g = gapBetween(ownProxy, at(base, end), Proxy(other->fixture()->GetShape()), other->fixture()->GetBody()->GetTransform());
      // The nearest piece decides whether a collider of several pieces is still beside the body.
      for (size_t piece = 1; piece < other->fixtureCount(); ++piece) {
        b2Fixture* f = other->fixtureAt(piece);
        Gap pg = gapBetween(ownProxy, at(base, end), Proxy(f->GetShape()), f->GetBody()->GetTransform());
        if (pg.separation < g.separation) g = pg;
      }
      if (g.separation <= kKeepTouching) {
        now.push_back(h);
        continue;
      }
    }
    // An exit is sent only if both colliders still exist.
    if (!other || !heldOwn) continue;
    Event e{h.trigger ? Event::TriggerExit : Event::CollisionExit, h.own, h.other, heldOwn, other};
    deliver(e, true);
    deliver(e, false);
  }
  // Old contacts are counted out before new ones are counted in, so a kept one goes from 1 to 0
  // and back to 1. If an exit callback removed the body, the new ones are never counted.
  for (auto& h : held)
    holdSwept(h.otherSerial, -1);
  if (!self) return;
  for (auto& n : now) holdSwept(n.otherSerial, 1);
  rb->sweptContacts().swap(now);
  now.swap(held);  // the old list goes back as the spare
}

// Callbacks may queue more events, so this repeats until none are left. Each round takes the queue
// out first, which keeps the list being walked unchanged.
void Physics2D::flushEvents() {
  while (!pending_.empty() && !inStep_) {
    Borrowed<Event> events(flushScratch_);
    events.list.swap(pending_);
    dispatch(events.list);
  }
}

// Queues an enter for the first touch of a pair. Between colliders of several pieces each touching
// pair of fixtures adds one to a count, and only the step from 0 to 1 makes an event; single-piece
// pairs need no count.
void Physics2D::onBeginContact(b2Fixture* fa, b2Fixture* fb, bool sensor) {
  Collider2D* a = colliderOf(fa);
  Collider2D* b = colliderOf(fb);
  if (!a || !b) return;
  if (a->fixtureCount() > 1 || b->fixtureCount() > 1) {
    if (pieceContacts_[key(a, b)]++ > 0) return;  // another piece of the pair touches already
  }
  Event e{sensor ? Event::TriggerEnter : Event::CollisionEnter, Ref<Collider2D>(a), Ref<Collider2D>(b), a, b};
  // Trigger pairs are remembered for their stay calls: the map finds a pair, and triggerOrder_
  // keeps the order in which they began.
  if (sensor) {
    PairKey k = key(a, b);
    if (!triggerPairs_.count(k)) {
      if (spareTriggerPairs_.empty()) {
        triggerPairs_[k] = {Ref<Collider2D>(a), Ref<Collider2D>(b)};
      } else {
        // Reuses a map node from an ended pair instead of allocating. Its key can be changed only
        // while the node is outside the map.
        auto node = std::move(spareTriggerPairs_.back());
        spareTriggerPairs_.pop_back();
        node.key() = k;
        node.mapped() = {Ref<Collider2D>(a), Ref<Collider2D>(b)};
        triggerPairs_.insert(std::move(node));
      }
      triggerOrder_.push_back(k);
    }
  } else {
    // Taken as the contact begins, before the solver answers it, so callbacks later learn how fast
    // the two met.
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
  // With two pieces touching, the first end lowers the count from 2 to 1 and is silent; the second
  // removes the entry and goes on to queue the exit.
  if (auto it = pieceContacts_.find(key(a, b)); it != pieceContacts_.end()) {
    if (--it->second > 0) return;  // another piece of the pair still touches
    pieceContacts_.erase(it);
  }
  bool sensor = fa->IsSensor() || fb->IsSensor();
  if (sensor) {
    PairKey k = key(a, b);
    auto it = triggerPairs_.find(k);
    if (it == triggerPairs_.end()) return;  // never began (filtered) or already ended
    // The node is kept for the next pair that begins.
    spareTriggerPairs_.push_back(triggerPairs_.extract(it));
    std::erase(triggerOrder_, k);
  }
  Event e{sensor ? Event::TriggerExit : Event::CollisionExit, Ref<Collider2D>(a), Ref<Collider2D>(b), a, b};
  pending_.push_back(std::move(e));
}

// Clears all pair state that names a collider on its way out: swept contacts on either side, piece
// counts and trigger pairs. The collider must still be alive, as its serial is read. Exits are
// queued here, not sent.
void Physics2D::colliderRemoved(Collider2D* c, Rigidbody2D* body) {
  // contacts of swept bodies: the body's own collider, or one a swept body holds
  if (body && body->isSwept()) {
    auto& list = body->sweptContacts();
    Ref<Collider2D> ref(c);
    for (auto it = list.begin(); it != list.end();) {
      if (!(it->own == ref)) {
        ++it;
        continue;
      }
      holdSwept(it->otherSerial, -1);
      if (Collider2D* other = it->other.get())
        pending_.push_back(Event{it->trigger ? Event::TriggerExit : Event::CollisionExit, ref, it->other, c, other});
      it = list.erase(it);
    }
  }
  // The count spares a search through all bodies when no swept contact names this collider.
  if (sweptHeld_.count(c->serial())) {
    Ref<Collider2D> ref(c);
    for (auto* rb : bodies_) {
      if (!rb->isSwept()) continue;
      auto& list = rb->sweptContacts();
      for (auto it = list.begin(); it != list.end();) {
        if (!(it->other == ref)) {
          ++it;
          continue;
        }
        if (Collider2D* own = it->own.get())
          pending_.push_back(Event{it->trigger ? Event::TriggerExit : Event::CollisionExit, it->own, ref, own, c});
        it = list.erase(it);
      }
    }
    // The contacts that named it were erased above, so the whole count goes at once.
    sweptHeld_.erase(c->serial());
  }
  std::erase_if(pieceContacts_, [&](const auto& entry) { return entry.first.a == c->serial() || entry.first.b == c->serial(); });
  // trigger pairs with a collider that lost its fixture without an end (its body went first)
  for (auto it = triggerPairs_.begin(); it != triggerPairs_.end();) {
    if (it->first.a == c->serial() || it->first.b == c->serial()) {
      Collider2D* other = it->second.first.get() == c ? it->second.second.get() : it->second.first.get();
      PairKey k = it->first;
      // Taken before the extraction, which removes the element that it stands on.
      auto next = std::next(it);
      spareTriggerPairs_.push_back(triggerPairs_.extract(it));
      it = next;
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

// Calls the components on one side of an event, and dispatch() runs it once for each side. Nothing
// happens if either collider is gone. An inactive object gets no enter or stay but still gets its
// exit, so code that counts contacts can come out even.
void Physics2D::deliver(const Event& e, bool sideA) {
  Collider2D* self = sideA ? e.a.get() : e.b.get();
  Collider2D* other = sideA ? e.b.get() : e.a.get();
  if (!self || !other) return;
  GameObject* selfObject = self->gameObject();
  if (!selfObject->activeInHierarchy() && e.kind != Event::TriggerExit && e.kind != Event::CollisionExit) return;
  Borrowed<Ref<Component>> targetList(targetsScratch);
  std::vector<Ref<Component>>& targets = targetList.list;
  // Listed before the first call, since a callback may add or remove components. Those on the
  // rigidbody's object are included when it is a different one.
  for (auto& c : selfObject->components()) targets.emplace_back(c.get());
  Rigidbody2D* rb = self->attachedRigidbody();
  if (rb && rb->gameObject() != selfObject)
    for (auto& c : rb->gameObject()->components()) targets.emplace_back(c.get());
  Collision2D col = sideA ? e.forA : e.forB;
  col.collider = other;
  col.otherCollider = self;
  col.rigidbody = other->attachedRigidbody();
  col.gameObject = other->gameObject();
  // The other side's velocity as seen from this one: with self at (3, 0) and the other at (-1, 0)
  // it is (-4, 0).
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
      case Event::TriggerStay: c->onTriggerStay2D(other); break;
    }
  }
}

// ---- queries ----
namespace {
// Lets a query see moves made by code since the last step. Inside a step the world is locked, so
// the query takes it as it is.
void ensureSynced() {
  if (currentPhysics && !currentPhysics->inStep()) currentPhysics->syncTransforms();
}

// Finds the nearest hit. Returning the fraction cuts the ray there, so Box2D stops reporting what
// lies beyond; -1 passes over a fixture that does not qualify. best starts at 2, above any real
// fraction.
struct ClosestRay : b2RayCastCallback {
  LayerMask mask;
  RaycastHit2D hit;
  float best = 2;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
    Collider2D* c = colliderOf(f);
    if (!queryable(c, mask)) return -1;
    // At equal distance the collider created first wins, so the answer does not depend on the
    // order in which Box2D reports fixtures.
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

// What overlaps the shape, in creation order, into out (cleared first).
void overlapShapeInto(const b2Shape& shape, const b2Transform& xf, LayerMask mask, std::vector<Collider2D*>& out) {
  ensureSynced();
  out.clear();
  if (!currentPhysics) return;
  b2AABB box;
  shape.ComputeAABB(&box, xf, 0);
  Borrowed<b2Fixture*> found(foundScratch);
  struct Q : b2QueryCallback {
    std::vector<b2Fixture*>* found;
    bool ReportFixture(b2Fixture* f) override {
      found->push_back(f);
      return true;
    }
  } q;
  q.found = &found.list;
  // The query compares boxes only, so each candidate gets an exact shape test below.
  currentPhysics->world()->QueryAABB(&q, box);
  for (b2Fixture* f : found.list) {
    Collider2D* c = colliderOf(f);
    if (!queryable(c, mask)) continue;
    if (!b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) continue;
    // A collider of several pieces may be found more than once but is listed once.
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  // the shapes of projectiles, outside the world
  for (Collider2D* c : currentPhysics->sweptColliders()) {
    if (!queryable(c, mask)) continue;
    Rigidbody2D* rb = c->attachedRigidbody();
    if (!rb || !rb->body()) continue;
    const b2Transform& bx = rb->body()->GetTransform();
    b2AABB cb;
    c->sweptShape()->ComputeAABB(&cb, bx, 0);
    // A cheap box test before the exact one, as no tree narrows down the swept colliders.
    if (!b2TestOverlap(box, cb)) continue;
    if (b2TestOverlap(&shape, 0, c->sweptShape(), 0, xf, bx)) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->serial() < b->serial(); });
}

std::vector<Collider2D*> overlapShape(const b2Shape& shape, const b2Transform& xf, LayerMask mask) {
  std::vector<Collider2D*> out;
  overlapShapeInto(shape, xf, mask, out);
  return out;
}

// The first of what overlaps the shape, without a list of its own.
Collider2D* firstOverlap(const b2Shape& shape, const b2Transform& xf, LayerMask mask) {
  Borrowed<Collider2D*> all(overlapScratch);
  overlapShapeInto(shape, xf, mask, all.list);
  // The list is sorted by serial, so the front is the collider created first, not the nearest.
  return all.list.empty() ? nullptr : all.list.front();
}

// The centre goes into xf and the shape stays at its own origin, so both must be used together. A
// zero or negative radius becomes 1e-4.
b2CircleShape circleShape(glm::vec2 center, float radius, b2Transform& xf) {
  b2CircleShape s;
  s.m_radius = std::max(radius, 1e-4f);
  xf.Set(b2Vec2(center.x, center.y), 0);
  return s;
}

// The corners may come in any order. (3, 1) and (1, 1) give a centre of (2, 1) and half sizes of 1
// and 0.001; the lower limit keeps a line or a point a valid polygon.
b2PolygonShape areaShape(glm::vec2 a, glm::vec2 b, b2Transform& xf) {
  glm::vec2 lo(std::min(a.x, b.x), std::min(a.y, b.y)), hi(std::max(a.x, b.x), std::max(a.y, b.y));
  glm::vec2 half = glm::max((hi - lo) * 0.5f, glm::vec2(1e-3f));
  b2PolygonShape s;
  s.SetAsBox(half.x, half.y);
  glm::vec2 c = (lo + hi) * 0.5f;
  xf.Set(b2Vec2(c.x, c.y), 0);
  return s;
}
}  // namespace

RaycastHit2D Physics2D::raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask) {
  ensureSynced();
  float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  // Written as !(distance > 0) so that a NaN is turned away along with zero and negative values.
  if (!currentPhysics || len < 1e-9f || !(distance > 0)) return {};
  // An infinite or huge distance is cut to 1e6, because the end point of the ray must be finite.
  if (!std::isfinite(distance) || distance > 1e6f) distance = 1e6f;
  glm::vec2 d = direction / len;
  ClosestRay cb;
  cb.mask = mask;
  b2Vec2 p1(origin.x, origin.y), p2(origin.x + d.x * distance, origin.y + d.y * distance);
  currentPhysics->world()->RayCast(&cb, p1, p2);
  // The fraction refers to the cut distance: 0.25 of a ray of 8 is 2.
  if (cb.hit.collider) cb.hit.distance = cb.hit.fraction * distance;
  return cb.hit;
}

// Two equal points give a length of 0, which raycast() answers with an empty hit.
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
  // The mask is applied after the cast and before the sort, so colliders that do not qualify never
  // take part in the ordering.
  std::erase_if(hits, [&](const RaycastHit2D& h) { return !queryable(h.collider, mask); });
  sortHits(hits);
  for (auto& h : hits) h.distance = h.fraction * distance;
  return hits;
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(glm::vec2 center, float radius, LayerMask mask) {
  b2Transform xf;
  b2CircleShape s = circleShape(center, radius, xf);
  return overlapShape(s, xf, mask);
}

void Physics2D::overlapCircleAll(glm::vec2 center, float radius, LayerMask mask, std::vector<Collider2D*>& out) {
  b2Transform xf;
  b2CircleShape s = circleShape(center, radius, xf);
  overlapShapeInto(s, xf, mask, out);
}

Collider2D* Physics2D::overlapCircle(glm::vec2 center, float radius, LayerMask mask) {
  b2Transform xf;
  b2CircleShape s = circleShape(center, radius, xf);
  return firstOverlap(s, xf, mask);
}

std::vector<Collider2D*> Physics2D::overlapAreaAll(glm::vec2 a, glm::vec2 b, LayerMask mask) {
  b2Transform xf;
  b2PolygonShape s = areaShape(a, b, xf);
  return overlapShape(s, xf, mask);
}

void Physics2D::overlapAreaAll(glm::vec2 a, glm::vec2 b, LayerMask mask, std::vector<Collider2D*>& out) {
  b2Transform xf;
  b2PolygonShape s = areaShape(a, b, xf);
  overlapShapeInto(s, xf, mask, out);
}

Collider2D* Physics2D::overlapArea(glm::vec2 a, glm::vec2 b, LayerMask mask) {
  b2Transform xf;
  b2PolygonShape s = areaShape(a, b, xf);
  return firstOverlap(s, xf, mask);
}

// A point is tested as a circle of the smallest radius that circleShape() allows.
Collider2D* Physics2D::overlapPoint(glm::vec2 p, LayerMask mask) { return overlapCircle(p, 1e-4f, mask); }

// Both colliders are refiltered so that Box2D asks the filter again; a contact that already exists
// would otherwise go on as before. inIgnoredPair_ may keep serials whose pairs are no longer
// ignored, which is harmless as it serves just as a quick first test.
void Physics2D::ignoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  if (!a || !b || !currentPhysics) return;
  PairKey k = key(a, b);
  if (ignore) {
    currentPhysics->ignored_.insert(k);
    currentPhysics->inIgnoredPair_.insert(k.a);
    currentPhysics->inIgnoredPair_.insert(k.b);
  } else {
    currentPhysics->ignored_.erase(k);
  }
  a->refilter();
  b->refilter();
}

// Most colliders were never in an ignored pair, and the set lets them leave without a search
// through all pairs.
void Physics2D::forgetIgnoredPairs(const Collider2D* c) {
  if (!currentPhysics || !c) return;
  uint64_t s = c->serial();
  if (!currentPhysics->inIgnoredPair_.erase(s)) return;
  std::erase_if(currentPhysics->ignored_, [s](const PairKey& k) { return k.a == s || k.b == s; });
}

size_t Physics2D::ignoredPairCount() { return currentPhysics ? currentPhysics->ignored_.size() : 0; }

bool Physics2D::isIgnored(const Collider2D* a, const Collider2D* b) {
  return currentPhysics && currentPhysics->ignored_.count(key(a, b));
}

}  // namespace engine
