#pragma once
// The effects of a contact, chosen by the physics materials of the projectile and of the surface it
// hits: pooled particle effects placed at the contact and turned along its normal, and a sound from a
// small pool of audio sources. Also the blood of hurt characters and the burning oil barrel.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "combat/Death.h"
#include "combat/Hitpoints.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"

class ZRImpactEffect : public engine::Component {
  QUORK_COMPONENT(ZRImpactEffect)
 public:
  float duration = 0;
  float offset = 0;  // distance from the contact point along its normal
  template <class D>
  static void describe(D& d) {
    d.field("duration", &ZRImpactEffect::duration);
    d.field("offset", &ZRImpactEffect::offset);
  }
};

struct ImpactCell {
  std::string Material1;  // the projectile's physics material
  std::string Material2;  // the surface's
  float damageModifier = 1;
  std::vector<engine::TemplateRef> impactEffects;
  std::vector<std::shared_ptr<engine::AudioClip>> impactSounds;
  template <class D>
  static void describe(D& d) {
    d.field("Material1", &ImpactCell::Material1);
    d.field("Material2", &ImpactCell::Material2);
    d.field("damageModifier", &ImpactCell::damageModifier);
    d.field("impactEffects", &ImpactCell::impactEffects);
    d.field("impactSounds", &ImpactCell::impactSounds);
  }
};

struct CellKey {
  std::string Material1, Material2;
  bool operator==(const CellKey&) const = default;
};
struct CellKeyHash {
  size_t operator()(const CellKey& k) const {
    std::hash<std::string> h;
    size_t a = k.Material1.empty() ? 0 : h(k.Material1), b = k.Material2.empty() ? 0 : h(k.Material2);
    return 14297 + 29 * a + b;
  }
};

struct CellValue {
  float damageModifier = 1;
  std::vector<engine::TemplateRef> impactEffectPrefabs;
  std::vector<engine::Ref<engine::GameObject>> spawnedEffects;  // one live copy per template, made on first use
  std::vector<std::shared_ptr<engine::AudioClip>> impactSounds;
  // The live copy of effect `index`, made when first asked for; null when out of range.
  engine::GameObject* getImpactEffect(int index);
};

class ZRImpactHandler : public engine::Component {
  QUORK_COMPONENT(ZRImpactHandler)
 public:
  static constexpr int MAX_AUDIOSOURCES = 5;
  static constexpr float SPATIAL_BLEND = 0.7f;
  static inline ZRImpactHandler* instance = nullptr;

  std::string defaultMaterial;
  std::vector<ImpactCell> materialSettings;
  std::unordered_map<CellKey, CellValue, CellKeyHash> cellMap;
  std::vector<engine::Ref<engine::AudioSource>> audioSources;

  template <class D>
  static void describe(D& d) {
    d.field("defaultMaterial", &ZRImpactHandler::defaultMaterial);
    d.field("materialSettings", &ZRImpactHandler::materialSettings);
  }

  ZRImpactHandler() = default;
  ZRImpactHandler(const ZRImpactHandler& other) = default;
  ~ZRImpactHandler() override;
  void awake() override;
  void start() override;
  void onDestroy() override;

  void handleImpactEffects(const engine::Collision2D& collision);
  CellValue* getImpactProperties(const std::string& projectile, const std::string& surface);
  engine::AudioSource* getAudioSource();
  void buildMap();  // the table from materialSettings, which is then dropped

 private:
  bool built_ = false;
};

class BloodSplatter : public engine::Component {
  QUORK_COMPONENT(BloodSplatter)
 public:
  static constexpr int PARTICLES_PER_HIT = 25;
  static constexpr float LINGER = 5;
  engine::TemplateRef bloodEffect;
  glm::vec3 spawnOffset{0};
  engine::Ref<Hitpoints> hp;
  engine::Ref<engine::ParticleSystem> blood;
  template <class D>
  static void describe(D& d) {
    d.field("bloodEffect", &BloodSplatter::bloodEffect);
    d.field("spawnOffset", &BloodSplatter::spawnOffset);
  }
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void onHit(Hitpoints*, const HitpointsEventArgs&);
  engine::ScopedConnection hitConnection_;
};

class Oildrum : public engine::Component {
  QUORK_COMPONENT(Oildrum)
 public:
  static constexpr float FUSE_THRESHOLD = 0.2f;
  static constexpr float FUSE_DELAY = 0.3f;
  static constexpr float FUSE_JITTER = 0.05f;
  static constexpr float BURN_SECONDS = 7;
  static constexpr float BURN_INTERVAL = 0.2f;
  engine::Ref<Hitpoints> hp;
  engine::Ref<Death> death;
  engine::Ref<engine::ParticleSystem> smoke;
  bool burning = false;
  template <class D>
  static void describe(D& d) {
    d.field("burning", &Oildrum::burning);
  }
  void start() override;

 private:
  void onHit(Hitpoints*, const HitpointsEventArgs&);
  engine::Sequence fuse();
  engine::ScopedConnection hitConnection_;
};
