/*
 * Varies the projectile weapon mostly by replacing one step of its shot. The shotgun, the
 * launchers and the knife replace or extend FireBullet and leave the ammunition check and the
 * counting to WeaponBullet::Use. The minigun has its own Use, which waits for the charge built up
 * in update, while the currency blaster and the flamethrower wrap the base Use with payment and a
 * running burst. The sniper rifle, the knife and the flamethrower undo in onDisable what they
 * changed, because they can be put away at any moment.
 */
#include "combat/WeaponKinds.h"

#include <algorithm>

#include "combat/Bullet.h"
#include "combat/Explosion.h"
#include "combat/Missile.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "player/ZRCharacterController.h"

namespace {
// The side an explosive shot hurts, and whether a missile hunts enemies, follow the holder.
void aimExplosive(engine::GameObject& projectile, int layer, bool byPlayer) {
  if (layer >= 0) projectile.setLayer(layer);
  if (Explosion* e = projectile.getComponent<Explosion>())
    e->damageTo = byPlayer ? Explosion::DAMAGE_TO::enemy : Explosion::DAMAGE_TO::player;
}
}  // namespace

// ---- Shotgun ----

WeaponShotgun::PelletDamages WeaponShotgun::pelletDamages() const {
  // An enemy's pellets ignore npcDamage: at difficulty 3 the factor is 2, which gives 0.6 for the
  // first and 0.2 for the others.
  if (!heldByPlayer()) {
    const float f = difficultyFactor();
    return {0.3f * f, 0.1f * f};
  }
  // A weak shot must not turn the first pellet into a heal: it deals nothing rather than less than 0.
  return {std::max(0.0f, 3.0f * GetDamage() - 4.0f), 2.0f};
}

// One round pays for all three pellets, and each draws its own spread. For the player they add up
// to three times GetDamage as long as the first is not cut at 0: with 5 they deal 11 + 2 + 2 = 15.
void WeaponShotgun::FireBullet() {
  const PelletDamages damages = pelletDamages();
  const glm::vec3 m = muzzleTransform().position();
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* copy = spawnProjectile(bulletToShoot.get(), {m.x, m.y + PELLET_OFFSETS[i], m.z});
    if (!copy) return;
    const glm::vec2 direction = shotDirection();
    if (Bullet* b = copy->getComponent<Bullet>()) handOver(*b, i == 0 ? damages.first : damages.others, direction);
    // Only the first pellet takes the bullet pickups; the others would multiply them.
    if (i > 0)
      if (auto* fx = copy->getComponent<BulletEffectHandler>()) fx->flagged = true;
  }
}

// ---- Minigun ----

void WeaponMinigun::awake() {
  WeaponBullet::awake();
  // Level 1 keeps the configured spray, level 3 is halfway to minSpray, and level 5 and above
  // reach it. From 0.5 towards 0.1, level 3 gives 0.3.
  const float t = std::clamp(0.25f * float(level - 1), 0.0f, 1.0f);
  sprayValue = sprayValue + (minSpray - sprayValue) * t;
}

// Moves between charging, running and idle. Holding the trigger fills chargeTimer, the first shot
// in Use sets running, and a release resets the timer, so each new pull has to charge again.
void WeaponMinigun::update() {
  WeaponBullet::update();
  engine::AudioSource* a = audioSource.get();
  if (isFiring) {
    if (chargeTimer < timeToCharge) {
      if (!charging) {
        charging = true;
        if (a && chargesound) {
          a->loop = false;
          a->clip = chargesound;
          a->play();
        }
      }
      chargeTimer += engine::Time::deltaTime();
    }
    return;
  }
  chargeTimer = 0;
  if (charging) {
    charging = false;
    // The clip is compared so that only the charge sound is cut off here, not another clip that
    // has taken its place.
    if (a && a->clip == chargesound) a->stop();
  }
  if (running) {
    running = false;
    if (a) {
      a->stop();
      a->loop = false;
      if (stopsound) a->playOneShot(stopsound);
    }
  }
}

// Firing with the trigger held needs fullAuto, since CanUse otherwise refuses while isFiring is
// set. Calls that come before the charge is complete cost no round.
void WeaponMinigun::Use(ZRCharacterMovement*) {
  if (!hasAmmo()) {
    dryShot();
    return;
  }
  if (chargeTimer < timeToCharge) return;
  if (!running) {
    running = true;
    // Ends the charging phase, so a release takes the running branch of update and plays the stop
    // sound.
    charging = false;
    if (engine::AudioSource* a = audioSource.get(); a && shootsound) {
      a->clip = shootsound;
      a->loop = true;
      a->play();
    }
  }
  shootRecoilValue = shootRecoil;
  shakeScreen();
  FireBullet();
  ammo = std::min(maxAmmo, ammo - 1);
}

// ---- Sniper ----

void WeaponSniper::onEnable() {
  ZRGameHandler* h = ZRGameHandler::instance;
  if (!h) return;
  const float before = h->ZoomAmount();
  h->ZoomAmount(before + zoomOutAmmount);
  // Read back after the change because the handler may grant less: from 5 with a limit of 5.3, an
  // offset of 0.5 records only 0.3.
  appliedZoom_ = h->ZoomAmount() - before;
}

