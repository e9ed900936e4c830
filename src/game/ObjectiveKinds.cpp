/*
 * Decides when each kind of objective is fulfilled. The count kinds share one check that compares
 * a statistic with the level's count, while the others wait until the main objective is complete
 * and then test their own condition. Every check sets `complete` before calling the base, which
 * passes the news to the game handler. A main objective must therefore have its flag set before
 * the checks that depend on it can succeed.
 */
#include "game/ObjectiveKinds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "combat/Hitpoints.h"
#include "combat/Weapon.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/LastObjectiveIndicator.h"
#include "game/LevelInfo.h"
#include "game/ZRGameHandler.h"
#include "items/Item.h"
#include "items/ItemInfo.h"
#include "player/ZRPlayerController.h"
#include "stats/Statistik.h"

QUORK_REGISTER_COMPONENT(ObjectiveKillAllEnemies);
QUORK_REGISTER_COMPONENT(ObjectiveDestroyAllOilBarrels);
QUORK_REGISTER_COMPONENT(ObjectiveDestroyAllCrates);
QUORK_REGISTER_COMPONENT(ObjectiveDestroyAllGenerators);
QUORK_REGISTER_COMPONENT(ObjectiveDestroyAllCars);
QUORK_REGISTER_COMPONENT(ObjectiveDestroyPoliceCars);
QUORK_REGISTER_COMPONENT(ObjectiveDestroyTower);
QUORK_REGISTER_COMPONENT(ObjectiveHostages);
QUORK_REGISTER_COMPONENT(ObjectiveKillBoss);
QUORK_REGISTER_COMPONENT(ObjectiveHidden);
QUORK_REGISTER_COMPONENT(ObjectiveAvoidWater);
QUORK_REGISTER_COMPONENT(ObjectiveNoDamage);
QUORK_REGISTER_COMPONENT(ObjectiveTime);
QUORK_REGISTER_COMPONENT(ObjectiveCompleteWithWeapon);

namespace {

// The statistic and the level count of a kind; 0 outside a level.
template <class F>
int fromStats(F f) {
  ZRGameHandler* h = ZRGameHandler::instance;
  return h && h->statistikObject ? f(*h->statistikObject) : 0;
}
template <class F>
int fromLevel(F f) {
  ZRGameHandler* h = ZRGameHandler::instance;
  LevelInfo* l = h ? h->currentLevel.get() : nullptr;
  return l ? f(*l) : 0;
}

}  // namespace

// Each row below binds a kind to a Statistik counter and a LevelInfo count. A null tag turns the
// pointer off for that kind, and its sprite number is then not used.
#define QUORK_COUNT_SOURCES(Kind, stat, count, sprite, tag)                                   \
  int Kind::current() const { return fromStats([](Statistik& s) { return s.stat; }); }       \
  int Kind::total() const { return fromLevel([](LevelInfo& l) { return l.count; }); }        \
  int Kind::pointerSprite() const { return sprite; }                                         \
  const char* Kind::pointerTag() const { return tag; }

QUORK_COUNT_SOURCES(ObjectiveKillAllEnemies, enemiesKilled, enemies, 0, "Enemy")
QUORK_COUNT_SOURCES(ObjectiveDestroyAllOilBarrels, oilBarrelsDestroyed, oilBarrels, 1, "OilBarrel")
QUORK_COUNT_SOURCES(ObjectiveDestroyAllCrates, cratesDestroyed, crates, 2, "Crate")
QUORK_COUNT_SOURCES(ObjectiveDestroyAllGenerators, generatorsDestroyed, generators, -1, nullptr)
QUORK_COUNT_SOURCES(ObjectiveDestroyAllCars, vehiclesDestroyed, vehicles, -1, nullptr)
QUORK_COUNT_SOURCES(ObjectiveDestroyPoliceCars, policeCarsDestroyed, policeCars, -1, nullptr)
QUORK_COUNT_SOURCES(ObjectiveDestroyTower, towersDestroyed, towers, -1, nullptr)
QUORK_COUNT_SOURCES(ObjectiveHostages, hostagesFreed, hostages, -1, nullptr)
#undef QUORK_COUNT_SOURCES

int ObjectiveKillBoss::current() const { return fromStats([](Statistik& s) { return s.bossesKilled; }); }
int ObjectiveKillBoss::total() const { return fromLevel([](LevelInfo& l) { return l.bosses; }); }
int ObjectiveHidden::current() const { return fromStats([](Statistik& s) { return s.hiddenFound; }); }
int ObjectiveHidden::total() const { return fromLevel([](LevelInfo& l) { return l.hidden; }); }

// The label brings its own separator: "Crates " with 3 of 10 gives "Crates 3/10".
std::string ObjectiveCount::progress(const char* label) const {
  return label + std::to_string(current()) + "/" + std::to_string(total());
}

void ObjectiveCount::checkCompletion() {
  int n = current(), count = total();
  // The pointer is aimed once three or fewer targets remain: with 10 targets, from the seventh on.
  // Later checks aim it again, so it moves on when its target is gone.
  if (pointerTag() && n >= count - 3) aimPointer();
  if (n >= count && !complete) {
    // Set before the notification, so code reached through it already sees the objective as
    // complete, and a repeated check does not notify twice.
    complete = true;
    Objective::checkCompletion();
  }
}

