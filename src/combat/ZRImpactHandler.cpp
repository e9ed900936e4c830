/*
 * Turns a contact into particles and sound: handleImpactEffects looks up the two material names in
 * cellMap, which buildMap fills once from materialSettings, then places the cell's reused effect
 * copies and borrows an audio source. The static instance pointer keeps one handler in charge.
 * BloodSplatter and Oildrum do not go through it; they react to the HitEvent of the Hitpoints
 * beside them.
 */
#include "combat/ZRImpactHandler.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/ZRGameHandler.h"

using engine::Engine;
using engine::GameObject;

namespace {
constexpr float kArenaLifetimeLoss = 100;
const std::string& materialName(const engine::PhysicsMaterial2D* m) {
  // Static because the function returns a reference, which must outlive the call when there is no
  // material.
  static const std::string none;
  return m ? m->name : none;
}
}  // namespace

engine::GameObject* CellValue::getImpactEffect(int index) {
  if (index < 0 || index >= int(impactEffectPrefabs.size())) return nullptr;
  // The slots run parallel to the templates, so an index checked against one list is valid in the
  // other.
  if (spawnedEffects.size() < impactEffectPrefabs.size()) spawnedEffects.resize(impactEffectPrefabs.size());
  if (!spawnedEffects[size_t(index)]) {
    GameObject* t = impactEffectPrefabs[size_t(index)].get();
    if (!t) return nullptr;
    spawnedEffects[size_t(index)] = Engine::instance().instantiate(t);
  }
  return spawnedEffects[size_t(index)].get();
}

void ZRImpactHandler::awake() {
  // The first handler to awake stays; a later one removes itself before it touches the pointer or
  // the object tree.
  if (instance && instance != this) {
    Engine::instance().destroy(this);
    return;
  }
  instance = this;
  GameObject* root = gameObject();
  while (root->parent()) root = root->parent();
  Engine::instance().dontDestroyOnLoad(root);
}

void ZRImpactHandler::start() {
  if (instance == this) buildMap();
}

ZRImpactHandler::~ZRImpactHandler() {
  // The test keeps a discarded duplicate from clearing the pointer to the handler that stays.
  if (instance == this) instance = nullptr;
}

void ZRImpactHandler::onDestroy() {
  if (instance == this) instance = nullptr;
}

void ZRImpactHandler::buildMap() {
  // A second run would find materialSettings already emptied and would drop the audio sources in
  // use.
  if (built_) return;
  built_ = true;
  for (auto& cell : materialSettings) {
    // Cells lacking either name are left out, so a contact without a material never matches an
    // entry built here.
    if (cell.Material1.empty() || cell.Material2.empty()) continue;
    CellValue v;
    v.damageModifier = cell.damageModifier;
    v.impactEffectPrefabs = cell.impactEffects;
    v.impactSounds = cell.impactSounds;
    // When two cells name the same pair, the later one replaces the earlier.
    cellMap[{cell.Material1, cell.Material2}] = std::move(v);
  }
  materialSettings.clear();
  audioSources.assign(MAX_AUDIOSOURCES, {});
}

// The pair is ordered: projectile first, surface second. Swapped names are a different key.
CellValue* ZRImpactHandler::getImpactProperties(const std::string& projectile, const std::string& surface) {
  auto it = cellMap.find({projectile, surface});
  return it == cellMap.end() ? nullptr : &it->second;
}

// Takes the first slot that is empty or idle, so a new source is made only while those before it
// are playing. With all five busy, a random one is shared.
engine::AudioSource* ZRImpactHandler::getAudioSource() {
  if (audioSources.size() < size_t(MAX_AUDIOSOURCES)) audioSources.resize(MAX_AUDIOSOURCES);
  for (auto& slot : audioSources) {
    if (!slot) {
      auto* src = engine::AudioSource::speaker("ImpactSound", {0, 0, 0});
      if (!src) return nullptr;
      src->spatialBlend = SPATIAL_BLEND;
      slot = src;
      return src;
    }
    if (!slot->isPlaying()) return slot.get();
  }
  return audioSources[size_t(engine::Random::range(0, MAX_AUDIOSOURCES))].get();
}

