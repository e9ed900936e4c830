#include "player/ZRCharacterMovement.h"

#include <cfloat>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "combat/CharacterEffects.h"
#include "combat/Hitpoints.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "game/ZRGameHandler.h"
#include "items/PlayerLevels.h"
#include "player/ZRCharacterController.h"

using engine::Engine;
using engine::Physics2D;
using PS = ZRCharacterMovement::PHYS_STATE;

namespace {
float signOf(float x) { return x > 0 ? 1.0f : x < 0 ? -1.0f : 0.0f; }

// Looked up by name each time (a scene may bring its own layers), without making strings.
engine::LayerMask mask(std::initializer_list<const char*> names) {
  engine::LayerMask m;
  for (const char* n : names)
    if (int l = Engine::instance().layerFromName(n); l >= 0) m.value |= 1u << l;
  return m;
}

// What combat does to a character's movement goes through the movement's own rules.
[[maybe_unused]] const bool effectsInstalled = [] {
  CharacterEffects::stun = [](ZRCharacterMovement& m, float seconds) { m.Stun(seconds); };
  CharacterEffects::maxSpeed = [](ZRCharacterMovement& m) { return m.MaxSpeed(); };
  CharacterEffects::setMaxSpeed = [](ZRCharacterMovement& m, float v) { m.MaxSpeed(v); };
  CharacterEffects::setJumpStrength = [](ZRCharacterMovement& m, float v) { m.JumpStrength(v); };
  return true;
}();
}  // namespace

void ZRCharacterMovement::start() {
  if (!rb2d) rb2d = getComponent<engine::Rigidbody2D>();
  if (!coll) coll = getComponent<engine::BoxCollider2D>();
  if (!controller) controller = getComponent<ZRCharacterController>();
  if (!audioSource) audioSource = getComponent<engine::AudioSource>();
  if (rb2d) thisConstraints = rb2d->getConstraints();
  if (compareTag("Player")) applyPlayerLevels();
}

void ZRCharacterMovement::applyPlayerLevels() {
  PlayerLevels* levels = getComponent<PlayerLevels>();
  if (!levels) return;
  int healthBonus = levels->getRawHealth();
  if (Hitpoints* hp = getComponent<Hitpoints>()) {
    hp->maxHitpoints = std::max(1.0f, hp->maxHitpoints + float(healthBonus));
    hp->hitpoints += float(std::max(0, healthBonus));
    if (refreshHealthDisplay) refreshHealthDisplay();
  }
  int physiqueBonus = levels->getRawPhysique();
  // The level bonus may carry the values past their caps.
  maxSpeed += 0.25f * float(physiqueBonus);
  jumpStrength += 3.0f * float(physiqueBonus);
}

void ZRCharacterMovement::NoClip(bool on) {
  noClip = on;
  if (engine::Rigidbody2D* rb = rb2d.get())
    rb->setBodyType(on ? engine::RigidbodyType2D::Kinematic : engine::RigidbodyType2D::Dynamic);
  if (engine::BoxCollider2D* c = coll.get()) c->setEnabled(!on);
  if (!on) pathCooldown += 5;
}

float ZRCharacterMovement::controlFactor() const { return std::max(0.0f, 0.5f - stunTimer); }

void ZRCharacterMovement::StunTillGround() { startSequence(stunTillGroundWatch()); }

engine::Sequence ZRCharacterMovement::stunTillGroundWatch() {
  co_await engine::nextFrame();
  while (isOnGround()) co_await engine::nextFrame();
  stunTillGround = true;
  stunTimer = 999;
}

void ZRCharacterMovement::update() {
  float dt = engine::Time::deltaTime();
  if (stunTimer >= 0) stunTimer -= dt;
  if (pathCooldown > 0) pathCooldown -= dt;
  if (physicsState == PS::PHYS_Falling)
    jumpTimer = jumpDelay;
  else
    jumpTimer -= dt;
}

