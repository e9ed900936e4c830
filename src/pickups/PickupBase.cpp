/*
 * Carries a power-up from spawn point to taken state. A spawn point draws a catalogue index until
 * a kind passes its own chance roll, then instantiates it. The player's touch, or a silent grant
 * at level start, runs the kind's effect, hides the object and lists it with the current registry,
 * which keeps bullet-changing kinds in a second list as well. The set of catalogue indices already
 * used up is static, so all spawn points share it; it is emptied when a registry awakes or is
 * cleared.
 */
#include "pickups/PickupBase.h"

#include <algorithm>
#include <cmath>

#include "combat/Bullet.h"
#include "combat/SpriteChangers.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Renderers.h"
#include "game/ZRGameHandler.h"
#include "items/UnlockRequirement.h"

using engine::Engine;
using engine::GameObject;

namespace {
constexpr const char* kPlayerTag = "Player";
}

// ---- PickupBase ----

ZRGameHandler* PickupBase::handler() { return ZRGameHandler::instance; }

void PickupBase::start() {
  glm::vec3 p = transform().position();
  startPos = {p.x, p.y};
  src = getComponent<engine::AudioSource>();
}

void PickupBase::update() {
  glm::vec3 p = transform().position();
  // The height is computed from the starting height, not the current one, so the bobbing cannot
  // drift: a start at y = 3 stays between 2.8 and 3.2. Anything else that moves the object
  // vertically is overwritten here, while x and z are kept.
  p.y = startPos.y + BOB_AMPLITUDE * std::cos(BOB_SPEED * engine::Time::timeSinceLevelLoad());
  transform().setPosition(p);
}

bool PickupBase::isValid() { return engine::Random::value() <= getProbability(); }

bool PickupBase::isUnlocked() {
  // Looked up on first use and kept; an object without a requirement counts as unlocked.
  if (!unlockReq) unlockReq = getComponent<UnlockRequirement>();
  auto* req = dynamic_cast<UnlockRequirement*>(unlockReq.get());
  return !req || req->isUnlocked();
}

void PickupBase::Remove() {
  if (PickupHandler* h = PickupHandler::current()) h->removeActivePickup(this);
}

void PickupBase::onTriggerEnter2D(engine::Collider2D* other) {
  if (!other || activated || !other->gameObject()->compareTag(kPlayerTag)) return;
  activatePickup(true);
}

// Does not test `activated` itself, so a second direct call runs the effect again; only the touch
// handler guards against that. The flag is set after onActivated() but before the registry
// announces the power-up, so subscribers already see it as activated.
void PickupBase::activatePickup(bool effects) {
  if (effects && sound && src) src->playOneShot(sound);
  onActivated();
  activated = true;
  if (auto* r = getComponent<engine::SpriteRenderer>()) r->setEnabled(false);
  if (PickupHandler* h = PickupHandler::current()) h->addActivePickup(this, effects);
}

// ---- PickupBaseBullet ----

void PickupBaseBullet::Remove() {
  if (PickupHandler* h = PickupHandler::current()) h->removeActivePickupBullet(this);
}

Bullet* PickupBaseBullet::copyBullet(Bullet* bullet, GameObject* obj, const glm::vec3& position,
                                     const glm::quat& rotation) {
  if (!bullet || !obj) return nullptr;
  // A physics body's velocity wins over the bullet's own `vel`, which serves only when there is no
  // body.
  glm::vec2 v = bullet->rb2d ? bullet->rb2d->velocity() : bullet->vel;
  GameObject* copy = Engine::instance().instantiate(obj, position, rotation);
  if (!copy) return nullptr;
  if (auto* fx = copy->getComponent<BulletEffectHandler>()) fx->flagged = true;
  auto* b = copy->getComponent<Bullet>();
  if (b) b->setInitialVelocity(v.x, v.y);
  return b;
}

void PickupBaseBullet::swapSprite(SpriteAfterTickChanger* changer, const std::shared_ptr<engine::Sprite>& sprite) {
  if (changer && sprite) changer->changeSprite(sprite);
}

// For 25 percent the threshold is 0.75, so draws above 0.75 pass.
bool PickupBaseBullet::percentChance(float percent) { return engine::Random::value() > 1 - percent / 100; }

// ---- PickupHandler ----

PickupHandler* PickupHandler::current() {
  if (ZRGameHandler* gh = ZRGameHandler::instance)
    if (auto* h = dynamic_cast<PickupHandler*>(gh->pickupHandler.get())) return h;
  return fallback_.get();
}

