#pragma once
// A 2D rigid body. Its object's pose follows the body after every step; moving the object moves the body.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class b2Body;

namespace engine {

class Collider2D;

// A contact a swept body holds from one step to the next: solid until it ends, or a trigger overlap.
struct SweptContact {
  Ref<Collider2D> own, other;
  uint64_t otherSerial = 0;
  bool trigger = false;
};

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
template <>
struct EnumNames<RigidbodyType2D> {
  static constexpr EnumEntry entries[] = {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}};
};
enum class ForceMode2D { Force, Impulse };

// Constraint flags
constexpr int FreezeNone = 0, FreezePositionX = 1, FreezePositionY = 2, FreezeRotation = 4, FreezeAll = 7;

class Rigidbody2D : public Component {
  QUORK_COMPONENT(Rigidbody2D)
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float mass = 1;
  float gravityScale = 1;
  float linearDrag = 0;
  float angularDrag = 0.05f;
  int constraints = FreezeNone;
  bool continuous = false;
  // A swept body is a projectile: its shape is seen by overlap queries (not by rays) but takes part in
  // no solver contact; each step it finds its contacts by moving its shape from where it was to where
  // it is (Physics2D::sweepProjectiles).
  bool swept = false;
  std::string material;

  Rigidbody2D() = default;
  // A copy takes the designer values; its body is made when it is enabled.
  Rigidbody2D(const Rigidbody2D& o)
      : Component(o), bodyType(o.bodyType), mass(o.mass), gravityScale(o.gravityScale), linearDrag(o.linearDrag),
        angularDrag(o.angularDrag), constraints(o.constraints), continuous(o.continuous), swept(o.swept),
        material(o.material), initialVelocity_(o.initialVelocity_) {}

  template <class D>
  static void describe(D& d) {
    d.field("bodyType", &Rigidbody2D::bodyType);
    d.field("mass", &Rigidbody2D::mass);
    d.field("gravityScale", &Rigidbody2D::gravityScale);
    d.field("linearDrag", &Rigidbody2D::linearDrag);
    d.field("angularDrag", &Rigidbody2D::angularDrag);
    d.field("constraints", &Rigidbody2D::constraints);
    d.field("continuous", &Rigidbody2D::continuous);
    d.field("material", &Rigidbody2D::material);
    d.field("swept", &Rigidbody2D::swept);
    d.field("velocity", &Rigidbody2D::initialVelocity_);
  }

  glm::vec2 velocity() const;
  void setVelocity(glm::vec2 v);
  float angularVelocity() const;  // degrees per second
  void setAngularVelocity(float degreesPerSecond);
  void addForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void addForceAtPosition(glm::vec2 force, glm::vec2 position, ForceMode2D mode = ForceMode2D::Force);
  void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  glm::vec2 position() const;
  void setPosition(glm::vec2 p);
  void movePosition(glm::vec2 p);
  float rotation() const;  // degrees
  glm::vec2 worldCenterOfMass() const;
  float getMass() const;
  void setMass(float m);
  void setGravityScale(float g);
  RigidbodyType2D getBodyType() const { return bodyType; }
  void setBodyType(RigidbodyType2D t);
  bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
  void setConstraints(int flags);
  bool isSwept() const { return swept; }
  void setSwept(bool on);  // rebuilds the colliders on this body
  int getConstraints() const { return constraints; }
  bool isAwake() const;
  void wakeUp();

  b2Body* body() const { return body_; }
  // Where a swept body stood before the current step, and what it touched or overlapped at the last one.
  glm::vec2 sweptFrom() const { return sweptFrom_; }
  std::vector<SweptContact>& sweptContacts() { return sweptContacts_; }
  std::vector<Collider2D*>& sweptColliders() { return sweptColliders_; }  // in the order they joined
  // The body took part in the step being finished (it existed when the step began).
  bool sweptThisStep(uint64_t step) const { return sweptStep_ == step; }
  bool mirrored() const { return mirrored_; }

  void onEnable() override;
  void onDisable() override;
  ~Rigidbody2D() override;


 private:
  friend class Component;
  friend class Physics2D;
  friend class Collider2D;
  friend class Engine;
  // What physics and colliders do with the body, around each step and as it changes.
  // Gives the body the designer fields written since it was last given them (each step does this, so a
  // field written by code takes effect by the next step without a call to its setter).
  void applyFieldChanges();
  void pushTransform();        // object pose -> body
  void pullTransform();        // body -> object pose
  void beforeStep(uint64_t step = 0);
  void afterStep();
  void applyMass();
  // Interpolation of the drawn pose (a window's frames between fixed steps): the world poses before and
  // after the last step, and the exact pose while the transform shows a blend of the two.
  struct StepPoses {
    bool valid = false;
    glm::vec3 fromPosition{0}, toPosition{0};
    glm::quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
    bool blended = false;
    // local poses: a parent that moves meanwhile carries the exact pose along
    glm::vec3 exactPosition{0}, shownPosition{0};
    glm::quat exactRotation{1, 0, 0, 0}, shownRotation{1, 0, 0, 0};
  };
  StepPoses& stepPoses() { return stepPoses_; }
  void restoreExactPose();

  // The designer values the body was last given.
  struct Applied {
    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 0, gravityScale = 0, linearDrag = 0, angularDrag = 0;
    int constraints = 0;
    bool continuous = false, swept = false;
  };
  void noteApplied();
  Applied applied_;
  std::string appliedMaterial_;  // apart from the rest: assigned only when it changes
  // A copy kept for reuse keeps the storage of its lists of swept colliders and contacts.
  void keepStorage(Rigidbody2D& from) {
    sweptContacts_.swap(from.sweptContacts_);
    sweptContacts_.clear();
    sweptColliders_.swap(from.sweptColliders_);
    sweptColliders_.clear();
  }
  void createBody();
  void destroyBody();
  b2Body* body_ = nullptr;
  StepPoses stepPoses_;
  bool mirrored_ = false;
  glm::vec2 frozenPosition_{0};
  glm::vec2 initialVelocity_{0};
  glm::vec2 sweptFrom_{0};
  glm::vec2 sweptVelocity_{0};
  uint64_t sweptStep_ = 0;
  std::vector<SweptContact> sweptContacts_;
  std::vector<Collider2D*> sweptColliders_;
};

}  // namespace engine
