#pragma once
// Rockets: the plain missile, the homing one that searches for a target in line of sight and steers
// at it, and the arcing rocket that points along its flight. Their blast is their Explosion's.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

class Missile : public engine::Component {
  QUORK_COMPONENT(Missile)
 public:
  engine::Ref<engine::Rigidbody2D> rb2d;
  float speed = 10;
  bool friendly = false;  // the player's: hunts "Enemy"; otherwise hunts the player
  template <class D>
  static void describe(D& d) {
    d.field("speed", &Missile::speed);
    d.field("friendly", &Missile::friendly);
  }
  void awake() override;
};

class AutoMissile : public Missile {
  QUORK_COMPONENT(AutoMissile)
 public:
  static constexpr float SEARCH_INTERVAL = 0.3f;
  static constexpr float AIM_HEIGHT = 0.5f;
  static constexpr float STEER_FACTOR = 0.05f;
  static constexpr float ARRIVAL_DISTANCE = 1;
  engine::Ref<engine::GameObject> target;
  engine::LayerMask targetRayTrace{0};
  engine::LayerMask targetOverlap{0};
  float targetRadius = 10;
  template <class D>
  static void describe(D& d) {
    Missile::describe(d);
    d.field("target", &AutoMissile::target);
    d.field("targetRadius", &AutoMissile::targetRadius);
  }
  void awake() override;
  // One scan: the first candidate in line of sight, or null.
  engine::GameObject* findTarget() const;

 private:
  engine::Sequence search();
  engine::Sequence approach();
  std::string huntedTag_;
};

class Bogenrakete : public engine::Component {
  QUORK_COMPONENT(Bogenrakete)
 public:
  engine::Ref<engine::Rigidbody2D> rb2d;
  template <class D>
  static void describe(D&) {}
  void awake() override;
  void update() override;
};
