/*
 * Plays a staged boss fight as one chain of sequences. The first increasePhase() call starts
 * firstStage(), which awaits firstChase(), which awaits waitingAndSecondChase(); hitpoints end the
 * ground stages and the rig's position ends the chases. The chases move and mirror the parent rig,
 * never the boss itself, whose local place RigOffset writes after the animations. Apart from that
 * chain, update() only switches the boss bar and the music by distance. The knock-back trigger at
 * the end works on its own.
 */
#include "enemies/BossMegarocketman.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ZRGameHandler.h"
#include "player/ZRCharacterMovement.h"

namespace {
// t is not clamped; the result stays between a and b only while t is within 0 to 1.
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

void BossMegarocketman::start() {
  hp = getComponent<Hitpoints>();
  anim = getComponent<engine::Animator>();
  parent = gameObject()->parent();
  if (ZRGameHandler* h = ZRGameHandler::instance; h && h->player) player = h->player->gameObject();
  bossHPBar = BossHPBar::ofLevel();
}

void BossMegarocketman::onDestroy() {
  // the bar of a dead boss goes with it, and so does its music
  if (BossHPBar* bar = currentlyOn ? bossHPBar.get() : nullptr; bar && bar->hitpointsToTrack.get() == hp.get())
    bar->disableBar();
  music_.end();
}

void BossMegarocketman::update() {
  engine::GameObject* p = player.get();
  if (!p) return;
  glm::vec3 a = p->transform().position(), b = transform().position();
  float d = glm::length(glm::vec2(a.x - b.x, a.y - b.y));
  if (d < BAR_DISTANCE && !currentlyOn) {
    if (BossHPBar* bar = bossHPBar.get()) {
      if (ZRGameHandler* h = ZRGameHandler::instance) h->enableBossBar();
      bar->setHitpointsToTrack(hp.get());
      bar->setBossName(BOSS_NAME);
    }
    currentlyOn = true;
    music_.begin(bossMusic);
  } else if (d >= BAR_DISTANCE && currentlyOn) {
    if (BossHPBar* bar = bossHPBar.get()) bar->disableBar();
    currentlyOn = false;
    music_.end();
  }
}

void BossMegarocketman::increasePhase() {
  // Only the step from 0 to 1 starts the fight; later calls just count, so a repeated call cannot
  // start a second chain. Content that sets phase above 0 keeps the fight from starting this way.
  if (phase++ == 0) startSequence(firstStage());
}

void BossMegarocketman::setInvincible(bool on) {
  if (Hitpoints* h = hp.get()) h->invincible = on;
}

engine::Sequence BossMegarocketman::firstStage() {
  int fired = 0;
  while (hp && hp->hitpoints > groundStageEnd) {
    if (engine::GameObject* p = player.get()) {
      glm::vec3 a = p->transform().position(), b = transform().position();
      if (glm::length(glm::vec2(a.x - b.x, a.y - b.y)) < ROCKET_REACH) {
        // The strengths run -1, -3, -5, -7, -9, -11 and start over. fired grows only with a shot,
        // so a player who leaves and returns meets the next range in the fan.
        fireRocket(-(2.0f * float(fired % ROCKET_RANGES) + 1));
        ++fired;
      }
    }
    co_await engine::wait(ROCKET_PAUSE);
  }
  increasePhase();
  co_await firstChase();
}

void BossMegarocketman::play(const std::shared_ptr<engine::AudioClip>& clip) {
  if (auto* a = getComponent<engine::AudioSource>(); a && clip) a->playOneShot(clip);
}

void BossMegarocketman::fireRocket(float s) {
  engine::GameObject* original = rocketToShoot.get();
  engine::GameObject* at = rocketShootPosition.get();
  if (!original || !at) return;
  play(rocketSound);
  engine::GameObject* r =
      engine::Engine::instance().instantiate(original, at->transform().position(), glm::quat(1, 0, 0, 0));
  if (auto* rb = r ? r->getComponent<engine::Rigidbody2D>() : nullptr)
    rb->setVelocity({1.1f * s, std::fabs(1.3f * s + 3)});
}

// Lifts the rig straight up at RISE_SPEED, about 3 seconds from 0 to 12. It returns at once if the
// rig is already that high or gone, and the last step may pass toY slightly.
engine::Sequence BossMegarocketman::rise(float toY) {
  for (;;) {
    engine::GameObject* rig = parent.get();
    if (!rig) co_return;
    glm::vec3 p = rig->transform().position();
    if (p.y >= toY) co_return;
    rig->transform().setPosition({p.x, p.y + RISE_SPEED * engine::Time::deltaTime(), p.z});
    co_await engine::nextFrame();
  }
}

void BossMegarocketman::putRigAtBoss() {
  // The chases steer by the rig's position, so it has to start from where the boss is seen.
  if (engine::GameObject* rig = parent.get()) rig->transform().setPosition(transform().position());
}

void BossMegarocketman::putRigHome() {
  if (engine::GameObject* rig = parent.get()) {
    // At the origin and unmirrored, the rig leaves the boss's place to its local offset alone; the
    // scale also undoes the turning from chaseStep().
    rig->transform().setPosition({0, 0, 0});
    rig->transform().setLocalScale({1, 1, 1});
  }
}

bool BossMegarocketman::chaseStep(float height, float xFactor, float yFactor, float& bombTimer) {
  engine::GameObject* rig = parent.get();
  engine::GameObject* p = player.get();
  if (!rig || !p) return false;
  float dt = engine::Time::deltaTime();
  // The caller owns the timer, so it lasts from frame to frame and each chase starts its own.
  // Frames without a rig or player do not count.
  bombTimer += dt;
  if (bombTimer > BOMB_PAUSE) {
    dropBomb();
    bombTimer = 0;
  }
  glm::vec3 goal = p->transform().position() + glm::vec3(0, height, 0);
  glm::vec3 r = rig->transform().position();
  // Each frame closes a share of the remaining gap, so the rig slows as it nears: factor 2 at 0.02
  // s covers 4 percent, or 0.4 of a gap of 10.
  r.x = lerp(r.x, goal.x, xFactor * dt);
  r.y = lerp(r.y, goal.y, yFactor * dt);
  rig->transform().setPosition(r);
  // turned toward the player (the boss faces left unmirrored)
  float toPlayer = p->transform().position().x - r.x;
  // A player exactly level in x leaves the facing as it was, since a scale of 0 would flatten the
  // boss.
  if (toPlayer != 0) rig->transform().setLocalScale({toPlayer > 0 ? -1.0f : 1.0f, 1, 1});
  return true;
}

engine::Sequence BossMegarocketman::firstChase() {
  setInvincible(true);
  play(takeoffSound);
  co_await rise(FIRST_RISE);
  if (engine::Animator* a = anim.get()) a->setTrigger("NextPhase");
  putRigAtBoss();
  float bombTimer = 0;
  for (;;) {
    if (!chaseStep(5, 2, 2, bombTimer)) {
      co_await engine::nextFrame();
      continue;
    }
    // chaseStep() returned true, so the rig exists and can be used without a check.
    if (parent->transform().position().x > FIRST_CHASE_END_X) break;
    co_await engine::nextFrame();
  }
  increasePhase();
  co_await rise(FIRST_LANDING_RISE);
  setInvincible(false);
  if (engine::Animator* a = anim.get()) a->setTrigger("NextPhase");
  putRigHome();
  co_await waitingAndSecondChase();
}

// Polls twice a second and goes on waiting while there is no Hitpoints component. The wall goes
// before the take-off, ahead of the second chase.
engine::Sequence BossMegarocketman::waitingAndSecondChase() {
  while (!hp || hp->hitpoints > waitingStageEnd) co_await engine::wait(0.5f);
  if (engine::GameObject* wall = reinforcedWall.get()) engine::Engine::instance().destroy(wall);
  setInvincible(true);
  play(takeoffSound);
  co_await rise(SECOND_RISE);
  if (engine::Animator* a = anim.get()) a->setTrigger("NextPhase");
  if (engine::GameObject* rig = parent.get()) rig->transform().setLocalScale({1, 1, 1});
  putRigAtBoss();
  float bombTimer = 0;
  for (;;) {
    if (!chaseStep(6, 2.25f, 4, bombTimer)) {
      co_await engine::nextFrame();
      continue;
    }
    glm::vec3 r = parent->transform().position();
    // Both limits must hold: past x 230 but at y 45 the chase goes on until the rig has come down
    // below 40.
    if (r.x > SECOND_CHASE_END_X && r.y < SECOND_CHASE_MAX_Y) break;
    co_await engine::nextFrame();
  }
  increasePhase();
  setInvincible(false);
  co_await engine::wait(4);
  putRigHome();
  // Sets the hitpoints rather than adding to them; with the defaults the second chase began at 350
  // or less and the final stage has 600.
  if (Hitpoints* h = hp.get()) h->hitpoints = finalStageHitpoints;
  if (engine::Animator* a = anim.get()) a->setTrigger("NextPhase");
}

void BossMegarocketman::dropBomb() {
  engine::GameObject* original = dropProjectile.get();
  engine::GameObject* at = projectileDropPosition.get();
  if (!original || !at) return;
  engine::GameObject* b =
      engine::Engine::instance().instantiate(original, at->transform().position(), glm::quat(1, 0, 0, 0));
  if (auto* rb = b ? b->getComponent<engine::Rigidbody2D>() : nullptr) rb->addTorque(BOMB_TORQUE);
}

void BossMegarocketman::startDropBombSequence() { startSequence(bombCarpet()); }

engine::Sequence BossMegarocketman::bombCarpet() {
  // Drawn once per carpet, so its bombs are evenly spaced, by 0.2 to 0.25 seconds; the ninth falls
  // 1.6 to 2 seconds after the first.
  float extra = engine::Random::range(0.0f, 0.05f);
  for (int i = 0; i < CARPET_BOMBS; ++i) {
    // Looked up anew for every bomb, as either object may go during the wait; a missing one skips
    // the bomb but keeps the rhythm.
    engine::GameObject* original = dropProjectile.get();
    engine::GameObject* at = projectileDropPosition.get();
    if (original && at) {
      engine::GameObject* b =
          engine::Engine::instance().instantiate(original, at->transform().position(), glm::quat(1, 0, 0, 0));
      if (auto* rb = b ? b->getComponent<engine::Rigidbody2D>() : nullptr) {
        rb->addTorque(BOMB_TORQUE);
        // The push follows the boss's own down, so a tilted boss throws its bombs at a slant.
        glm::vec3 down = -transform().up();
        rb->addForce(glm::vec2(down.x, down.y) * CARPET_FORCE, engine::ForceMode2D::Force);
      }
    }
    co_await engine::wait(0.2f + extra);
  }
}

// ---- knock-back ----

namespace {
engine::Rigidbody2D* bodyOf(engine::Collider2D* c) {
  // Falls back to a body further up the hierarchy when the collider names none.
  if (auto* rb = c->attachedRigidbody()) return rb;
  return c->gameObject()->getComponentInParent<engine::Rigidbody2D>();
}
}  // namespace

void BossMegarocketmanKnockback::onTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->compareTag("Player")) return;
  if (engine::ParticleSystem* p = knockbackParticles.get()) p->play();
  if (knockbackSound) engine::AudioSource::playClipAtPoint(knockbackSound, transform().position());
}

