#pragma once
// 2D physics over Box2D: the world, layer filtering, buffered contacts dispatched after each step,
// and queries by layer mask that also see trigger colliders.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Reflect.h"
#include "engine/core/Ref.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class Engine;
class GameObject;
class Collider2D;
class Rigidbody2D;

struct PhysicsMaterial2D {
  std::string name = "Default";
  float friction = 0.4f;
  float bounciness = 0;
};

struct ContactPoint2D {
  glm::vec2 point{0};
  glm::vec2 normal{0};  // points from the other collider towards this one
};

// The points of one contact: at most two (as a Box2D manifold has), held in place so that handing a
// contact around never allocates. Reads like a vector.
class ContactPoints {
 public:
  static constexpr int kCapacity = 2;
  void push_back(const ContactPoint2D& p) {
    if (count_ < kCapacity) points_[size_t(count_++)] = p;
  }
  void clear() { count_ = 0; }
  bool empty() const { return count_ == 0; }
  size_t size() const { return size_t(count_); }
  const ContactPoint2D& operator[](size_t i) const { return points_[i]; }
  ContactPoint2D& operator[](size_t i) { return points_[i]; }
  const ContactPoint2D& front() const { return points_[0]; }
  const ContactPoint2D* begin() const { return points_.data(); }
  const ContactPoint2D* end() const { return points_.data() + count_; }

 private:
  std::array<ContactPoint2D, kCapacity> points_{};
  int count_ = 0;
};

struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // this side's collider
  Rigidbody2D* rigidbody = nullptr;     // the other collider's body, if any
  GameObject* gameObject = nullptr;     // the other collider's object
  ContactPoints contacts;  // empty when the shapes touched without a point
  glm::vec2 relativeVelocity{0};  // other's velocity minus this side's, before the solver ran
  glm::vec2 velocityBefore{0};    // this side's body velocity before the solver ran
  glm::vec2 otherVelocityBefore{0};
  const PhysicsMaterial2D* material = nullptr;       // this side's material
  const PhysicsMaterial2D* otherMaterial = nullptr;  // the other side's material
  int contactCount() const { return int(contacts.size()); }
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  glm::vec2 point{0};
  glm::vec2 normal{0};
  float distance = 0;
  float fraction = 0;
  explicit operator bool() const { return collider != nullptr; }
  GameObject* gameObject() const;
};

class Physics2D {
 public:
  explicit Physics2D(Engine& engine);
  ~Physics2D();
  void applySettings();
  void simulate(float dt);  // sync transforms, fixed updates already ran: step, write back, dispatch
  void syncTransforms();
  void flushEvents();  // dispatches contacts ended by removing colliders outside a step
  void refilterAll();

  // Queries see triggers. A ray that starts inside a collider does not hit that collider. Overlap queries
  // also see the shapes of swept bodies (projectiles); rays do not.
  static RaycastHit2D raycast(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask);
  static RaycastHit2D linecast(glm::vec2 from, glm::vec2 to, LayerMask mask);
  // Every collider the ray crosses, nearest first (ties by creation order).
  static std::vector<RaycastHit2D> raycastAll(glm::vec2 origin, glm::vec2 direction, float distance, LayerMask mask);
  static std::vector<Collider2D*> overlapCircleAll(glm::vec2 center, float radius, LayerMask mask);
  // The same into out (cleared first), reusing its storage.
  static void overlapCircleAll(glm::vec2 center, float radius, LayerMask mask, std::vector<Collider2D*>& out);
  static Collider2D* overlapCircle(glm::vec2 center, float radius, LayerMask mask);
  static Collider2D* overlapArea(glm::vec2 cornerA, glm::vec2 cornerB, LayerMask mask);
  static std::vector<Collider2D*> overlapAreaAll(glm::vec2 cornerA, glm::vec2 cornerB, LayerMask mask);
  static void overlapAreaAll(glm::vec2 cornerA, glm::vec2 cornerB, LayerMask mask, std::vector<Collider2D*>& out);
  static Collider2D* overlapPoint(glm::vec2 point, LayerMask mask);
  static void ignoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
  static bool isIgnored(const Collider2D* a, const Collider2D* b);
  // A collider that goes away takes its ignored pairs with it (they are kept by serials, which are never
  // handed out again, so a pair of a dead collider would only fill the list).
  static void forgetIgnoredPairs(const Collider2D* c);
  static size_t ignoredPairCount();
  static glm::vec2 gravity();
  static void setGravity(glm::vec2 g);
  static const PhysicsMaterial2D* material(const std::string& name);  // the default one for ""
  static const PhysicsMaterial2D& defaultMaterial();

