/*
 * Builds a chain of nodes with tiles drawn between them, and carries the player along it in a
 * cart. PathGenerator keeps the nodes as children of "path" and reads their world positions into
 * its list; PathTraveler copies that list in start() and orders it from the end where the cart
 * waits. A trigger contact boards the player, ride() moves the cart from node to node, and
 * toggleActive() switches the player's state at both ends of the ride. Afterwards the copy is
 * reversed and the other end opens, so the next ride goes back.
 */
#include "paths/PathGenerator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/ZRCharacterController.h"

QUORK_REGISTER_COMPONENT(PathGenerator);
QUORK_REGISTER_COMPONENT(PathTraveler);

using engine::Engine;
using engine::GameObject;

namespace {

const glm::vec3 kUp(0, 1, 0);
const glm::vec3 kView(0, 0, 1);

}  // namespace

// ---- node chain ----

GameObject* PathGenerator::childNamed(const char* name) const {
  // Children already being destroyed are skipped, so an old chain is not picked up again.
  for (auto& c : gameObject()->children())
    if (c->name() == name && !c->isBeingDestroyed()) return c.get();
  return nullptr;
}

GameObject* PathGenerator::getPath() const { return path ? path.get() : childNamed("path"); }

void PathGenerator::updatePath() {
  // The list gets its full length first, so a slot whose node is not found holds the origin.
  nodes.assign(size_t(std::max(0, numberOfNodes)), glm::vec3(0));
  GameObject* p = getPath();
  if (!p) {
    engine::logError("the node chain " + gameObject()->name() + " has no \"path\" child");
    return;
  }
  path = p;
  for (int k = 0; k < numberOfNodes; ++k)
    if (GameObject* n = p->child(k)) nodes[size_t(k)] = n->transform().position();
}

float PathGenerator::AngleInRad(glm::vec3 a, glm::vec3 b) { return std::atan2(b.y - a.y, b.x - a.x); }

float PathGenerator::AngleInDeg(glm::vec3 a, glm::vec3 b) { return AngleInRad(a, b) * 180.0f / 3.1415927f; }

void PathGenerator::generateNodes() {
  Engine& eng = Engine::instance();
  for (const char* name : {"path", "visualPath"}) {
    if (GameObject* o = childNamed(name))
      eng.destroyImmediate(o);
    else
      engine::log(std::string("no ") + name + " to remove");
  }
  // getPath() prefers the stored reference to a search by name, so the old one must not linger.
  path = nullptr;
  visualPath = nullptr;
  if (numberOfNodes <= 0) return;
  GameObject* p = eng.createObject("path", gameObject());
  p->transform().setLocalPosition(glm::vec3(0));
  path = p;
  // Names count from 1 but child indices from 0: the node with postfix 1 is child 0.
  for (int k = 1; k <= numberOfNodes; ++k) InstantiateNode(k);
}

void PathGenerator::InstantiateNode(int postfix) {
  GameObject* p = getPath();
  if (!p) return;
  Engine& eng = Engine::instance();
  GameObject* n = node ? eng.instantiate(node.get(), p, false) : eng.createObject("node", p);
  n->setName(gameObject()->name() + " node" + std::to_string(postfix));
  n->transform().setLocalPosition(glm::vec3(0));
}

void PathGenerator::AddNode() {
  ++numberOfNodes;
  InstantiateNode(numberOfNodes);
}

void PathGenerator::RemoveNode() {
  GameObject* p = getPath();
  // Removed at once rather than later, because connectPath() below reads the remaining children
  // straight away.
  if (p && p->childCount() > 0) Engine::instance().destroyImmediate(p->child(p->childCount() - 1));
  numberOfNodes = std::max(0, numberOfNodes - 1);
  if (numberOfNodes > 0) {
    connectPath();
  } else {
    for (const char* name : {"path", "visualPath"})
      if (GameObject* o = childNamed(name)) Engine::instance().destroyImmediate(o);
  }
}

