#pragma once
// The hitpoints of anything that can be hurt. Every damage source goes through ApplyDamage and every heal
// through ApplyHeal; the target-side rules (invincibility, immunities, the player's armour) live here.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Signal.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "player/ZRCharacterMovement.h"
#include "game/Seams.h"

struct HitpointsEventArgs {
  HitpointsEventArgs(float currentHitpoints, engine::GameObject* damageSource)
      : source(damageSource), currentHitpoints(currentHitpoints) {}
  engine::Ref<engine::GameObject> source;  // the object that delivered the hit
  float currentHitpoints = 0;              // the target's hitpoints after the hit
};

class Hitpoints : public engine::Component {
  QUORK_COMPONENT(Hitpoints)
 public:
  using HitEventHandler = engine::Signal<Hitpoints*, const HitpointsEventArgs&>;

  float hitpoints = 0;
  float maxHitpoints = 0;
  float breathInSeconds = 0;
  bool barbedWireImmune = false;
  engine::Ref<engine::AudioSource> audioSource;  // on the same object; may be absent
  std::shared_ptr<engine::AudioClip> hitSound;   // played on every hit that deals damage
  engine::TemplateRef healParticles;
  engine::Ref<ZRCharacterMovement> movementComponent;
  bool nextHitImmune = false;
  bool invincible = false;
  float armor = 0;
  HitEventHandler HitEvent;
  bool BREATHCOROUTINERUNNING = false;
  bool POISONCOROUTINERUNNING = false;

  // The resistance level of the player character on `object` (its player levels). Until the player
  // levels exist nothing is installed and the player has no armour.
  static inline Hook<float(engine::GameObject& object)> playerResistance{"Hitpoints::playerResistance"};

  template <class D>
  static void describe(D& d) {
    d.field("hitpoints", &Hitpoints::hitpoints);
    d.field("maxHitpoints", &Hitpoints::maxHitpoints);
    d.field("breathInSeconds", &Hitpoints::breathInSeconds);
    d.field("barbedWireImmune", &Hitpoints::barbedWireImmune);
    d.field("hitSound", &Hitpoints::hitSound);
    d.field("healParticles", &Hitpoints::healParticles);
    d.field("movementComponent", &Hitpoints::movementComponent);
    d.field("nextHitImmune", &Hitpoints::nextHitImmune);
    d.field("invincible", &Hitpoints::invincible);
    d.field("armor", &Hitpoints::armor);
    d.field("BREATHCOROUTINERUNNING", &Hitpoints::BREATHCOROUTINERUNNING);
    d.field("POISONCOROUTINERUNNING", &Hitpoints::POISONCOROUTINERUNNING);
  }

  void awake() override;
  void update() override;
  // Breath and poison end when the component is switched off.
  void onDisable() override;

  virtual void OnHitEvent(float amount, engine::GameObject* damageSource);
  virtual void OnHealEvent(float amount, engine::GameObject* healSource);

  void ApplyDamage(float amount, engine::GameObject* damageSource);
  void ApplyHeal(float amount, engine::GameObject* healSource);
  void applyPoison(float poisonDamage, float intervall);

  // The name-prefix test for barbed wire; copies of a template keep the prefix ("barbedwire (Clone)").
  static bool isBarbedWire(const engine::GameObject* source);

 private:
  engine::Sequence takeBreathDamage();
  engine::Sequence takePoisonDamage(float poisonDamage, float intervall);
  engine::SequenceId breathSequence_ = 0;
  engine::SequenceId poisonSequence_ = 0;
};