void ObjectiveCount::aimPointer() {
  LastObjectiveIndicator* pointer = spawnObjectivePointer(pointerSprite());
  if (!pointer) return;
  // Nearness is measured from the pointer itself, not from the player. A newly created pointer is
  // placed at the origin.
  glm::vec3 from = pointer->transform().position();
  engine::GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (engine::GameObject* o : engine::Engine::instance().findGameObjectsWithTag(pointerTag())) {
    auto* hp = o->getComponent<Hitpoints>();
    // Tagged objects that have no hitpoints left, or no Hitpoints component on the object itself,
    // are not targets.
    if (!hp || !(hp->hitpoints > 0)) continue;
    float d = glm::distance(o->transform().position(), from);
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  // With no living target found, the pointer keeps its previous goal.
  if (best) pointer->goal = best;
}

void ObjectiveAvoidWater::checkCompletion() {
  bool fell = fromStats([](Statistik& s) { return int(s.fellInWater); }) != 0;
  // A fall takes back a completion already given, and it blocks a new one for as long as the
  // statistic stays set.
  if (fell) complete = false;
  if (!fell && !complete && mainObjectiveComplete()) {
    complete = true;
    Objective::checkCompletion();
  }
}

void ObjectiveNoDamage::start() {
  defaultStartState = true;
  // The player is spawned later, so the hits can be connected only when the spawn is announced.
  if (ZRGameHandler* h = ZRGameHandler::instance)
    spawnConnection_ = h->onPlayerSpawned.connect([this](ZRPlayerController* p) { onPlayerSpawned(p); });
}

void ObjectiveNoDamage::onPlayerSpawned(ZRPlayerController* player) {
  // Drops the previous player's hits, so only the latest spawned player can clear the flag. This
  // happens even when the new player is null.
  hitConnection_.disconnect();
  Hitpoints* hp = player ? player->getComponent<Hitpoints>() : nullptr;
  if (!hp && player) hp = player->gameObject()->getComponentInChildren<Hitpoints>(true);
  if (hp) hitConnection_ = hp->HitEvent.connect([this](Hitpoints*, const HitpointsEventArgs&) { complete = false; });
}

void ObjectiveNoDamage::checkCompletion() {
  ZRGameHandler* h = ZRGameHandler::instance;
  float damage = h && h->statistikObject ? h->statistikObject->damageTaken : 0.0f;
  // The hit handler only clears the flag. Whether it may be set again is decided here by the
  // damage statistic.
  if (damage <= 0 && !complete && mainObjectiveComplete()) {
    complete = true;
    Objective::checkCompletion();
  }
}

// Below 60 the text stays in seconds. From there, 60 gives "Finish within 1 Minute", 90 gives "1
// Minute and 30 Seconds", and 121 gives "2 Minutes and 1 Second".
std::string ObjectiveTime::getDisplayName() {
  int s = amountSeconds;
  if (s < 60) return "Complete the level within " + std::to_string(s) + " seconds";
  int m = s / 60, r = s % 60;
  std::string unit = s >= 120 ? " Minutes" : " Minute";
  std::string text = "Finish within " + std::to_string(m) + unit;
  if (r == 0) return text;
  return text + " and " + std::to_string(r) + (r > 1 ? " Seconds" : " Second");
}

std::string ObjectiveTime::getShortenedName() {
  // The countdown uses the time since the scene loaded, whereas checkCompletion() uses the level
  // timer of the statistics. The shown value is cut to whole seconds, so 12.9 reads 12, and it
  // stops at 0.
  float left = float(amountSeconds) - engine::Time::timeSinceLevelLoad();
  if (left < 0) complete = false;
  return "Time: " + std::to_string(int(std::max(0.0f, left)));
}

void ObjectiveTime::checkCompletion() {
  ZRGameHandler* h = ZRGameHandler::instance;
  float levelTime = h && h->statistikObject ? h->statistikObject->levelTimer : 0.0f;
  // Reaching the limit exactly still counts: with 60 seconds, a timer of 60 gives 1 and passes,
  // while 61 fails.
  if (levelTime / float(amountSeconds) <= 1 && !complete && mainObjectiveComplete()) {
    complete = true;
    Objective::checkCompletion();
  }
}

std::string ObjectiveCompleteWithWeapon::weaponName() const {
  engine::GameObject* t = weapon.get();
  ItemInfo* info = t ? t->getComponent<ItemInfo>() : nullptr;
  return info ? info->displayName : std::string();
}

std::string ObjectiveCompleteWithWeapon::weaponIdentifier() const {
  engine::GameObject* t = weapon.get();
  Item* item = t ? t->getComponent<Item>() : nullptr;
  return item ? item->identifier : std::string();
}

void ObjectiveCompleteWithWeapon::checkCompletion() {
  ZRGameHandler* h = ZRGameHandler::instance;
  ZRPlayerController* player = h ? h->player.get() : nullptr;
  std::string held;
  if (player) {
    // A primary weapon decides by its own identifier. The item in the primary slot is consulted
    // only when there is no such weapon.
    if (Weapon* w = player->getPrimaryWeapon()) {
      held = w->identifier;
    } else if (engine::GameObject* slot = player->primarySlot.get()) {
      if (Item* i = slot->getComponent<Item>()) held = i->identifier;
    }
  }
  // An empty identifier is refused first, because an unset `weapon` also yields an empty one and
  // the two would match.
  if (!held.empty() && held == weaponIdentifier() && !complete && mainObjectiveComplete()) {
    complete = true;
    Objective::checkCompletion();
  }
}
