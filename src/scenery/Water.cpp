/*
 * Handles bodies crossing the water's trigger: entry reports the player to the statistics and may
 * splash, exit may give the hop. The report comes before the speed test, so a player who slips in
 * slowly counts too.
 */
#include "scenery/Water.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ZRGameHandler.h"
#include "stats/Statistik.h"

QUORK_REGISTER_COMPONENT(Water);

void Water::onTriggerEnter2D(engine::Collider2D* other) {
  if (!other) return;
  if (other->compareTag("Player"))
    if (ZRGameHandler* h = ZRGameHandler::instance; h && h->statistikObject)
      h->statistikObject->FellInWater(true);  // the statistics check the objectives on every change
  engine::Rigidbody2D* body = other->attachedRigidbody();
  // A body entering at -5 splashes, one at -2 does not; exactly -3 still does.
  if (!body || body->velocity().y > SPLASH_SPEED) return;
  const glm::vec3 at = other->transform().position();
  const float now = engine::Time::time();
  // The gap limits the sound only: two bodies entering 0.1 s apart share one sound but each get
  // particles.
  if (splashSound && now - lastSound >= SPLASH_SOUND_GAP) {
    engine::AudioSource::playClipAtPoint(splashSound, at);
    lastSound = now;
  }
  if (engine::GameObject* t = waterParticles.get()) {
    engine::Engine& eng = engine::Engine::instance();
    if (engine::GameObject* splash = eng.instantiate(t, at, t->transform().rotation()))
      eng.destroy(splash, PARTICLE_LIFETIME);
  }
}

void Water::onTriggerExit2D(engine::Collider2D* other) {
  if (!isTop || !other || !other->compareTag("Player")) return;
  engine::Rigidbody2D* body = other->attachedRigidbody();
  if (!body) return;
  glm::vec2 v = body->velocity();
  // A player leaving downward, into the water below, is left alone. The hop replaces the vertical
  // speed instead of adding to it.
  if (v.y >= 0) body->setVelocity({v.x, HOP_OUT_SPEED});
}