void PathGenerator::connectPath() {
  if (numberOfNodes <= 0) return;
  Engine& eng = Engine::instance();
  // The old tiles go first, otherwise each call would lay another set over them.
  if (GameObject* old = childNamed("visualPath")) eng.destroyImmediate(old);
  GameObject* visual = eng.createObject("visualPath", gameObject());
  visualPath = visual;
  updatePath();
  if (numberOfNodes < 2 || !tile) return;
  for (int i = 0; i + 1 < numberOfNodes; ++i) {
    glm::vec3 a = nodes[size_t(i)], b = nodes[size_t(i + 1)];
    // The angle lies between -180 and 180. A segment from (0, 0) to (-2, 2) gives 135, which
    // becomes 315: the same line, seen as a tilt of -45.
    float angle = AngleInDeg(a, b);
    // No tile is drawn upside down.
    if (angle < -90 || angle > 90) angle += 180;
    // The tile is centred on its segment and stretched by the segment's length: from (0, 0) to (3,
    // 4) it sits at (1.5, 2) with an x scale of 5.
    GameObject* t = eng.instantiate(tile.get(), (a + b) * 0.5f, glm::angleAxis(glm::radians(angle), kView));
    t->transform().setLocalScale({glm::distance(a, b), 1, 0});
    t->setParent(visual, true);
  }
}

// ---- minecart ride ----

void PathTraveler::start() {
  if (!audioSource) audioSource = getComponent<engine::AudioSource>();
  if (!pathGeneratorScript) pathGeneratorScript = getComponent<PathGenerator>();
  if (PathGenerator* g = pathGeneratorScript.get()) {
    // Positions are worked out here only if the generator has none yet. The list is then copied,
    // since each ride reverses it and the generator's order has to stay.
    if (g->nodes.empty()) g->updatePath();
    nodes = g->nodes;
  }
  // The boarding triggers, when the content names none: the object's own box colliders, the first at the
  // first node's end, the second at the last.
  auto boxes = gameObject()->getComponents<engine::BoxCollider2D>();
  if (!leftCollider && boxes.size() > 0) leftCollider = boxes[0];
  if (!rightCollider && boxes.size() > 1) rightCollider = boxes[1];
  if (nodes.size() < 2) {
    engine::logError("the minecart track " + gameObject()->name() + " needs at least two nodes");
    return;
  }
  Engine& eng = Engine::instance();
  glm::quat none(1, 0, 0, 0);
  if (GameObject* skin = containerSkin.get()) {
    // Both parked carts are made once and afterwards only switched on and off; the x offset is
    // mirrored between the two ends.
    leftMinecart = eng.instantiate(skin, nodes.front() + glm::vec3(PARK_OFFSET_X, PARK_OFFSET_Y, 0), none, gameObject());
    rightMinecart = eng.instantiate(skin, nodes.back() + glm::vec3(-PARK_OFFSET_X, PARK_OFFSET_Y, 0), none, gameObject());
  }
  GameObject* l = leftMinecart.get();
  GameObject* r = rightMinecart.get();
  // `left` says that the cart waits at the generator's first node. nodes[0] must be the boarding
  // end, so a start on the right turns nodes at 0, 5, 9 into 9, 5, 0. Only the waiting end keeps
  // its trigger enabled.
  if (left) {
    if (r) r->setActive(false);
    if (l) l->setActive(true);
    if (auto* c = rightCollider.get()) c->setEnabled(false);
  } else {
    std::reverse(nodes.begin(), nodes.end());
    if (l) l->setActive(false);
    if (r) r->setActive(true);
    if (auto* c = leftCollider.get()) c->setEnabled(false);
  }
}

void PathTraveler::onTriggerEnter2D(engine::Collider2D* other) {
  // board() reads nodes[0] and nodes[1], so a shorter track must be turned away here.
  if (!other || riding() || nodes.size() < 2) return;
  GameObject* o = other->gameObject();
  if (!o->compareTag("Player")) return;
  auto* mov = o->getComponent<ZRCharacterMovement>();
  if (!mov || mov->isOnPath || mov->pathCooldown > 0) return;
  board(*mov);
}

// Closes the end being left; `left` still names that end during the whole ride.
void PathTraveler::ToggleStuffEnter() {
  if (engine::AudioSource* a = audioSource.get()) a->play();
  GameObject* parked = left ? leftMinecart.get() : rightMinecart.get();
  if (parked) parked->setActive(false);
  if (auto* c = left ? leftCollider.get() : rightCollider.get()) c->setEnabled(false);
}

// Opens the far end for the ride back. The cart and trigger are chosen while `left` still names
// the starting end, so it may be flipped only after them; the reversal makes the far end nodes[0].
void PathTraveler::ToggleStuffExit() {
  if (engine::AudioSource* a = audioSource.get()) a->stop();
  std::reverse(nodes.begin(), nodes.end());
  GameObject* parked = left ? rightMinecart.get() : leftMinecart.get();
  if (parked) parked->setActive(true);
  if (auto* c = left ? rightCollider.get() : leftCollider.get()) c->setEnabled(true);
  left = !left;
}

