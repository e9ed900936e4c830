#pragma once
// A node chain laid out in a level: numbered node objects under the child "path" and a visual track
// of stretched tiles between consecutive nodes under "visualPath"; and the minecart ride on such a
// chain, which carries the player from one end of the track to the other and parks the cart there.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "player/ZRCharacterMovement.h"

class PathGenerator : public engine::Component {
  QUORK_COMPONENT(PathGenerator)
 public:
  int numberOfNodes = 0;
  engine::Ref<engine::GameObject> path;
  engine::TemplateRef node;
  engine::Ref<engine::GameObject> visualPath;
  engine::TemplateRef tile;
  std::vector<glm::vec3> nodes;

  template <class D>
  static void describe(D& d) {
    d.field("numberOfNodes", &PathGenerator::numberOfNodes);
    d.field("path", &PathGenerator::path);
    d.field("node", &PathGenerator::node);
    d.field("visualPath", &PathGenerator::visualPath);
    d.field("tile", &PathGenerator::tile);
    d.op("generateNodes", &PathGenerator::generateNodes);
    d.op("AddNode", &PathGenerator::AddNode);
    d.op("RemoveNode", &PathGenerator::RemoveNode);
    d.op("connectPath", &PathGenerator::connectPath);
  }

  void awake() override { updatePath(); }
  engine::GameObject* getPath() const;
  // The node positions from the "path" child's children, in order.
  void updatePath();
  std::vector<glm::vec3>& getNodes() { return nodes; }
  static float AngleInRad(glm::vec3 a, glm::vec3 b);
  static float AngleInDeg(glm::vec3 a, glm::vec3 b);
  // Designer commands: a fresh chain of nodes, one more or one less node, and the track tiles.
  void generateNodes();
  void InstantiateNode(int postfix);
  void AddNode();
  void RemoveNode();
  void connectPath();

 private:
  engine::GameObject* childNamed(const char* name) const;
};

class PathTraveler : public engine::Component {
  QUORK_COMPONENT(PathTraveler)
 public:
  // Where the parked carts stand, from the end nodes, and where a rider sits in the moving cart.
  static constexpr float PARK_OFFSET_X = 0.5f, PARK_OFFSET_Y = 0.111f, RIDER_OFFSET_Y = 0.2f;

  engine::TemplateRef container;
  engine::TemplateRef containerSkin;
  engine::Ref<engine::AudioSource> audioSource;
  ZRCharacterMovement::PHYS_STATE physicsState = ZRCharacterMovement::PHYS_STATE::PHYS_MINECART;
  int speed = 6;
  bool left = true;
  engine::Ref<PathGenerator> pathGeneratorScript;
  std::vector<glm::vec3> nodes;
  engine::Ref<engine::BoxCollider2D> leftCollider;
  engine::Ref<engine::BoxCollider2D> rightCollider;
  engine::Ref<engine::GameObject> leftMinecart;
  engine::Ref<engine::GameObject> rightMinecart;
  // The cart on its way and its rider, while a ride lasts.
  engine::Ref<engine::GameObject> movingCart;
  engine::Ref<ZRCharacterMovement> rider;

  template <class D>
  static void describe(D& d) {
    d.field("container", &PathTraveler::container);
    d.field("containerSkin", &PathTraveler::containerSkin);
    d.field("audioSource", &PathTraveler::audioSource);
    d.field("physicsState", &PathTraveler::physicsState);
    d.field("speed", &PathTraveler::speed);
    d.field("left", &PathTraveler::left);
    d.field("pathGeneratorScript", &PathTraveler::pathGeneratorScript);
    d.field("leftCollider", &PathTraveler::leftCollider);
    d.field("rightCollider", &PathTraveler::rightCollider);
    d.field("leftMinecart", &PathTraveler::leftMinecart);
    d.field("rightMinecart", &PathTraveler::rightMinecart);
    d.field("movingCart", &PathTraveler::movingCart);
    d.field("rider", &PathTraveler::rider);
  }

  void start() override;
  void onTriggerEnter2D(engine::Collider2D* other) override;
  void ToggleStuffEnter();
  void ToggleStuffExit();
  // No-clip and control switched for the ride's start, and back at its end.
  void toggleActive(ZRCharacterMovement* mov);
  bool riding() const { return bool(movingCart); }

 private:
  void board(ZRCharacterMovement& mov);
  engine::Sequence ride(engine::Ref<engine::GameObject> cart, engine::Ref<ZRCharacterMovement> mov);
};
