#pragma once
// The power-up choice between arena waves: every offer position rolls one power-up of the registry's
// catalogue; taking any of them clears the others and starts the next wave. Included through
// arena/Arena.h, which completes the arena type these components refer to.
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/physics/Collider2D.h"

class Arena;
class PickupBase;

class ArenaPickupSpawn : public engine::Component {
  QUORK_COMPONENT(ArenaPickupSpawn)
 public:
  // Rolls that find no passing kind give up after this many draws and leave the position empty.
  static constexpr int MAX_ROLLS = 10000;

  engine::TemplateRef forcePickup;                // always offered here when set
  static inline std::set<int> spawnedPickups;      // on offer, or taken and not repeatable; kept for the run of the program
  engine::Ref<engine::GameObject> spawnedPickup;  // the offered power-up
  int lastTmpId = -1;                              // its index in the registry's catalogue
  engine::Ref<Arena> arenaReference;              // for the blacklist

  template <class D>
  static void describe(D& d) {
    d.field("forcePickup", &ArenaPickupSpawn::forcePickup);
    d.field("arenaReference", &ArenaPickupSpawn::arenaReference);
    d.op("rollPickup", &ArenaPickupSpawn::rollPickup);
  }

  void rollPickup();
  // An offer that appears where the player stands is not taken at once: it waits, untouchable, until
  // the player has stepped off it, so the choice is seen before it is made.
  void update() override;
  bool offerWaitsForThePlayer() const { return waitingForPlayer_; }
  // The offered power-up, or null when nothing could be offered.
  engine::GameObject* tryRoll();
  void destroyPickup(PickupBase* taken);

 private:
  void holdOfferWhilePlayerOnIt();
  bool playerOnOffer() const;
  bool waitingForPlayer_ = false;
  engine::Bounds2D offerArea_;
};

class ArenaPickupHandler : public engine::Component {
  QUORK_COMPONENT(ArenaPickupHandler)
 public:
  std::vector<engine::Ref<ArenaPickupSpawn>> pickupSpawns;
  engine::Ref<Arena> arena;  // set at each pickup phase

  template <class D>
  static void describe(D& d) {
    d.field("pickupSpawns", &ArenaPickupHandler::pickupSpawns);
  }

  void onEnable() override;
  void onDisable() override;

  void rollPickups(Arena* arena);
  // True between rollPickups and the taking of one of the offers.
  bool offering() const { return offering_; }

 private:
  void onPickupTaken(PickupBase* taken);
  // Asks the level camera to keep these objects in view with the player (none: the player alone).
  static void showOnCamera(const std::vector<engine::GameObject*>& offers);
  engine::ScopedConnection pickupTakenConnection_;
  bool offering_ = false;
};