// Works as a switch on the character's NoClip state, and does nothing unless isOnPath is set, so
// board() sets that first. The call from board() turns NoClip on and takes control away; the call
// at the end of ride() undoes both, frees the player and opens the other end.
void PathTraveler::toggleActive(ZRCharacterMovement* mov) {
  if (!mov) return;
  auto* controller = mov->getComponent<ZRCharacterController>();
  if (!mov->NoClip() && mov->isOnPath) {
    mov->NoClip(true);
    if (controller) controller->canMove = false;
  } else if (mov->NoClip() && mov->isOnPath) {
    mov->NoClip(false);
    if (controller) controller->canMove = true;
    mov->isOnPath = false;
    // The player leaves the cart before it is destroyed, so as not to go with it as its child.
    mov->gameObject()->setParent(nullptr, true);
    if (GameObject* cart = movingCart.get()) Engine::instance().destroy(cart);
    movingCart = nullptr;
    rider = nullptr;
    ToggleStuffExit();
  }
}

void PathTraveler::board(ZRCharacterMovement& mov) {
  ToggleStuffEnter();
  Engine& eng = Engine::instance();
  // The first segment alone decides the facing: from x 5 to x 3 the player is turned half round
  // the y axis.
  bool goingLeft = nodes[0].x > nodes[1].x;
  glm::quat none(1, 0, 0, 0);
  GameObject* cart = container ? eng.instantiate(container.get(), nodes[0], none, gameObject())
                               : eng.createObject("Minecart", gameObject());
  if (!container) cart->transform().setPosition(nodes[0]);
  if (GameObject* skin = containerSkin.get())
    eng.instantiate(skin, cart->transform().position() + glm::vec3(0, PARK_OFFSET_Y, 0), none, cart);
  movingCart = cart;
  rider = &mov;
  mov.isOnPath = true;
  mov.physicsState = physicsState;
  GameObject* body = mov.gameObject();
  body->transform().setRotation(goingLeft ? glm::angleAxis(glm::pi<float>(), kUp) : none);
  // The player is put in place before becoming the cart's child, and from then on is carried by
  // it.
  body->transform().setPosition(cart->transform().position() + glm::vec3(0, RIDER_OFFSET_Y, 0));
  if (auto* controller = mov.getComponent<ZRCharacterController>()) controller->isLeft(goingLeft);
  toggleActive(&mov);
  body->setParent(cart, true);
  // Drops the speed the player came in with, which would otherwise work against the cart's motion.
  if (auto* rb = mov.getComponent<engine::Rigidbody2D>()) rb->setVelocity({0, 0});
  startSequence(ride(cart, &mov));
}

// Cart and character are held as references and the cart is looked up again after every frame's
// wait, so the sequence ends if it is gone.
engine::Sequence PathTraveler::ride(engine::Ref<engine::GameObject> cart, engine::Ref<ZRCharacterMovement> mov) {
  // The cart goes node by node at `speed` units per second, tilted along the track.
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (;;) {
      GameObject* c = cart.get();
      if (!c) co_return;
      glm::vec3 at = c->transform().position();
      glm::vec3 to = nodes[i];
      glm::vec3 d = to - at;
      float dist = glm::length(d);
      float stepLen = float(speed) * engine::Time::deltaTime();
      // On a node, as at the start on nodes[0], there is no direction to take an angle from, and
      // the tilt stays as it was.
      if (dist > 1e-4f) {
        float angle = std::atan2(d.y, d.x);
        // Going left, half a turn is taken off so that the cart tilts without turning over: d =
        // (-1, 1) gives 135 degrees, which becomes -45.
        if (d.x < 0) angle -= glm::pi<float>();
        c->transform().setRotation(glm::angleAxis(angle, kView));
      }
      // The cart lands exactly on the node instead of passing it, then heads for the next one in
      // the same frame. At speed 4 and 0.05 seconds a step is 0.2, so a node 0.15 away is reached.
      // This test also keeps a zero distance out of the division below.
      if (dist <= stepLen) {
        c->transform().setPosition(to);
        break;
      }
      c->transform().setPosition(at + d / dist * stepLen);
      co_await engine::nextFrame();
    }
  }
  toggleActive(mov.get());
}
