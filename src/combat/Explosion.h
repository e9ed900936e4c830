/*
 * Holds the settings of a blast and the state it keeps while waiting to go off. The death handler,
 * both CauseExplosion forms and the registered operations all lead to Explode, while a contact
 * reaches it through Death. Settings come in through describe; the component references, the layer
 * mask and the connections are filled in at run time. Code that changes damageTo after start must
 * also rebuild damageLayers, since Explode reuses a mask that is not zero.
 */
#pragma once
// The blast of everything that explodes, bound to the object's death: it damages and pushes what is in
// its radius on the layers of the side it hurts, shakes the camera and shows a short animation. It may
// blink before a timed death, go off at the first contact and show fire once hit.
#include "combat/Death.h"
#include "combat/Hitpoints.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Signal.h"
#include "engine/physics/Physics2D.h"

class Explosion : public engine::Component {
  QUORK_COMPONENT(Explosion)
 public:
  // The numbers must agree with the EnumNames table at the end of the file.
  enum class DAMAGE_TO : int32_t { player = 0, enemy = 1, both = 2 };
  static constexpr float ANIMATION_LIFETIME = 0.33f;
  static constexpr float PLAYER_STUN = 0.5f;

  engine::Ref<Death> deathComponent;
  engine::Ref<Hitpoints> hpComponent;
  float radius = 3;
  // Taken by targets that are not tagged as the player; the player's share comes from
  // playerDamage.
  float dmg = 0;
  // Impulse at the rim of the radius, rising evenly to maxKnockBackForce at the centre.
  float minKnockBackForce = 0;
  float maxKnockBackForce = 0;
  DAMAGE_TO damageTo = DAMAGE_TO::both;
  bool staticEnvironmentDamage = false;
  // Built from damageTo and staticEnvironmentDamage; zero means it has not been built yet.
  engine::LayerMask damageLayers{0};
  bool explodeOnCollide = false;
  bool exploded = false;
  engine::TemplateRef explosionAnimation;
  engine::Ref<engine::GameObject> fire;
  glm::vec3 fireOffset{0};
  float screenShakePower = 0;
  float screenShakeDuration = 0;
  float screenShakePowerDecay = 0.8f;
  // Update clears this once the blinking has started, so it also serves as the one-time guard.
  bool blinkBeforeExplosion = false;
  // Seconds left to live at which the blinking begins.
  float blinkTimeBefore = 0;
  float blinkSpeed = 0.1f;
  float blinkSize = 1.2f;
  engine::Color blinkColor;
  // Start overwrites this with the time to live from Death, or 0 without one. It only times the
  // blinking; Death ends the object by its own count.
  float timeTillDeath = 0;
  // Set by the first hit when there is a fire object, so later hits do not restart the particles.
  bool burning = false;

  template <class D>
  static void describe(D& d) {
    d.field("radius", &Explosion::radius);
    d.field("dmg", &Explosion::dmg);
    d.field("minKnockBackForce", &Explosion::minKnockBackForce);
    d.field("maxKnockBackForce", &Explosion::maxKnockBackForce);
    d.field("damageTo", &Explosion::damageTo);
    d.field("staticEnvironmentDamage", &Explosion::staticEnvironmentDamage);
    d.field("explodeOnCollide", &Explosion::explodeOnCollide);
    d.field("exploded", &Explosion::exploded);
    d.field("explosionAnimation", &Explosion::explosionAnimation);
    d.field("fire", &Explosion::fire);
    d.field("fireOffset", &Explosion::fireOffset);
    d.field("screenShakePower", &Explosion::screenShakePower);
    d.field("screenShakeDuration", &Explosion::screenShakeDuration);
    d.field("screenShakePowerDecay", &Explosion::screenShakePowerDecay);
    d.field("blinkBeforeExplosion", &Explosion::blinkBeforeExplosion);
    d.field("blinkTimeBefore", &Explosion::blinkTimeBefore);
    d.field("blinkSpeed", &Explosion::blinkSpeed);
    d.field("blinkSize", &Explosion::blinkSize);
    d.field("blinkColor", &Explosion::blinkColor);
    d.field("timeTillDeath", &Explosion::timeTillDeath);
    d.field("burning", &Explosion::burning);
    d.op("Explode", &Explosion::Explode);
    d.op("CauseExplosion", &Explosion::causeExplosionNow);
  }

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onCollisionEnter2D(const engine::Collision2D& collision) override;

  void Explode();
  void CauseExplosion() { Explode(); }
  // The delayed call goes by name, so "Explode" must stay registered in describe.
  void CauseExplosion(float delay) { invoke("Explode", delay); }

  // The damage the player takes from any blast at a global difficulty.
  static float playerDamage(float globalDifficulty) { return 0.5f + 0.25f * (globalDifficulty - 1); }
  static engine::LayerMask layersFor(DAMAGE_TO side, bool staticEnvironment);

 private:
  // CauseExplosion is overloaded, so its address alone would be ambiguous in describe; this gives
  // the operation a single target.
  void causeExplosionNow() { Explode(); }
  void subscribe();
  void onDeath(Death*, const DeathEventArgs&) { Explode(); }
  void onHit(Hitpoints*, const HitpointsEventArgs&);
  engine::Sequence blink();
  engine::ScopedConnection deathConnection_;
  engine::ScopedConnection hitConnection_;
  // Tells onEnable whether start has looked up the components that subscribe needs.
  bool started_ = false;
};

template <>
struct engine::EnumNames<Explosion::DAMAGE_TO> {
  static constexpr EnumEntry entries[] = {{"player", 0}, {"enemy", 1}, {"both", 2}};
};
