#pragma once
// Colliders: boxes, circles and polygons (a concave or many-sided one is split into convex pieces). A collider joins the nearest body in its object or
// its parents, or gets a static body of its own. Scale, mirroring and the half turn used for facing
// are baked into the shape. On a swept body (a projectile) the shape stays out of Box2D's world: the
// body's sweep and the overlap queries use it directly.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

class b2Body;
class b2Fixture;
class b2Shape;
class b2PolygonShape;
class b2CircleShape;

namespace engine {

class Rigidbody2D;
struct PhysicsMaterial2D;

struct Bounds2D {
  glm::vec2 min{0}, max{0};
  glm::vec2 center() const { return (min + max) * 0.5f; }
  glm::vec2 size() const { return max - min; }
  glm::vec2 extents() const { return (max - min) * 0.5f; }
};

class Collider2D : public Component {
  QUORK_ABSTRACT_COMPONENT(Collider2D)
 public:
  bool isTrigger = false;
  glm::vec2 offset{0, 0};
  std::string material;  // a physics material of project.json; empty: the body's or the default
  float density = 1;

  template <class D>
  static void describe(D& d) {
    d.field("isTrigger", &Collider2D::isTrigger);
    d.field("offset", &Collider2D::offset);
    d.field("material", &Collider2D::material);
    d.field("density", &Collider2D::density);
  }

  Collider2D() = default;
  // A copy takes the designer values; its fixture is made when it is enabled.
  Collider2D(const Collider2D& o)
      : Component(o), isTrigger(o.isTrigger), offset(o.offset), material(o.material), density(o.density) {}

  Rigidbody2D* attachedRigidbody() const;
  Bounds2D bounds() const;
  void setTrigger(bool trigger);
  void setOffset(glm::vec2 o);
  const PhysicsMaterial2D* sharedMaterial() const;
  bool overlapPoint(glm::vec2 p) const;
  b2Fixture* fixture() const { return fixture_; }
  // Every fixture of the collider: one, or one per convex piece of a concave or many-sided polygon.
  size_t fixtureCount() const { return fixture_ ? 1 + extraFixtures_.size() : 0; }
  b2Fixture* fixtureAt(size_t i) const { return i == 0 ? fixture_ : extraFixtures_[i - 1]; }
  // Filters every contact of the collider again (after a change of layers or ignored pairs).
  void refilter();
  // The shape in its swept body's frame, or null when the collider is not on a swept body.
  const b2Shape* sweptShape() const { return sweptShape_; }

  void onEnable() override;
  void onDisable() override;
  ~Collider2D() override;

  // Destroys and makes the fixture now: a field written and queried again before the next step.
  void rebuild();

 protected:
  // Points of the shape in the collider's local space, or a circle (center, radius) when isCircle.
  virtual void localShape(std::vector<glm::vec2>& points, bool& isCircle, glm::vec2& center, float& radius) const = 0;
  // Whether the shape's own fields differ from the ones it was last built with, and noting them.
  virtual bool shapeFieldsChanged() const { return false; }
  virtual void noteShapeFields() {}
  void noteApplied();
  void refreshShape();  // update the shape in place after a transform or field change

 private:
  friend class Component;
  friend class Physics2D;
  friend class Rigidbody2D;
  // What physics and bodies do with the collider as it changes.
  // Gives the fixture the designer fields written since it was built (each step does this, so a field
  // written by code takes effect by the next step without a call to its setter).
  void applyFieldChanges();
  // After its object changed layer: its contacts are filtered again and its body wakes, so that a
  // body resting on what its new layer does not meet falls through.
  void refilterIfLayerChanged();
  void detach();
  void attach();

  // A copy kept for reuse keeps the storage it built its shapes in.
  void keepStorage(Collider2D& from);
  bool buildShape(b2Body* body, const glm::mat4* bodyInverse, b2Shape*& out, char* storage) const;
  // The convex pieces of a polygon in the body's frame when it needs more than one fixture (a concave
  // outline or more points than a fixture holds); false for every other shape.
  bool pieces(b2Body* body, std::vector<b2PolygonShape>& out) const;
  void createFixtures(b2Body* body, const std::vector<const b2Shape*>& shapes);
  b2Body* ownStatic_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  std::vector<b2Fixture*> extraFixtures_;  // the further pieces of a split polygon
  b2Shape* sweptShape_ = nullptr;  // one of the two below, while on a swept body
  b2CircleShape* sweptCircle_ = nullptr;  // owned, kept from one attach to the next
  b2PolygonShape* sweptPolygon_ = nullptr;  // owned, kept from one attach to the next
  Rigidbody2D* attachedTo_ = nullptr;
  std::vector<glm::vec2> builtPoints_;
  float builtRadius_ = 0;
  int filteredLayer_ = -1;  // the object's layer when the contacts were last filtered
  // the designer values the fixture was last built with
  bool appliedTrigger_ = false;
  glm::vec2 appliedOffset_{0, 0};
  std::string appliedMaterial_;
  float appliedDensity_ = 1;
};

class BoxCollider2D : public Collider2D {
  QUORK_COMPONENT(BoxCollider2D)
 public:
  glm::vec2 size{1, 1};
  float edgeRadius = 0;
  template <class D>
  static void describe(D& d) {
    Collider2D::describe(d);
    d.field("size", &BoxCollider2D::size);
  }
  void setSize(glm::vec2 s);

 protected:
  void localShape(std::vector<glm::vec2>& points, bool& isCircle, glm::vec2& center, float& radius) const override;
  bool shapeFieldsChanged() const override { return size != appliedSize_; }
  void noteShapeFields() override { appliedSize_ = size; }

 private:
  glm::vec2 appliedSize_{};
};

class CircleCollider2D : public Collider2D {
  QUORK_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;
  template <class D>
  static void describe(D& d) {
    Collider2D::describe(d);
    d.field("radius", &CircleCollider2D::radius);
  }
  void setRadius(float r);

 protected:
  void localShape(std::vector<glm::vec2>& points, bool& isCircle, glm::vec2& center, float& radius) const override;
  bool shapeFieldsChanged() const override { return radius != appliedRadius_; }
  void noteShapeFields() override { appliedRadius_ = radius; }

 private:
  float appliedRadius_{};
};

class PolygonCollider2D : public Collider2D {
  QUORK_COMPONENT(PolygonCollider2D)
 public:
  std::vector<glm::vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  template <class D>
  static void describe(D& d) {
    Collider2D::describe(d);
    d.field("points", &PolygonCollider2D::points);
  }
  void setPoints(std::vector<glm::vec2> p);

 protected:
  void localShape(std::vector<glm::vec2>& points, bool& isCircle, glm::vec2& center, float& radius) const override;
  bool shapeFieldsChanged() const override { return points != appliedPoints_; }
  void noteShapeFields() override { appliedPoints_ = points; }

 private:
  std::vector<glm::vec2> appliedPoints_{};
};

}  // namespace engine