bool ZRCharacterMovement::activityCheck() {
  engine::Rigidbody2D* rb = rb2d.get();
  bool active = compareTag("Player") || rb->velocity().y != 0;
  if (!active) {
    // The handler's player is at hand; searching the scene by tag for every character each step
    // made a level full of enemies slow.
    engine::GameObject* player = nullptr;
    if (ZRGameHandler* h = ZRGameHandler::instance; h && h->player) player = h->player->gameObject();
    if (!player) player = Engine::instance().findWithTag("Player");
    if (player) {
      glm::vec3 d = player->transform().position() - transform().position();
      active = glm::length(glm::vec2(d.x, d.y)) < ACTIVE_DISTANCE;
    }
  }
  int wanted = active ? thisConstraints : engine::FreezeAll;
  if (rb->getConstraints() != wanted) rb->setConstraints(wanted);
  return active;
}

engine::Bounds2D ZRCharacterMovement::outline() const {
  // The collider's world bounds carry the physics skin around the shape; a wall touching that skin
  // would reach into the feet strip. The probes are built from the box as designed instead.
  const engine::BoxCollider2D& box = *coll;
  glm::mat4 m = box.gameObject()->transform().localToWorldMatrix();
  glm::vec2 h = box.size * 0.5f;
  engine::Bounds2D b{glm::vec2(FLT_MAX), glm::vec2(-FLT_MAX)};
  for (glm::vec2 corner : {glm::vec2(-h.x, -h.y), glm::vec2(h.x, -h.y), glm::vec2(h.x, h.y), glm::vec2(-h.x, h.y)}) {
    glm::vec4 p = m * glm::vec4(box.offset + corner, 0, 1);
    b.min = glm::min(b.min, glm::vec2(p.x, p.y));
    b.max = glm::max(b.max, glm::vec2(p.x, p.y));
  }
  return b;
}

engine::Collider2D* ZRCharacterMovement::characterUnder(glm::vec2 feetA, glm::vec2 feetB) const {
  // Any character this one can touch, whatever its layer: one that walks (its body moves with this
  // component) or one that stands where it is (hitpoints on a character's layer, as the standing
  // gunmen and the bosses have, most without a body of their own).
  const Engine& eng = Engine::instance();
  const int ownLayer = coll->gameObject()->layer();
  const engine::LayerMask characterLayers = mask({"Enemy", "Player"});
  static std::vector<engine::Collider2D*> found;  // kept: every character looks under its feet each step
  Physics2D::overlapAreaAll(feetA, feetB, engine::LayerMask{~0u}, found);
  for (engine::Collider2D* c : found) {
    if (c->isTrigger || !eng.layersCollide(ownLayer, c->gameObject()->layer())) continue;
    engine::Rigidbody2D* body = c->attachedRigidbody();
    if (body && body == rb2d.get()) continue;
    if (body && body->getComponent<ZRCharacterMovement>()) return c;
    if (characterLayers.contains(c->gameObject()->layer()) && c->getComponent<Hitpoints>()) return c;
  }
  return nullptr;
}

bool ZRCharacterMovement::blockedSideways(float side) const {
  engine::Bounds2D box = outline();
  const float edge = side > 0 ? box.max.x : box.min.x;
  glm::vec2 a{edge, box.min.y + PROBE_INSET}, b{edge + side * SIDE_DEPTH, box.max.y - PROBE_INSET};
  return Physics2D::overlapArea(a, b, mask({"StaticCollision", "DynamicCollision", "CharacterOnly"})) != nullptr;
}