void PickupHandler::awake() {
  // Every way out of a level clears the kinds produced in it; a level that starts without one of them
  // (a new session, a scene loaded directly) starts with all of them available as well.
  PickupPosition::spawnedPickups.clear();
  // The first registry to awake keeps the slot; a later one does not displace it.
  if (ZRGameHandler* gh = ZRGameHandler::instance; gh && !gh->pickupHandler) gh->pickupHandler = this;
  if (!fallback_) fallback_ = this;
}

void PickupHandler::onEnable() {
  if (ZRGameHandler* gh = ZRGameHandler::instance)
    levelCompletedConnection_ = gh->onLevelCompleted.connect([this] { ClearPickups(); });
}

// The connected lambda captures `this`, so the connection must not outlast the enabled state.
void PickupHandler::onDisable() { levelCompletedConnection_.disconnect(); }

void PickupHandler::onDestroy() {
  if (fallback_.get() == this) fallback_ = nullptr;
}

void PickupHandler::addActivePickup(PickupBase* pickup, bool effects) {
  if (!pickup) return;
  // Announced before it is listed, so subscribers do not yet find a newly taken power-up in
  // activePickups. Adding it again announces it again but lists it once.
  if (effects && onPickupTaken.subscriberCount() > 0) onPickupTaken.emit(pickup);
  engine::Ref<PickupBase> ref(pickup);
  if (std::find(activePickups.begin(), activePickups.end(), ref) == activePickups.end()) activePickups.push_back(ref);
  if (auto* b = dynamic_cast<PickupBaseBullet*>(pickup)) {
    engine::Ref<PickupBaseBullet> bref(b);
    if (std::find(activePickupsBullet.begin(), activePickupsBullet.end(), bref) == activePickupsBullet.end())
      activePickupsBullet.push_back(bref);
  }
}

void PickupHandler::removeActivePickup(PickupBase* pickup) {
  engine::Ref<PickupBase> ref(pickup);
  activePickups.erase(std::remove(activePickups.begin(), activePickups.end(), ref), activePickups.end());
}

void PickupHandler::removeActivePickupBullet(PickupBaseBullet* pickup) {
  engine::Ref<PickupBaseBullet> ref(pickup);
  activePickupsBullet.erase(std::remove(activePickupsBullet.begin(), activePickupsBullet.end(), ref),
                            activePickupsBullet.end());
}

void PickupHandler::ClearPickups() {
  activePickups.clear();
  activePickupsBullet.clear();
  PickupPosition::spawnedPickups.clear();
}

PickupBase* PickupHandler::catalogueEntry(int index) const {
  if (index < 0 || size_t(index) >= pickups.size()) return nullptr;
  GameObject* t = pickups[size_t(index)].get();
  return t ? t->getComponent<PickupBase>() : nullptr;
}

// ---- PickupPosition ----

void PickupPosition::start() {
  // A forced power-up skips the chance roll and is not recorded in spawnedPickups.
  if (GameObject* forced = forcePickup.get()) {
    Engine::instance().instantiate(forced, transform().position(), glm::quat(1, 0, 0, 0));
    return;
  }
  tryRoll();
}

GameObject* PickupPosition::tryRoll() {
  PickupHandler* h = PickupHandler::current();
  int n = h ? int(h->pickups.size()) : 0;
  if (n == 0) return nullptr;
  // Each attempt draws an index evenly, then applies that kind's probability. With two repeatable
  // kinds at 1 and 0.5, the first is placed about twice as often.
  for (int attempt = 0; attempt < MAX_ROLLS; ++attempt) {
    int i = engine::Random::range(0, n);
    PickupBase* kind = h->catalogueEntry(i);
    if (!kind || !kind->isValid() || spawnedPickups.count(i)) continue;
    // Only kinds that may not repeat are recorded, so the count() test above never rejects the
    // others.
    if (!kind->allowMultiple) spawnedPickups.insert(i);
    return Engine::instance().instantiate(h->pickups[size_t(i)].get(), transform().position(), glm::quat(1, 0, 0, 0));
  }
  engine::logWarning("the spawn point " + name() + " found no power-up that could be placed");
  return nullptr;
}

// ---- StartWithPickup ----

void StartWithPickup::start() {
  for (auto& t : pickups) {
    GameObject* original = t.get();
    if (!original) continue;
    // Activating a copy leaves the template itself untouched.
    GameObject* copy = Engine::instance().instantiate(original);
    if (auto* p = copy ? copy->getComponent<PickupBase>() : nullptr) p->activatePickup(false);
  }
}
