/*
 * Drives an arena run as a loop fed by enemy deaths. A wave starts after a short delay, its
 * enemies are spawned at drop places or queued in the helicopter, and prepareEnemy ties each one's
 * death back to the arena. The death that brings enemiesLeft to zero either starts the next wave
 * or opens a pickup phase, which lasts until pickupTaken is called. The player's death sets
 * runEnded_, which stops the pending sequences and turns later deaths and wave starts into no-ops.
 * Shop upgrades are read from the save data as tiers, and the run's figures are copied to the game
 * handler's arena record when there is one.
 */
#include "arena/Arena.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "arena/ArenaCanvas.h"
#include "arena/ArenaHelicopter.h"
#include "arena/ArenaInfo.h"
#include "arena/ArenaPickups.h"
#include "combat/Hitpoints.h"
#include "combat/Weapon.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/LevelHud.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRPlayerController.h"

QUORK_REGISTER_COMPONENT(Arena);
QUORK_REGISTER_COMPONENT(ArenaMobSpawnPlace);

using engine::Engine;
using engine::GameObject;

namespace {

constexpr float WAVE_DELAY = 2;
constexpr float PICKUP_PHASE_DELAY = 1.5f;
constexpr float DAMAGE_PER_TIER = 0.05f;
constexpr float AMMO_PER_TIER = 0.15f;
constexpr float HALF_HP_CHANCE_PER_TIER = 5;  // percent

// Without save data each tier is 0, which leaves the upgrade formulas without effect.
int storedTier(const char* key) { return ZRSaveData::instance ? ZRSaveData::instance->getValue<int>(key) : 0; }

ZRGameHandler* handler() { return ZRGameHandler::instance; }

ArenaInfo* record() { return handler() ? handler()->currentArena.get() : nullptr; }

// The weapons whose ammunition the bullet upgrade leaves alone.
bool takesBulletHelp(const WeaponBullet& w) {
  return w.identifier != "cbow" && w.identifier != "flamethrower" && w.identifier != "quorkblaster";
}

}  // namespace

Arena* Arena::current() { return current_.get(); }

void Arena::awake() { current_ = this; }

void Arena::onEnable() {
  if (ZRGameHandler* h = handler())
    playerSpawnedConnection_ = h->onPlayerSpawned.connect([this](ZRPlayerController* p) { onPlayerSpawned(p); });
}

void Arena::onDisable() { playerSpawnedConnection_.disconnect(); }

void Arena::onDestroy() {
  // Cleared only by the arena that still holds it, so destroying an old arena after a new one has
  // awoken does not blank the new one.
  if (current_.get() == this) current_ = nullptr;
}

// currentWave keeps its configured value, so a run can begin at a later wave. The spawn signal is
// connected in onEnable, and the check here covers a player who was there earlier.
void Arena::start() {
  if (ZRGameHandler* h = handler()) {
    h->levelType = ZRGameHandler::LEVELTYPE::ARENA;
    // an arena opened on its own runs at difficulty 1 as one started from the map does
    h->globalDifficulty = 1;
    // a player spawned before this arena was listening still gets the upgrades
    if (!upgradesApplied_ && h->player) onPlayerSpawned(h->player.get());
  }
  extraHP = 0;
  cashEarned = 0;
  if (ArenaInfo* r = record()) {
    r->cashEarned = 0;
    r->currentKills = 0;
    r->currenWave = 0;
  }
  if (GameObject* o = Engine::instance().find("ArenaCanvas")) arenaCanvasScript = o->getComponent<ArenaCanvas>();
  startWave();
}

// Looks the canvas up again for as long as none is found, and may return null, so callers test the
// result.
ArenaCanvas* Arena::canvas() {
  if (!arenaCanvasScript)
    if (GameObject* o = Engine::instance().find("ArenaCanvas")) arenaCanvasScript = o->getComponent<ArenaCanvas>();
  return arenaCanvasScript.get();
}

void Arena::onPlayerSpawned(ZRPlayerController* player) {
  if (!player || upgradesApplied_) return;
  // Set before the sequence starts, so a second spawn signal can neither stack the upgrades nor
  // subscribe twice.
  upgradesApplied_ = true;
  if (Death* d = player->getComponentInChildren<Death>(true))
    playerDeathConnection_ = d->DeathEvent.connect([this](Death*, const DeathEventArgs&) { onPlayerDeath(); });
  startSequence(upgradeSequence());
}

