/*
 * Runs a boss fight as sequences that the player's distance switches on and off. update() checks
 * that distance and calls wake() or pause() when it crosses the limit; wake() starts scheduler(),
 * which launches shootingPhase() and throwingPhase() as sequences of their own. The phases drive
 * the animator through its "phase" integer and create bullets and thrown objects from templates.
 * pause() cuts the sequences off wherever they stand, so it has to undo by itself what a phase
 * would have reset at its end.
 */
#include "enemies/BossMegagunMan.h"

#include <glm/geometric.hpp>

#include "combat/Bullet.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ZRGameHandler.h"

namespace {
const engine::Color kRed = engine::Color::rgba(1, 0.2f, 0.2f, 1);
const engine::Color kWhite = engine::Color::rgba(1, 1, 1, 1);
}  // namespace

void BossMegagunMan::onEnable() {
  deathScript = getComponent<Death>();
  // The handler captures this, so onDisable() has to drop the connection; enabling the boss again
  // connects afresh.
  if (Death* d = deathScript.get())
    deathConnection_ = d->DeathEvent.connect([this](Death* s, const DeathEventArgs& e) { onDeath(s, e); });
}

void BossMegagunMan::onDisable() { deathConnection_.disconnect(); }

void BossMegagunMan::start() {
  sprRend = getComponent<engine::SpriteRenderer>();
  // An animator assigned in the content wins; the boss's own is only the fallback.
  if (!manAnimator) manAnimator = getComponent<engine::Animator>();
  if (ZRGameHandler* h = ZRGameHandler::instance; h && h->player) player = h->player->gameObject();
  if (showBossBar) bossHPBar = BossHPBar::ofLevel();
}

void BossMegagunMan::onDestroy() { music_.end(); }

void BossMegagunMan::update() {
  engine::GameObject* p = player.get();
  if (!p) return;
  glm::vec3 a = p->transform().position(), b = transform().position();
  // Depth is left out, so a player on another z still counts as near.
  float d = glm::length(glm::vec2(a.x - b.x, a.y - b.y));
  // currentlyOn lets each branch run once per crossing. The limit itself counts as outside: with a
  // limit of 10, 9.9 wakes the boss and 10 pauses it.
  if (d < distanceToBeginAndEnd && !currentlyOn)
    wake();
  else if (d >= distanceToBeginAndEnd && currentlyOn)
    pause();
}

void BossMegagunMan::wake() {
  if (BossHPBar* bar = showBossBar ? bossHPBar.get() : nullptr) {
    if (ZRGameHandler* h = ZRGameHandler::instance) h->enableBossBar();
    bar->setHitpointsToTrack(getComponent<Hitpoints>());
    bar->setBossName(bossName);
  }
  currentlyOn = true;
  music_.begin(bossMusic);
  // Clearing first keeps a second scheduler from running beside an earlier one, which would double
  // the attacks.
  stopAllSequences();
  startSequence(scheduler());
}

void BossMegagunMan::pause() {
  if (BossHPBar* bar = showBossBar ? bossHPBar.get() : nullptr) bar->disableBar();
  currentlyOn = false;
  stopAllSequences();
  setPhase(0);
  // The warning may have been cut off on red and the gun sound while playing; shootingPhase() no
  // longer reaches its own reset.
  if (engine::SpriteRenderer* s = sprRend.get()) s->color = kWhite;
  if (auto* a = getComponent<engine::AudioSource>()) a->stop();
  music_.end();
}

void BossMegagunMan::onDeath(Death*, const DeathEventArgs&) {
  if (BossHPBar* bar = showBossBar ? bossHPBar.get() : nullptr) bar->disableBar();
  // onDestroy() ends the music again later, so end() has to bear repeated calls.
  music_.end();
}

int BossMegagunMan::phase() const {
  engine::Animator* a = manAnimator.get();
  return a ? a->getInteger("phase") : 0;
}

void BossMegagunMan::setPhase(int p) {
  if (engine::Animator* a = manAnimator.get()) a->setInteger("phase", p);
}

void BossMegagunMan::spawnMark() {
  if (engine::GameObject* m = exclamationMark.get()) {
    // The x offset follows the mirroring: scale 1 puts the mark 0.5 to the left, scale -1 puts it
    // 0.5 to the right.
    glm::vec3 at = transform().position() + glm::vec3(-0.5f * transform().localScale().x, 2.5f, 0);
    engine::Engine::instance().instantiate(m, at, glm::quat(1, 0, 0, 0));
  }
}

// Counts both timers down every frame and starts phases without awaiting them, so the timers go on
// during a phase. Its locals are lost on pause(), which is why each wake-up begins with full
// delays.
engine::Sequence BossMegagunMan::scheduler() {
  float shootTimer = FIRST_SHOT_DELAY;
  float throwTimer = intervallPhaseThrowing;
  for (;;) {
    float dt = engine::Time::deltaTime();
    shootTimer -= dt;
    throwTimer -= dt;
    if (shootTimer < 0) {
      // a throw that would come during the shooting waits one interval more
      if (throwTimer < timePhaseShoot + PHASE_GAP) throwTimer += intervallPhaseThrowing;
      startSequence(shootingPhase());
      shootTimer = intervallPhaseShooting;
    }
    if (throwTimer < 0) {
      // The same rule the other way round: with a throwing time of 4, a shooting phase due in less
      // than 4.5 seconds is put off by one shooting interval.
      if (shootTimer < timePhaseThrow + PHASE_GAP) shootTimer += intervallPhaseShooting;
      startSequence(throwingPhase());
      throwTimer = intervallPhaseThrowing;
    }
    co_await engine::nextFrame();
  }
}