void ZRCharacterMovement::groundCheck() {
  engine::Rigidbody2D* rb = rb2d.get();
  engine::Bounds2D box = outline();
  float x0 = box.min.x + PROBE_INSET, x1 = box.max.x - PROBE_INSET;
  glm::vec2 feetA{x0, box.min.y}, feetB{x1, box.min.y - FEET_DEPTH};

  static const std::initializer_list<const char*> groundLayers = {"StaticCollision", "DynamicCollision", "CharacterOnly"};
  bool grounded = Physics2D::overlapArea(feetA, feetB, mask(groundLayers)) != nullptr;
  if (stunTillGround && grounded) {
    stunTillGround = false;
    stunTimer = 0;
    rb->setVelocity({0, 0});
  }
  engine::Collider2D* platform = Physics2D::overlapArea(feetA, feetB, mask({"MovePlatform"}));
  currentPlatform = platform ? platform->getComponent<engine::Rigidbody2D>() : nullptr;
  engine::Collider2D* below = (grounded || platform) ? nullptr : characterUnder(feetA, feetB);
  if (below != characterBelow.get()) slideTurned_ = 0;
  characterBelow = below;

  glm::vec2 bodyA{x0, box.max.y}, bodyB{x1, box.min.y - FEET_DEPTH};
  bool onLadder = Physics2D::overlapArea(bodyA, bodyB, mask({"Ladder"})) != nullptr;
  bool inWater = Physics2D::overlapArea(bodyA, bodyB, mask({"Water"})) != nullptr;
  glm::vec2 headA{x0, box.max.y}, headB{x1, box.max.y - HEAD_DEPTH};
  bool headInWater = Physics2D::overlapArea(headA, headB, mask({"Water"})) != nullptr;
  if (inWater && !wasInWater_ && compareTag("Player") && showBreathDisplay) showBreathDisplay();
  wasInWater_ = inWater;

  float step = engine::Time::deltaTime();
  if (headInWater) {
    if (timeUnderWater + step < FLT_MAX) timeUnderWater += step;
  } else if (timeUnderWater >= 0) {
    timeUnderWater -= 3 * step;
  }

  if (isOnPath) return;
  if (grounded)
    physicsState = PS::PHYS_Walking;
  else if (platform)
    physicsState = PS::PHYS_Platform;
  else if (onLadder)
    physicsState = PS::PHYS_Ladder;
  else if (inWater)
    physicsState = PS::PHYS_Water;
  else if (characterBelow)
    physicsState = PS::PHYS_Walking;
  else
    physicsState = PS::PHYS_Falling;
}

glm::vec2 ZRCharacterMovement::inputChange(glm::vec2 v, float input, bool jumpWish) {
  float step = engine::Time::fixedDeltaTime();
  float control = controlFactor();
  float ax = input * control * acceleration;
  if (signOf(input) != signOf(v.x)) {
    float brake = physicsState == PS::PHYS_Ladder ? 2 * breakForce : breakForce;
    ax -= signOf(v.x) * control * brake;
  }
  float dvx = std::clamp(ax * step, std::min(-maxSpeed - v.x, 0.0f), std::max(maxSpeed - v.x, 0.0f));
  if (signOf(input) == 0 && signOf(v.x) == -signOf(v.x + dvx)) dvx = -v.x;
  // Holding on along the ground at more than the top speed (gravity down a slope adds speed that
  // input never would) brakes back to the top speed as letting go would, and no further.
  if (isOnGround() && signOf(input) != 0 && signOf(input) == signOf(v.x) && std::fabs(v.x) > maxSpeed)
    dvx = -signOf(v.x) * std::min(control * breakForce * step, std::fabs(v.x) - maxSpeed);

  float dvy = 0;
  if (physicsState == PS::PHYS_Ladder) {
    float lo = ladderDownSpeed - v.y, hi = std::max(ladderUpSpeed - v.y, 0.0f);
    dvy = std::clamp(jumpWish ? ladderUpAcceleration * step : 0.0f, std::min(lo, hi), hi);
  } else if (physicsState == PS::PHYS_Water) {
    float lo = waterDownSpeed - v.y, hi = std::max(waterUpSpeed - v.y, 0.0f);
    dvy = std::clamp(jumpWish ? waterUpAcceleration * step : 0.0f, std::min(lo, hi), hi);
  }
  return {dvx, dvy};
}

