/*
 * Decides what breakable objects leave behind, hands collected loot to the save store, and runs
 * scene actions inside a window of dates. Crates and boxes both listen to a death event and spawn
 * templates at their own position; a crate rolls for one drop, a box spawns its whole list. Loot
 * items wait out a short delay before the player's touch counts. Dates are compared as plain day
 * numbers, so the window check is simple integer comparison.
 */
#include "items/Loot.h"

#include <cstdio>
#include <ctime>
#include <random>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(LootCrate);
QUORK_REGISTER_COMPONENT(LootBox);
QUORK_REGISTER_COMPONENT(LootItemChest);
QUORK_REGISTER_COMPONENT(DateDependantAction);

namespace {

constexpr const char* kPlayerTag = "Player";

engine::GameObject* spawnAt(const engine::TemplateRef& t, const glm::vec3& at, const glm::quat& rotation) {
  engine::GameObject* original = t.get();
  if (!original) return nullptr;
  return engine::Engine::instance().instantiate(original, at, rotation);
}

// Days from 1.1.1970 of a proleptic Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day at the very end. For 1.1.1970 that gives
  // year 1969, era 4, year of era 369, day of year 306 and day of era 135080; 4 * 146097 + 135080
  // - 719468 is 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // The month term yields the days before a month counted from March: 0 for March, 31 for April,
  // 61 for May. For m above 2 the -3 wraps in unsigned arithmetic and still gives the right small
  // number.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (long long)doe - 719468;
}

}  // namespace

// --- crates ---

float LootCrate::dropDraw() {
  // a generator of the crates' own, seeded by the run's seed: breaking a crate leaves the rolls of
  // everything else in the level as they were
  static std::mt19937 generator;
  static const engine::Engine* seededFor = nullptr;
  static uint64_t seededWith = 0;
  engine::Engine* e = engine::Engine::current();
  uint64_t seed = e ? e->config().seed : 0;
  // A new engine or another seed restarts the sequence, so a run with the same seed repeats the
  // same crate rolls.
  if (e != seededFor || seed != seededWith) {
    generator.seed(uint32_t(seed ^ (seed >> 32)) ^ 0x4c6f6f74u);
    seededFor = e;
    seededWith = seed;
  }
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator);
}

void LootCrate::start() {
  if (auto* d = getComponent<Death>()) death_ = d->DeathEvent.connect([this](Death*, const DeathEventArgs&) { OnDeath(); });
}

void LootCrate::OnDeath() {
  // only in a level of the map: not in the arena, nor in a course or scene opened on its own
  ZRGameHandler* h = ZRGameHandler::instance;
  if (!h || h->isInArena() || !h->currentLevel) return;
  // The draw stays below 1, so a probability of 0 never drops and 1 always does. At 0.03 the
  // second draw splits the chance into 2.1% for pickupObject and 0.9% for hpObject.
  if (!(dropDraw() < spawnProbability)) return;
  const engine::TemplateRef& drop = dropDraw() < 0.7f ? pickupObject : hpObject;
  spawnAt(drop, transform().position(), glm::quat(1, 0, 0, 0));
}

// --- loot boxes ---

void LootBox::onEnable() {
  if (!death) death = getComponent<Death>();
  if (Death* d = death.get()) death_ = d->DeathEvent.connect([this](Death*, const DeathEventArgs&) { OnDeath(); });
}

// Pairs with the connection made in onEnable, so a box switched off does not burst.
void LootBox::onDisable() { death_.disconnect(); }

int LootBox::countFor(const ObjectSpawn& s) {
  // Amount 3 with deviation 2 gives 1 to 4 copies; amount 0 still gives at least one.
  return std::max(1, s.amount + engine::Random::range(-s.deviation, s.deviation));
}

void LootBox::OnDeath() {
  glm::vec3 at = transform().position();
  for (const ObjectSpawn& s : objecstsToSpawn) {
    int n = countFor(s);
    for (int i = 0; i < n; ++i) {
      float angle = glm::radians(engine::Random::range(0.0f, 360.0f));
      engine::GameObject* o = spawnAt(s.objectToSpawn, at, glm::angleAxis(angle, glm::vec3(0, 0, 1)));
      if (!o) continue;
      // The upper bound of the integer range is excluded: x is -2 to 1 and y is 0 or 1, so loot is
      // never thrown downwards while explosionStrength is positive.
      glm::vec2 impulse(float(engine::Random::range(-2, 2)), float(engine::Random::range(0, 2)));
      if (auto* rb = o->getComponent<engine::Rigidbody2D>())
        rb->addForce(impulse * explosionStrength, engine::ForceMode2D::Impulse);
    }
  }
}

// --- loot items ---

void LootItem::update() { invincibilityTime -= engine::Time::deltaTime(); }

void LootItem::onTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->gameObject()->compareTag(kPlayerTag) || invincibilityTime > 0) return;
  // onPickup still runs on this object afterwards, so this order relies on the engine removing it
  // later and not within the call.
  engine::Engine::instance().destroy(gameObject());
  onPickup();
}

void LootItemChest::onPickup() {
  SaveKeys::addChest(1);
  // The chest goes to disk at once instead of waiting for a later save.
  if (ZRSaveData* s = ZRSaveData::instance) s->writeDataToDisk();
}

// --- date window ---

bool DateDependantAction::parseGermanDate(const std::string& text, long long& days) {
  unsigned d = 0, m = 0;
  long long y = 0;
  char tail = 0;
  // The extra character catches trailing text: "24.12.2024" converts three values and passes,
  // "24.12.2024x" converts four and fails.
  if (std::sscanf(text.c_str(), "%u.%u.%lld%c", &d, &m, &y, &tail) != 3) return false;
  if (m < 1 || m > 12 || d < 1 || y < 1 || y > 9999) return false;
  static const unsigned len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Full Gregorian rule: 29.2.2000 is accepted, 29.2.1900 is not.
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > len[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
  days = daysFromCivil(y, m, d);
  return true;
}

bool DateDependantAction::inWindow(long long today) const {
  long long start = 0, end = 0;
  // Both dates are parsed before anything is decided, so each bad one gets its own warning. A
  // failed end keeps 0, which the result below ignores.
  bool hasStart = parseGermanDate(startDate, start), hasEnd = parseGermanDate(endDate, end);
  if (!hasStart) engine::logWarning("the start date '" + startDate + "' is not a date: the window is open before");
  if (!hasEnd) engine::logWarning("the end date '" + endDate + "' is not a date: the window is open after");
  return (!hasStart || start <= today) && (!hasEnd || today <= end);
}

void DateDependantAction::onEnable() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0. The local calendar day is used, so the window
  // changes at local midnight, but it is checked only on enabling.
  long long today = daysFromCivil(local.tm_year + 1900, unsigned(local.tm_mon + 1), unsigned(local.tm_mday));
  if (!inWindow(today)) return;
  engine::log("Cock");
  engine::invokeBindings(action);
}