// The warning takes about 1.5 seconds (three reds of 0.1, two whites of 0.1, one of 1.0) before
// timePhaseShoot starts to count.
engine::Sequence BossMegagunMan::shootingPhase() {
  spawnMark();
  if (auto* a = getComponent<engine::AudioSource>(); a && warningSound) a->playOneShot(warningSound);
  // the warning: red and white, three times, and the white held a second before the spray
  for (int i = 0; i < 3; ++i) {
    if (engine::SpriteRenderer* s = sprRend.get()) s->color = kRed;
    co_await engine::wait(FLASH_STEP);
    if (engine::SpriteRenderer* s = sprRend.get()) s->color = kWhite;
    co_await engine::wait(i < 2 ? FLASH_STEP : FLASH_HOLD);
  }
  setPhase(1);
  auto* audio = getComponent<engine::AudioSource>();
  if (audio) audio->play();
  float remaining = timePhaseShoot;
  // The first shot comes one interval into the spray. The timer restarts in full without carrying
  // the overshoot, so with frames of 0.04 s an interval of 0.1 fires on every third frame, 0.12 s
  // apart.
  float shotTimer = shootIntervall;
  bool toggle = false;
  while (remaining > 0) {
    float dt = engine::Time::deltaTime();
    remaining -= dt;
    shotTimer -= dt;
    if (shotTimer <= 0) {
      toggle = !toggle;
      Shoot();
      shotTimer = shootIntervall;
      if (engine::SpriteRenderer* s = sprRend.get()) s->sprite = toggle ? spriteShooter1 : spriteShooter2;
    }
    co_await engine::nextFrame();
  }
  if (audio) audio->stop();
  setPhase(0);
}

void BossMegagunMan::Shoot() {
  engine::GameObject* m = muzzle.get();
  engine::GameObject* original = objectToShoot.get();
  if (!m || !original) return;
  engine::Engine& eng = engine::Engine::instance();
  engine::GameObject* b = eng.instantiate(original, m->transform().position(), m->transform().rotation());
  if (!b) return;
  b->setLayer(eng.layerFromName("BulletEnemy"));
  float s = engine::Random::range(-sprayValue, sprayValue);
  // the local left, turned and mirrored as the boss is
  glm::vec3 dir = transform().transformVector(glm::vec3(-1, s, 0));
  // Normalizing keeps the speed at BULLET_SPEED whatever the spray, so s changes only the angle:
  // 0.1 tilts an unscaled boss's shot by about 5.7 degrees.
  glm::vec2 v = glm::normalize(glm::vec2(dir.x, dir.y)) * BULLET_SPEED;
  if (auto* rb = b->getComponent<engine::Rigidbody2D>()) rb->setVelocity(v);
  if (auto* bullet = b->getComponent<Bullet>()) {
    bullet->setDamage(bulletDamage);
    bullet->maxDistance = BULLET_RANGE;
    bullet->setInitialVelocity(v.x, v.y);
  }
  if (ZRGameHandler* h = ZRGameHandler::instance)
    if (CameraFollow* cam = h->cameraFollow.get()) cam->shakeCamera(0.1f, 0.1f, 0.8f);
  eng.destroy(b, timeTillDestroy);
}

engine::Sequence BossMegagunMan::throwingPhase() {
  spawnMark();
  float remaining = timePhaseThrow;
  // Starting at zero makes the first throw begin on the phase's first frame.
  float throwTimer = 0;
  while (remaining > 0) {
    float dt = engine::Time::deltaTime();
    remaining -= dt;
    throwTimer -= dt;
    // Going back to 0 every frame makes the 2 below a short pulse, so each throw raises the
    // parameter anew.
    setPhase(0);
    if (throwTimer <= 0) {
      setPhase(2);
      // The object leaves the hand only after the animation's lead time. The name must match the
      // op registered in describe().
      invoke("Throw", throwingAnimationTime);
      throwTimer = throwIntervall;
    }
    co_await engine::nextFrame();
  }
  setPhase(0);
}

void BossMegagunMan::Throw() {
  engine::GameObject* original = objectToThrow.get();
  engine::GameObject* at = spawnPos.get();
  if (!original || !at) return;
  if (auto* a = getComponent<engine::AudioSource>(); a && throwSound) a->playOneShot(throwSound);
  float strength = engine::Random::range(minThrowStrength, maxThrowStrength);
  // The sign of k picks the side, while the upward speed is twice its size either way: strength 3
  // at scale -1 gives (-3, 6).
  float k = strength * transform().localScale().x;
  engine::GameObject* o =
      engine::Engine::instance().instantiate(original, at->transform().position(), glm::quat(1, 0, 0, 0));
  if (auto* rb = o ? o->getComponent<engine::Rigidbody2D>() : nullptr) {
    rb->setVelocity({k, std::fabs(2 * k)});
    rb->addTorque(THROW_TORQUE);
  }
}