  // Drawn poses between fixed steps (a window whose frames fall between steps): while on, the frame's
  // updates and drawing see each body's pose blended between the last two steps by how far the frame
  // time has gone past the last step, and the fixed steps see the exact poses. Off, as in a headless
  // run, every pose is exact.
  void setInterpolation(bool on);
  bool interpolation() const { return interpolation_; }
  void restoreExactPoses();           // before a frame's steps
  void interpolatePoses(float alpha);  // after them: 0 the pose before the last step, 1 the pose after it

  b2World* world() { return world_.get(); }
  static Physics2D& get();
  bool inStep() const { return inStep_; }

  const std::vector<Collider2D*>& sweptColliders() const { return sweptColliders_; }

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  // What bodies and colliders tell physics, and the sweep of swept bodies.
  void registerBody(Rigidbody2D* rb);
  void unregisterBody(Rigidbody2D* rb);
  void onBeginContact(b2Fixture* a, b2Fixture* b, bool touchingSensor);
  void onEndContact(b2Fixture* a, b2Fixture* b);
  void colliderRemoved(Collider2D* c, Rigidbody2D* body = nullptr);
  // Contacts of swept bodies. After the step each one moves its shape (its first collider) from where
  // it stood before the step to where it stands now, against the world as it stands after the step.
  // What its shape overlaps or touches where it started comes first, then what the moving shape meets,
  // nearest first, as solid contacts with the point on the other's surface and the normal towards the
  // body (triggers get enter, then a stay at each further step of overlap, and an exit). A solid contact
  // that is still in force when the callbacks return (not ignored, the body not removed) stops the body
  // there and takes the velocity into the surface away, with the bounciness of the two materials; what
  // lies beyond it is not reached. A body that keeps touching a collider gets no new enter for it; the
  // exit comes at the first step that ends apart from it, or when either collider goes away.
  void sweepProjectiles();
  void endSweptContacts(Rigidbody2D* rb);  // exits for all it holds
  void addSwept(Collider2D* c);
  void removeSwept(Collider2D* c);
  struct Event {
    enum Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit, TriggerStay } kind;
    Ref<Collider2D> a, b;
    Collider2D* rawA = nullptr;  // valid while a removal is dispatching its exits
    Collider2D* rawB = nullptr;
    Collision2D forA, forB;
  };
  void dispatch(std::vector<Event>& events);
  void deliver(const Event& e, bool sideA);
  struct PairKey {
    uint64_t a, b;  // serials, smaller first
    auto operator<=>(const PairKey&) const = default;
  };
  static PairKey key(const Collider2D* a, const Collider2D* b);
  void sweep(Rigidbody2D* rb);
  void holdSwept(uint64_t serial, int delta);
  void applyFieldChanges();  // designer fields written since the last step

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  struct Listener;
  struct Filter;
  std::unique_ptr<Listener> listener_;
  std::unique_ptr<Filter> filter_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Ref<Rigidbody2D>> sweptScratch_;
  std::map<uint64_t, int> sweptHeld_;
  std::vector<Collider2D*> sweptColliders_;  // the shapes of swept bodies, for the overlap queries  // serial of a collider -> how many swept contacts hold it
  uint64_t step_ = 0;
  std::vector<Event> pending_;
  // lists kept from step to step, so a steady step allocates nothing
  std::vector<Event> eventScratch_, flushScratch_;
  std::vector<PairKey> stayScratch_, begunScratch_;
  // touching trigger pairs, in the order they began, for stay callbacks
  std::map<PairKey, std::pair<Ref<Collider2D>, Ref<Collider2D>>> triggerPairs_;
  std::vector<PairKey> triggerOrder_;
  std::vector<std::map<PairKey, std::pair<Ref<Collider2D>, Ref<Collider2D>>>::node_type> spareTriggerPairs_;
  // Touching fixture pairs of colliders made of several pieces: one enter and one exit per collider pair.
  std::map<PairKey, int> pieceContacts_;
  std::set<PairKey> ignored_;
  std::unordered_set<uint64_t> inIgnoredPair_;  // serials of the colliders in ignored_
  std::map<std::string, PhysicsMaterial2D> materials_;
  bool inStep_ = false;
  bool interpolation_ = false;
};

}  // namespace engine