engine::Sequence Arena::upgradeSequence() {
  // the player's weapons exist from its first frame on
  co_await engine::nextFrame();
  ZRGameHandler* h = handler();
  if (!h) co_return;
  // Assigned, not multiplied in, so nothing carries over from an earlier run. Tier 3 gives 1 +
  // 0.05 * 3 = 1.15.
  h->PLAYERDAMAGE_MULTIPLIER = 1 + DAMAGE_PER_TIER * float(storedTier(SaveKeys::KEY_ARENA_DAMAGE_MULT));
  ZRPlayerController* player = h->player.get();
  if (!player) co_return;
  if (auto* w = dynamic_cast<WeaponBullet*>(player->getPrimaryWeapon()); w && takesBulletHelp(*w)) {
    // The fraction is dropped: 25 rounds at tier 1 give 3.75, so 3 extra. Capacity and loaded
    // rounds grow alike.
    int extra = int(float(w->maxAmmo) * AMMO_PER_TIER * float(storedTier(SaveKeys::KEY_ARENA_BULLET_HELP)));
    w->maxAmmo += extra;
    w->ammo += extra;
  }
  if (Hitpoints* hp = h->playerHP.get()) {
    // One hitpoint per tier, added to both maximum and current so that a full bar stays full.
    float more = float(storedTier(SaveKeys::KEY_ARENA_EXTRA_HP));
    hp->maxHitpoints += more;
    hp->hitpoints += more;
  }
  if (HealthBarHandler* bar = HealthBarHandler::instance) bar->UpdateHp();
}

void Arena::onPlayerDeath() {
  if (runEnded_) return;
  // Set first, so that anything triggered by the steps below already sees the run as over.
  runEnded_ = true;
  playerDeathConnection_.disconnect();
  // no wave starts after the player's death
  stopAllSequences();
  publish();
  onRunEnded.emit(this);
}

void Arena::startWave() {
  if (runEnded_) return;
  pickupPhase_ = false;
  startSequence(waveSequence());
}

engine::Sequence Arena::waveSequence() {
  co_await engine::wait(WAVE_DELAY);
  if (ArenaCanvas* c = canvas()) c->updateWave(currentWave);
  // currentWave moves on as soon as a wave is cleared, while currenWave follows only here, after
  // the delay. A player who dies in between is credited with the last wave that really started.
  currenWave = currentWave;
  enemiesLeft = 0;
  publish();
  int n = int(waves.size());
  if (n == 0) co_return;
  if (currentWave < n) {
    spawnWaveMobs(currentWave);
  } else {
    // Past the configured waves, several are drawn at random and spawned together, and the same
    // one may come up twice. With 10 configured, waves 10 to 29 mix two, wave 30 mixes three and
    // wave 40 four.
    int k = std::max(2, currentWave / n);
    for (int i = 0; i < k; ++i) spawnWaveMobs(engine::Random::range(0, n));
  }
}

void Arena::spawnWaveMobs(int wave) {
  if (wave < 0 || wave >= int(waves.size())) return;
  int n = int(waves.size());
  ArenaHelicopter* heli = helicopter.get();
  // Every fourth configured wave comes by helicopter, except the last one, and random mixtures
  // never do. With 10 waves these are indices 3 and 7.
  bool byHelicopter = heli && (wave + 1) % 4 == 0 && currentWave < n - 1;
  for (const engine::TemplateRef& mob : waves[size_t(wave)].mobs) {
    if (!mob.get()) continue;
    if (byHelicopter) {
      heli->activateHeli();
      heli->addToQueue(mob, this);
    } else if (!mobSpawnPlaces.empty()) {
      auto& place = mobSpawnPlaces[size_t(engine::Random::range(0, int(mobSpawnPlaces.size())))];
      if (!place) continue;
      place->spawnMob(mob, this, mobParachute, extraHP);
    } else {
      continue;
    }
    // Counted when handed over, not when the enemy appears, so one still queued in the helicopter
    // keeps the wave open. Mobs skipped above are not counted.
    ++enemiesLeft;
  }
}

int Arena::getCashPerKill() const {
  // With a base of 10, an increase of 5 and tier 3, a kill pays 25.
  return cashPerKill + killCashIncreasePerShopUpgrade * storedTier(SaveKeys::KEY_CASH_PER_KILL);
}