void WeaponSniper::onDisable() {
  ZRGameHandler* h = ZRGameHandler::instance;
  if (!h) return;
  h->ZoomAmount(h->ZoomAmount() - appliedZoom_);
  // Cleared so that a further call takes nothing away twice.
  appliedZoom_ = 0;
}

// ---- Rocket launcher ----

void WeaponRocketLauncher::FireBullet() {
  engine::GameObject* original = bulletToShoot.get();
  if (!original) return;
  const bool byPlayer = heldByPlayer();
  // The missile reads `friendly` as it is created, so the template carries the values before the copy.
  aimExplosive(*original, bulletLayer(), byPlayer);
  // These values stay on the template, so every shot writes them again for its own holder.
  if (Explosion* e = original->getComponent<Explosion>()) e->dmg = GetDamage();
  if (Missile* m = original->getComponent<Missile>()) m->friendly = byPlayer;
  // The copy does not go through handOver, so the weapon's speed, spread, range and piercing do
  // not apply to it.
  engine::Engine::instance().instantiate(original, muzzleTransform().position(), muzzleTransform().rotation());
}

// ---- Grenade launcher ----

void WeaponNadelauncher::FireBullet() {
  engine::GameObject* original = bulletToShoot.get();
  if (!original) return;
  aimExplosive(*original, bulletLayer(), heldByPlayer());
  engine::GameObject* copy =
      engine::Engine::instance().instantiate(original, muzzleTransform().position(), muzzleTransform().rotation());
  if (!copy) return;
  if (Bullet* b = copy->getComponent<Bullet>()) {
    handOver(*b, GetDamage(), {0, 0});  // zero launch velocity: the impulse below throws it
  }
  if (auto* rb = copy->getComponent<engine::Rigidbody2D>()) {
    const glm::vec3 right = muzzleTransform().right();
    // Only the sideways part follows the aim; the lift is the same at any angle. With bulletSpeed
    // 20 and upSpeed 3, a muzzle raised by 60 degrees gives (10, 3).
    rb->addForce({right.x * bulletSpeed, upSpeed}, engine::ForceMode2D::Impulse);
  }
}

// ---- Knife ----

void WeaponKnife::FireBullet() {
  // Must come before the turn below, because the shot takes its direction from this transform.
  WeaponInfiniteAmmo::FireBullet();
  transform().setLocalEulerAngles({0, 0, -90});
  swinging_ = true;
  // The blade is back no later than the cooldown ends: a cooldown of 0.5 waits 0.2 seconds, one of
  // 0.1 waits 0.1.
  startSequence(swingBack(std::min(cooldown, MAX_SWING_TIME)));
}

engine::Sequence WeaponKnife::swingBack(float delay) {
  co_await engine::wait(delay);
  straighten();
}

void WeaponKnife::straighten() {
  swinging_ = false;
  const bool left = holder && holder->isLeft();
  // Sets world angles, with half a turn around y when the holder faces left, so the result does
  // not depend on the anchor's rotation.
  transform().setEulerAngles(left ? glm::vec3{0, 180, 0} : glm::vec3{0, 0, 0});
}

void WeaponKnife::onDisable() {
  if (swinging_) straighten();
}

// ---- Currency blaster ----

void WeaponQuorkblaster::start() { ammo = std::min(maxAmmo, SaveKeys::getQuorkCoins()); }

// The player's supply is the wallet itself, so coins gained or spent elsewhere count at once.
int WeaponQuorkblaster::getAmmo() { return heldByPlayer() ? SaveKeys::getQuorkCoins() : NPC_AMMO; }

// The coin is taken after the shot, because the base Use checks the wallet first. With one coin
// left the shot still fires, and the next pull is a dry click.
void WeaponQuorkblaster::Use(ZRCharacterMovement* movement) {
  WeaponBullet::Use(movement);
  // Only the player's shots are paid from the wallet; an enemy carrying this weapon fires for free.
  if (heldByPlayer() && SaveKeys::getQuorkCoins() > 0) SaveKeys::addQuorkCoins(-1);
}

// ---- Flamethrower ----

void WeaponFlamethrower::PlayerStart() {
  WeaponBullet::PlayerStart();
  if (engine::AudioSource* a = audioSource.get()) a->loop = true;
}

// The base Use calls this on every shot, but only the first of a burst starts the clip; after that
// running is set.
void WeaponFlamethrower::playShootSound() {
  if (running) return;
  if (engine::AudioSource* a = audioSource.get(); a && a->clip) a->play();
}

void WeaponFlamethrower::Use(ZRCharacterMovement* movement) {
  WeaponBullet::Use(movement);
  if (!running) {
    running = true;
    startSequence(burn());
  }
}

engine::Sequence WeaponFlamethrower::burn() {
  if (engine::ParticleSystem* f = flames.get()) f->play();
  // The trigger state is refreshed after the frame updates; from the next frame on it tells whether the
  // trigger is still held.
  do {
    co_await engine::nextFrame();
  } while (isFiring);
  running = false;
  if (engine::ParticleSystem* f = flames.get()) f->stopEmitting();
  if (engine::AudioSource* a = audioSource.get()) a->stop();
}

void WeaponFlamethrower::onDisable() {
  if (!running) return;
  // Left set, it would keep the next Use from starting a new burst.
  running = false;
  if (engine::ParticleSystem* f = flames.get()) f->stopEmitting();
  if (engine::AudioSource* a = audioSource.get()) a->stop();
}
