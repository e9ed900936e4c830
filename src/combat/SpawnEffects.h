#pragma once
// Effects spawned when an object is hit or removed: hit effects, pieces with a push, and particles.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "combat/Hitpoints.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"

namespace engine {
class GameObject;
}

// Shared by the spawners: a long last frame or an arena makes every particle of a fresh effect die at
// its first collision, which keeps slow devices and crowded arenas from piling particles up.
void limitEffectParticles(engine::GameObject& copy);

class SpawnEffectOnHitEvent : public engine::Component {
  QUORK_COMPONENT(SpawnEffectOnHitEvent)
 public:
  struct SpawnEffect {
    engine::TemplateRef objectToSpawn;
    glm::vec3 spawnOffset{0};
    glm::vec3 eulerRotation{0};  // degrees
    float destroyAfter = 0;      // seconds; 0 keeps the copy
    template <class D>
    static void describe(D& d) {
      d.field("objectToSpawn", &SpawnEffect::objectToSpawn);
      d.field("spawnOffset", &SpawnEffect::spawnOffset);
      d.field("eulerRotation", &SpawnEffect::eulerRotation);
      d.field("destroyAfter", &SpawnEffect::destroyAfter);
    }
  };
  std::vector<SpawnEffect> spawnEffects;
  engine::Ref<Hitpoints> hp;

  template <class D>
  static void describe(D& d) {
    d.field("spawnEffects", &SpawnEffectOnHitEvent::spawnEffects);
    d.field("hp", &SpawnEffectOnHitEvent::hp);
  }

  void onEnable() override;
  void onDisable() override;
  void OnHit(Hitpoints* sender, const HitpointsEventArgs& args);

 private:
  engine::ScopedConnection hitConnection_;
};

class SpawnOnDestroy : public engine::Component {
  QUORK_COMPONENT(SpawnOnDestroy)
 public:
  struct SpawnInfo {
    engine::TemplateRef objToSpawn;
    glm::vec2 relativeObjPos{0};
    glm::vec2 extraForce{0};
    float extraTorque = 0;
    template <class D>
    static void describe(D& d) {
      d.field("objToSpawn", &SpawnInfo::objToSpawn);
      d.field("relativeObjPos", &SpawnInfo::relativeObjPos);
      d.field("extraForce", &SpawnInfo::extraForce);
      d.field("extraTorque", &SpawnInfo::extraTorque);
    }
  };
  std::vector<SpawnInfo> spawnInfos;
  bool isApplicationQuitting = false;

  template <class D>
  static void describe(D& d) {
    d.field("spawnInfos", &SpawnOnDestroy::spawnInfos);
    d.field("isApplicationQuitting", &SpawnOnDestroy::isApplicationQuitting);
  }

  void onApplicationQuit() override { isApplicationQuitting = true; }
  void onDestroy() override;
};

class SpawnParticleOnDestroy : public engine::Component {
  QUORK_COMPONENT(SpawnParticleOnDestroy)
 public:
  // Off from the player's death or a restart until the next instance starts.
  static inline bool shouldSpawnParticlesOnDeath = true;
  glm::vec3 offset{0};
  std::vector<engine::TemplateRef> particles;
  bool isApplicationQuitting = false;

  template <class D>
  static void describe(D& d) {
    d.field("offset", &SpawnParticleOnDestroy::offset);
    d.field("particles", &SpawnParticleOnDestroy::particles);
    d.field("isApplicationQuitting", &SpawnParticleOnDestroy::isApplicationQuitting);
  }

  void start() override { shouldSpawnParticlesOnDeath = true; }
  void onApplicationQuit() override { isApplicationQuitting = true; }
  void onDestroy() override;
};
