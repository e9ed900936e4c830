#pragma once
// Position, rotation and scale of a scene object, in 3D used as 2D: characters face left by a half
// turn about the vertical axis, and look-at works as in 3D. Euler angles read back in [0, 360).
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }

  glm::vec3 position() const;
  void setPosition(const glm::vec3& p);
  glm::vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void setRotation(const glm::quat& q);
  glm::quat localRotation() const { return localRotation_; }
  void setLocalRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const;  // degrees, each in [0, 360)
  void setEulerAngles(const glm::vec3& degrees);
  glm::vec3 localEulerAngles() const;
  void setLocalEulerAngles(const glm::vec3& degrees);
  glm::vec3 localScale() const { return localScale_; }
  void setLocalScale(const glm::vec3& s);
  glm::vec3 lossyScale() const;

  glm::vec3 right() const;
  glm::vec3 up() const;
  glm::vec3 forward() const;
  void setRight(const glm::vec3& direction);  // rotates about z so the x axis points along direction
  void setUp(const glm::vec3& direction);
  void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void translate(const glm::vec3& delta, Space space = Space::Self);

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::mat4 localMatrix() const;
  glm::vec3 transformPoint(const glm::vec3& p) const;       // with scale
  glm::vec3 transformDirection(const glm::vec3& d) const;   // rotation only
  glm::vec3 transformVector(const glm::vec3& v) const;      // rotation and scale
  glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 inverseTransformDirection(const glm::vec3& d) const;

  Transform* parent() const;
  Transform* root();
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* getChild(int index) const;
  // A child by name, or a path of names separated by "/".
  Transform* find(const std::string& path) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  bool isChildOf(const Transform* ancestor) const;

  // Sets the pose without telling physics (used by physics itself when it writes back a step).
  void setWorldPoseFromPhysics(const glm::vec3& position, const glm::quat& rotation);
  // Sets the pose without telling physics at all, children with bodies included: the drawn pose of a
  // body between two steps, and putting its exact pose back.
  void setWorldPoseQuietly(const glm::vec3& position, const glm::quat& rotation);
  void setLocalPoseQuietly(const glm::vec3& position, const glm::quat& rotation) {
    localPosition_ = position;
    localRotation_ = rotation;
  }

  static glm::quat fromEuler(const glm::vec3& degrees);
  static glm::vec3 toEuler(const glm::quat& q);

 private:
  friend class Engine;
  friend class GameObject;
  friend class SceneLoader;
  void changed();
  GameObject* owner_;
  glm::vec3 localPosition_{0, 0, 0};
  glm::quat localRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);  // w first: identity
  glm::vec3 localScale_{1, 1, 1};
};

}  // namespace engine