void BossMegarocketmanKnockback::onTriggerStay2D(engine::Collider2D* other) {
  if (!other || !other->compareTag("Player")) return;
  engine::Rigidbody2D* rb = bodyOf(other);
  if (!rb) return;
  engine::GameObject* boss = gameObject()->parent();
  // The side is judged from the parent, since the trigger may sit off the boss's centre.
  float bossX = boss ? boss->transform().position().x : transform().position().x;
  glm::vec2 at = rb->position();
  float dx = at.x - bossX;
  rb->setPosition({at.x, at.y + LIFT});
  if (auto* m = rb->gameObject()->getComponent<ZRCharacterMovement>()) m->Stun(STUN);
  // Set, not added, so repeated calls during one touch do not build up speed. A player exactly
  // level with the boss goes left.
  rb->setVelocity({dx > 0 ? PUSH_X : -PUSH_X, PUSH_Y});
}

// ---- rig offset ----

void RigOffset::awake() {
  // until an animation moves it, the object stays where it was placed
  glm::vec3 p = transform().localPosition();
  x = p.x;
  y = p.y;
}

// Runs after the animations have written x and y, so their values show in the same frame.
void RigOffset::lateUpdate() { apply(); }

void RigOffset::apply() {
  glm::vec3 p = transform().localPosition();
  // Writes only on a change and leaves z alone.
  if (p.x != x || p.y != y) transform().setLocalPosition({x, y, p.z});
}