void Arena::prepareEnemy(GameObject* enemy, float extra) {
  if (!enemy) return;
  if (Death* d = enemy->getComponentInChildren<Death>(true)) {
    // The subscription lives in the enemy's own event and ends with it; the arena may be gone first.
    engine::Ref<Arena> self(this);
    d->DeathEvent.connect([self](Death* source, const DeathEventArgs& args) {
      if (Arena* a = self.get()) a->OnEnemyDeath(source, args);
    });
  }
  if (Hitpoints* hp = enemy->getComponentInChildren<Hitpoints>(true)) {
    int tier = storedTier(SaveKeys::KEY_ARENA_ENEMIES);
    // Tier 4 gives a 20 percent chance. Only the current hitpoints are halved, and before the
    // extra is added: 100 with an extra of 2 ends at 52 of 102.
    if (engine::Random::range(0.0f, 100.0f) < HALF_HP_CHANCE_PER_TIER * float(tier)) hp->hitpoints *= 0.5f;
    hp->maxHitpoints += extra;
    hp->hitpoints += extra;
  }
}

void Arena::OnEnemyDeath(Death*, const DeathEventArgs&) {
  if (runEnded_) return;
  --enemiesLeft;
  int cash = getCashPerKill();
  cashEarned += cash;
  SaveKeys::addCash(cash);
  ++enemiesKilled;
  if (ArenaCanvas* c = canvas()) c->updateKills(enemiesKilled);
  publish();
  // Only the death of the wave's last enemy goes on to choose what follows.
  if (enemiesLeft > 0) return;
  // Wave 0 is handled apart because 0 is a multiple of any interval and would open a pickup phase
  // straight away.
  if (currentWave == 0) {
    currentWave = 1;
    startWave();
    return;
  }
  int interval = itemSpawnIntervall;
  if (currentWave > 100) interval *= 2;
  // An interval of 5 pauses after waves 5, 10, 15 and so on, and beyond wave 100 after 110, 120.
  // Testing for a positive interval first avoids a modulo by zero. currentWave is not raised here,
  // since pickupTaken does that.
  if (interval > 0 && currentWave % interval == 0) {
    pickupPhase_ = true;
    startSequence(pickupPhaseSequence());
    return;
  }
  ++currentWave;
  if (currentWave % 10 == 0) {
    // Added before startWave, so the wave about to begin already has it. Reaching wave 70 adds 2,
    // and reaching wave 80 adds 80 / 30 + 2, about 4.67.
    if (currentWave >= 76) extraHP += float(currentWave) / 30.0f;
    extraHP += 2;
    if (ArenaCanvas* c = canvas()) c->showMoreHP();
  }
  startWave();
}

// Only lays out the offers and the ammunition. The run then waits, with no timer of its own, for
// pickupTaken.
engine::Sequence Arena::pickupPhaseSequence() {
  co_await engine::wait(PICKUP_PHASE_DELAY);
  if (ArenaPickupHandler* offers = itemSpawnHandler.get()) offers->rollPickups(this);
  if (GameObject* ammo = ammoPickup.get())
    for (const glm::vec3& p : ammoPickupPositions) Engine::instance().instantiate(ammo, p, glm::quat(1, 0, 0, 0));
}

void Arena::pickupTaken() {
  if (runEnded_) return;
  ++currentWave;
  startWave();
}

void Arena::nextWave() {
  ++currentWave;
  startWave();
}

bool Arena::isBlacklisted(const GameObject* pickupTemplate) const {
  if (!pickupTemplate) return false;
  // Compares template identity, not names or contents.
  return std::any_of(pickupBlacklist.begin(), pickupBlacklist.end(),
                     [&](const engine::TemplateRef& t) { return t.get() == pickupTemplate; });
}

void Arena::publish() {
  ArenaInfo* r = record();
  if (!r) return;
  r->cashEarned = cashEarned;
  r->currentKills = enemiesKilled;
  r->currenWave = currenWave;
}

// ---- ArenaMobSpawnPlace ----

GameObject* ArenaMobSpawnPlace::spawnMob(const engine::TemplateRef& mob, Arena* arena,
                                         const engine::TemplateRef& parachute, float extraHP) {
  GameObject* original = mob.get();
  if (!original) return nullptr;
  // The offset is drawn separately for x and y, and depth stays that of the place. A maximumOffset
  // of (3, 1) spreads enemies up to 3 units sideways and 1 up or down.
  glm::vec3 at = transform().position() +
                 glm::vec3(engine::Random::range(-maximumOffset.x, maximumOffset.x),
                           engine::Random::range(-maximumOffset.y, maximumOffset.y), 0);
  GameObject* enemy = Engine::instance().instantiate(original, at, glm::quat(1, 0, 0, 0));
  if (!enemy) return nullptr;
  if (GameObject* chute = parachute.get()) Engine::instance().instantiate(chute, enemy);
  // the death subscription, the "arenaEnemies" halving, then the arena's extra hitpoints
  if (arena) arena->prepareEnemy(enemy, extraHP);
  return enemy;
}