void ZRCharacterMovement::footSounds(float input, bool jumpWish) {
  engine::AudioSource* src = audioSource.get();
  if (jumpWish && jumpTimer <= 0 && isOnGround()) {
    if (jumpSound) src->playOneShot(jumpSound, 1);
  } else if (std::fabs(input) > 0.6f && isOnGround()) {
    if (src->clip != walkSound) {
      src->loop = false;
      src->clip = walkSound;
    }
    if (walkAudioTimer > walkAudioSpeed) {
      src->loop = true;
      src->play();
      walkAudioTimer = 0;
    }
  } else {
    src->loop = false;
  }
  walkAudioTimer += engine::Time::deltaTime();
}

void ZRCharacterMovement::slideOffCharacter(engine::Collider2D& below, float input) {
  // Away from the middle of the character below, or the way input points; at least SLIDE_OFF_SPEED
  // relative to it, whatever input or braking asked for. A wall on that side (a boss with his back
  // to a wall) turns the slide the other way for as long as the character stays on that head, so the
  // input held against the wall cannot pin it there. A character without a body of its own stands
  // still.
  engine::Rigidbody2D& rb = *rb2d;
  engine::Rigidbody2D* belowBody = below.attachedRigidbody();
  const glm::vec2 belowVelocity = belowBody ? belowBody->velocity() : glm::vec2(0);
  const float belowX = belowBody ? belowBody->position().x : below.bounds().center().x;
  float away = slideTurned_;
  if (away == 0) {
    away = signOf(input);
    if (away == 0) away = signOf(outline().center().x - belowX);
    if (away == 0) away = controller && controller->isLeft() ? -1.0f : 1.0f;
    if (blockedSideways(away)) slideTurned_ = away = -away;
  }
  glm::vec2 v = rb.velocity();
  float relative = v.x - belowVelocity.x;
  if (relative * away < SLIDE_OFF_SPEED) rb.setVelocity({belowVelocity.x + away * SLIDE_OFF_SPEED, v.y});
}

void ZRCharacterMovement::fixedUpdate() {
  engine::Rigidbody2D* rb = rb2d.get();
  ZRCharacterController* ctl = controller.get();
  if (!rb || !coll) return;
  if (!activityCheck()) return;
  groundCheck();

  glm::vec2 base{0, 0};
  if (engine::Rigidbody2D* platform = currentPlatform.get()) base = platform->velocity();
  glm::vec2 v = rb->velocity() - base;
  float input = ctl ? ctl->updateHorizontalMovement() : 0;
  bool jumpWish = ctl && ctl->wantsJump();
  // Tiny leftovers of a stop are cleared, but not the speed that input is building up: in the air a
  // step's share of the acceleration is below the threshold, and clearing it would forbid steering
  // out of a standstill.
  bool climbing = jumpWish && (physicsState == PS::PHYS_Ladder || physicsState == PS::PHYS_Water);
  if (std::fabs(v.x) <= restitutionThres && input == 0) v.x = 0;
  if (std::fabs(v.y) <= restitutionThres && !climbing) v.y = 0;
  glm::vec2 dv = inputChange(v, input, jumpWish);
  float factor = physicsState == PS::PHYS_Falling ? std::clamp(airMovementFactor, 0.0f, 1.0f) : 1.0f;
  rb->setVelocity(v + factor * dv + base);
  if (engine::Collider2D* below = characterBelow.get(); below && !isOnPath) slideOffCharacter(*below, input);

  if (audioSource) footSounds(ctl ? ctl->updateHorizontalMovement() : 0, jumpWish);

  if (jumpWish && isOnGround() && jumpTimer <= 0) {
    glm::vec2 now = rb->velocity();
    rb->setVelocity({now.x, 0});
    rb->addForce({0, jumpStrength}, engine::ForceMode2D::Impulse);
    jumpTimer = jumpDelay;
  }
}
