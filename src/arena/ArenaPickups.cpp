/*
 * Puts up a choice of power-ups and lets the player take one. ArenaPickupHandler has each
 * ArenaPickupSpawn roll an offer, waits for the pickup signal, clears the offers not taken and
 * then tells the arena. offering_ is true from rollPickups() until the first power-up is taken.
 * Each spawn remembers its offer and its catalogue index, so that a kind offered only once can be
 * freed again if it was not chosen.
 */
#include "arena/ArenaPickups.h"

#include <glm/gtc/quaternion.hpp>

#include "arena/Arena.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "game/ZRGameHandler.h"
#include "pickups/PickupBase.h"
#include "player/CameraFollow.h"

QUORK_REGISTER_COMPONENT(ArenaPickupSpawn);
QUORK_REGISTER_COMPONENT(ArenaPickupHandler);

using engine::Engine;
using engine::GameObject;

// ---- ArenaPickupSpawn ----

void ArenaPickupSpawn::rollPickup() {
  if (GameObject* forced = forcePickup.get()) {
    spawnedPickup = Engine::instance().instantiate(forced, transform().position(), glm::quat(1, 0, 0, 0));
    // A forced offer has no catalogue index; with -1, destroyPickup() frees no kind when it
    // removes the offer.
    lastTmpId = -1;
    holdOfferWhilePlayerOnIt();
    return;
  }
  tryRoll();
  holdOfferWhilePlayerOnIt();
}

// An offer that appears under the player could be taken at once, so its collider stays off until
// update() finds that the player has stepped away.
void ArenaPickupSpawn::holdOfferWhilePlayerOnIt() {
  waitingForPlayer_ = false;
  GameObject* offer = spawnedPickup.get();
  engine::Collider2D* c = offer ? offer->getComponent<engine::Collider2D>() : nullptr;
  if (!c) return;
  // Stored while the collider is still on; playerOnOffer() keeps testing against this area after
  // it is switched off.
  offerArea_ = c->bounds();
  if (!playerOnOffer()) return;
  c->setEnabled(false);
  waitingForPlayer_ = true;
}

bool ArenaPickupSpawn::playerOnOffer() const {
  GameObject* player = Engine::instance().findWithTag("Player");
  engine::Collider2D* body = player ? player->getComponent<engine::Collider2D>() : nullptr;
  // A player without an enabled collider counts as away, so the offer is not held back for it.
  if (!body || !body->enabled()) return false;
  engine::Bounds2D b = body->bounds();
  constexpr float clearance = 0.1f;
  // The boxes must overlap on both axes, with the offer widened by 0.1 on each side: an offer from
  // x 2 to 3 is tested as 1.9 to 3.1.
  return b.min.x < offerArea_.max.x + clearance && b.max.x > offerArea_.min.x - clearance &&
         b.min.y < offerArea_.max.y + clearance && b.max.y > offerArea_.min.y - clearance;
}

void ArenaPickupSpawn::update() {
  if (!waitingForPlayer_) return;
  GameObject* offer = spawnedPickup.get();
  engine::Collider2D* c = offer ? offer->getComponent<engine::Collider2D>() : nullptr;
  // The offer may be gone while the player still stands there; then there is nothing left to
  // switch on.
  if (!c) {
    waitingForPlayer_ = false;
    return;
  }
  if (playerOnOffer()) return;
  c->setEnabled(true);
  waitingForPlayer_ = false;
}

GameObject* ArenaPickupSpawn::tryRoll() {
  spawnedPickup = nullptr;
  lastTmpId = -1;
  PickupHandler* h = PickupHandler::current();
  int n = h ? int(h->pickups.size()) : 0;
  if (n == 0) return nullptr;
  Arena* arena = arenaReference.get();
  // The number of tries is limited, since every kind may be invalid, blacklisted or used up, and
  // an open loop would then never end.
  for (int attempt = 0; attempt < MAX_ROLLS; ++attempt) {
    int i = engine::Random::range(0, n);
    PickupBase* kind = h->catalogueEntry(i);
    if (!kind || !kind->isValid() || spawnedPickups.count(i)) continue;
    if (arena && arena->isBlacklisted(h->pickups[size_t(i)].get())) continue;
    // Blocks the kind from further rolls as soon as it is offered; destroyPickup() lifts the block
    // if it is not taken.
    if (!kind->allowMultiple) spawnedPickups.insert(i);
    GameObject* offer =
        Engine::instance().instantiate(h->pickups[size_t(i)].get(), transform().position(), glm::quat(1, 0, 0, 0));
    spawnedPickup = offer;
    lastTmpId = i;
    return offer;
  }
  engine::logWarning("the offer position " + name() + " found no power-up to offer");
  return nullptr;
}

void ArenaPickupSpawn::destroyPickup(PickupBase* taken) {
  GameObject* offer = spawnedPickup.get();
  // The power-up taken is left alone and its index stays in spawnedPickups, so a kind that allows
  // no repeats is not offered again. With a null argument the offer is removed.
  if (!offer || (taken && taken->gameObject() == offer)) return;
  spawnedPickups.erase(lastTmpId);
  Engine::instance().destroy(offer);
  spawnedPickup = nullptr;
  lastTmpId = -1;
}

// ---- ArenaPickupHandler ----

void ArenaPickupHandler::onEnable() {
  if (PickupHandler* h = PickupHandler::current())
    pickupTakenConnection_ = h->onPickupTaken.connect([this](PickupBase* p) { onPickupTaken(p); });
}

// The callback holds a pointer to this handler, so it must not stay connected once the handler is
// disabled.
void ArenaPickupHandler::onDisable() { pickupTakenConnection_.disconnect(); }

void ArenaPickupHandler::rollPickups(Arena* a) {
  arena = a;
  // the registry may have come up after this handler was enabled
  if (!pickupTakenConnection_.connected()) onEnable();
  offering_ = true;
  std::vector<GameObject*> offers;
  for (auto& spawn : pickupSpawns)
    if (ArenaPickupSpawn* s = spawn.get()) {
      s->rollPickup();
      // A roll that found nothing adds a null entry to the list.
      offers.push_back(s->spawnedPickup.get());
    }
  // the choice is seen whole wherever the player stands
  showOnCamera(offers);
}

void ArenaPickupHandler::showOnCamera(const std::vector<GameObject*>& offers) {
  ZRGameHandler* h = ZRGameHandler::instance;
  if (CameraFollow* cam = h ? h->cameraFollow.get() : nullptr) cam->showWithPlayer(offers);
}

void ArenaPickupHandler::onPickupTaken(PickupBase* taken) {
  // a power-up taken outside a pickup phase starts no wave
  if (!offering_) return;
  // Cleared first, so a second power-up taken in the same phase cannot notify the arena again.
  offering_ = false;
  for (auto& spawn : pickupSpawns)
    if (ArenaPickupSpawn* s = spawn.get()) s->destroyPickup(taken);
  showOnCamera({});
  if (Arena* a = arena.get()) a->pickupTaken();
}