void ZRImpactHandler::handleImpactEffects(const engine::Collision2D& collision) {
  // A contact can arrive before start has run, so the table is built here if needed.
  if (!built_) buildMap();
  if (collision.contacts.empty()) return;
  const engine::ContactPoint2D& contact = collision.contacts.front();
  const std::string& own = materialName(collision.material);
  CellValue* cell = getImpactProperties(own, materialName(collision.otherMaterial));
  // Only the surface falls back to the default; a projectile material without a cell for either
  // surface gives no effect at all.
  if (!cell) cell = getImpactProperties(own, defaultMaterial);
  if (!cell) return;
  ZRGameHandler* gh = ZRGameHandler::instance;
  // Power saving drops the particles only; the sound below still plays.
  if (!(gh && gh->powersaveMode)) {
    for (int i = 0; i < int(cell->impactEffectPrefabs.size()); ++i) {
      GameObject* fx = cell->getImpactEffect(i);
      if (!fx) continue;
      auto* info = fx->getComponent<ZRImpactEffect>();
      float off = info ? info->offset : 0;
      glm::vec2 p = contact.point + off * contact.normal;
      fx->transform().setPosition({p.x, p.y, 0});
      // forward along the normal; the effect's up follows the view axis
      glm::vec3 n(contact.normal.x, contact.normal.y, 0);
      // quatLookAt points the negative z axis along its argument, so the negated normal turns
      // positive z outwards. The normal lies in the plane and so is never parallel to the z up
      // vector.
      if (glm::length(n) > 1e-6f) fx->transform().setRotation(glm::quatLookAt(-glm::normalize(n), glm::vec3(0, 0, 1)));
      auto* ps = fx->getComponent<engine::ParticleSystem>();
      if (!ps) continue;
      if (gh && gh->isInArena()) ps->collision.lifetimeLoss = kArenaLifetimeLoss;
      int n0 = ps->bursts.empty() ? 0 : ps->bursts.front().minCount;
      int n1 = ps->bursts.empty() ? 0 : ps->bursts.front().maxCount;
      // The upper bound is exclusive, hence the + 1; without bursts the range is 0 to 1 and the
      // count is 0.
      int count = engine::Random::range(n0, n1 + 1);
      // the angle between (-1, 0) and the effect's forward direction in the plane
      float rotation = std::atan2(contact.normal.y, contact.normal.x) - std::atan2(0.0f, -1.0f);
      // remainder brings the difference into -pi to pi before the sign is dropped. A normal of (0,
      // -1) gives -pi/2 - pi = -3pi/2, then pi/2, the same as (0, 1).
      rotation = std::fabs(std::remainder(rotation, 2 * 3.14159265f));
      ps->emit(count, rotation);
    }
  }
  if (!cell->impactSounds.empty()) {
    auto& clip = cell->impactSounds[size_t(engine::Random::range(0, int(cell->impactSounds.size())))];
    if (engine::AudioSource* src = getAudioSource(); src && clip) {
      src->transform().setPosition({contact.point.x, contact.point.y, 0});
      src->playOneShot(clip);
    }
  }
}

// ---- blood ----

void BloodSplatter::onEnable() {
  hp = getComponent<Hitpoints>();
  if (hp) hitConnection_ = hp->HitEvent.connect([this](Hitpoints* h, const HitpointsEventArgs& a) { onHit(h, a); });
}
void BloodSplatter::onDisable() { hitConnection_.disconnect(); }
// The first hit creates the effect and returns without calling emit; later hits move that same
// copy and emit from it.
void BloodSplatter::onHit(Hitpoints*, const HitpointsEventArgs&) {
  glm::vec3 p = transform().position() + spawnOffset;
  if (blood) {
    blood->transform().setPosition(p);
    blood->emit(PARTICLES_PER_HIT);
    return;
  }
  GameObject* t = bloodEffect.get();
  if (!t) return;
  if (GameObject* copy = Engine::instance().instantiate(t, p, glm::quat(1, 0, 0, 0)))
    blood = copy->getComponent<engine::ParticleSystem>();
}
void BloodSplatter::onDestroy() {
  // The delay lets particles already in the air finish after the character is gone.
  if (blood && !Engine::instance().isQuitting()) Engine::instance().destroy(blood->gameObject(), LINGER);
}

// ---- oil barrel ----

void Oildrum::start() {
  hp = getComponent<Hitpoints>();
  death = getComponent<Death>();
  smoke = getComponentInChildren<engine::ParticleSystem>(true);
  if (hp) hitConnection_ = hp->HitEvent.connect([this](Hitpoints* h, const HitpointsEventArgs& a) { onHit(h, a); });
}

void Oildrum::onHit(Hitpoints*, const HitpointsEventArgs&) {
  if (!hp) return;
  if (hp->hitpoints < FUSE_THRESHOLD) {
    // The invincible flag also marks a fuse already lit, so it is tested before it is set and
    // further hits start no second fuse.
    if (!hp->invincible) startSequence(fuse());
    hp->invincible = true;
    return;
  }
  if (burning) return;
  burning = true;
  // With 70 maximum hitpoints the first argument is 70 * 0.2 / 7 = 2. The burning flag is set
  // beforehand, so later hits cannot apply the poison again.
  hp->applyPoison(hp->maxHitpoints * FUSE_THRESHOLD / BURN_SECONDS, BURN_INTERVAL);
  if (smoke) smoke->play();
}

engine::Sequence Oildrum::fuse() {
  // Waits 0.25 to 0.35 s, so drums hit together do not all go off at the same moment.
  co_await engine::wait(FUSE_DELAY + engine::Random::range(-FUSE_JITTER, FUSE_JITTER));
  if (death) death->Kill();
}
