/*
 * Ends an object's life once, whether by damage, by timer or by a direct call. The component
 * listens to the hit event of its Hitpoints and, with a positive timeToLive, schedules its own
 * death; both ways lead to OnDeathEvent. That switches off the body and sprite, plays the sound,
 * tells the subscribers, counts the kill and destroys the object.
 */
#include "combat/Death.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/ZRGameHandler.h"
#include "stats/Statistik.h"

namespace {
constexpr const char* kTimerOperation = "OnDeathEvent";
constexpr float kDeathSoundSpatialBlend = 0.7f;
}  // namespace

void Death::awake() {
  if (!hitpointsScript) hitpointsScript = getComponent<Hitpoints>();
  subscribeToHits();
  if (!coll) coll = getComponent<engine::Collider2D>();
  if (!sprite) sprite = getComponent<engine::SpriteRenderer>();
  if (!rb2d) rb2d = getComponent<engine::Rigidbody2D>();
}

void Death::subscribeToHits() {
  // Both awake and onEnable call this; without the connected check one hit would be reported
  // twice.
  if (!hitpointsScript || hitConnection_.connected()) return;
  hitConnection_ = hitpointsScript->HitEvent.connect(
      [this](Hitpoints* sender, const HitpointsEventArgs& args) { OnHit(sender, args); });
}

void Death::onEnable() {
  // Switched off and on again, the object can still die from damage.
  subscribeToHits();
  if (timeToLive > 0 && !dead_) invoke(kTimerOperation, timeToLive);
}

void Death::start() {
  // onEnable may have started the timer already, so it is replaced and the time counts from here.
  cancelInvoke(kTimerOperation);
  if (timeToLive > 0 && !dead_) invoke(kTimerOperation, timeToLive);
}

void Death::onDisable() {
  hitConnection_.disconnect();
}

void Death::OnHit(Hitpoints*, const HitpointsEventArgs& args) {
  if (args.currentHitpoints <= 0) OnDeathEvent(args.source.get());
}

void Death::OnDeathEvent(engine::GameObject* killer) {
  cancelInvoke(kTimerOperation);
  // A second fatal hit in the frame of the first finds the object already dying.
  if (dead_) return;
  // Set before anything is announced, so a subscriber that triggers the death again returns at the
  // check above.
  dead_ = true;
  auto& eng = engine::Engine::instance();
  if (coll) coll->setEnabled(false);
  if (sprite) sprite->setEnabled(false);
  if (rb2d) rb2d->setBodyType(engine::RigidbodyType2D::Kinematic);
  if (deathSound) {
    // The sound plays on an object of its own, since this one is destroyed below, and that object
    // goes when the clip has run its length.
    if (auto* source = engine::AudioSource::speaker("DeathSound", transform().position())) {
      source->spatialBlend = kDeathSoundSpatialBlend;
      source->playOneShot(deathSound);
      eng.destroy(source->gameObject(), deathSound->length);
    }
  }
  // Subscribers run before the destruction, while the sender's object can still be used;
  // AreaSelector relies on that to find its entry.
  if (DeathEvent.subscriberCount() > 0) DeathEvent.emit(this, DeathEventArgs(killer));
  countInStatistics();
  eng.destroy(gameObject());
}

void Death::countInStatistics() {
  if (!ZRGameHandler::instance || !ZRGameHandler::instance->statistikObject) return;
  Statistik& s = *ZRGameHandler::instance->statistikObject;
  const std::string& t = tag();
  // The tag picks the one counter to raise; any tag not named here counts nothing.
  if (t == "Enemy") s.EnemiesKilled(s.EnemiesKilled() + 1);
  else if (t == "OilBarrel") s.OilBarrelsDestroyed(s.OilBarrelsDestroyed() + 1);
  else if (t == "Generator") s.GeneratorsDestroyed(s.GeneratorsDestroyed() + 1);
  else if (t == "Hostage") s.HostagesFreed(s.HostagesFreed() + 1);
  else if (t == "Boss") s.BossesKilled(s.BossesKilled() + 1);
  else if (t == "Crate") s.CratesDestroyed(s.CratesDestroyed() + 1);
  else if (t == "Tower") s.TowersDestroyed(s.TowersDestroyed() + 1);
  else if (t == "Car") s.VehiclesDestroyed(s.VehiclesDestroyed() + 1);
  else if (t == "PoliceCar") s.PolicecarsDestroyed(s.PolicecarsDestroyed() + 1);
}
