/*
 * Turns typed reads and writes of named game values into calls on the one global save store.
 * Getters pass through store() and fall back to zero or false when no store exists; setters take
 * the same route and drop the value after the error is logged. Composed keys are joined from fixed
 * pieces around a name, and typeOfKey() answers from two constant tables that have to agree with
 * those pieces and with the types the accessors use. A saved value stays in the store's memory
 * until the store itself is written.
 */
#include "persistence/SaveKeys.h"

#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "persistence/ZRSaveData.h"

using persistence::SaveValueType;

namespace {

// The store clears the pointer when it is destroyed, so calls made after that end here as well as
// calls made too early. The error is logged on each such call, and callers must handle the null
// result.
ZRSaveData* store() {
  if (!ZRSaveData::instance) engine::logError("A save key was used before the save store was created");
  return ZRSaveData::instance;
}

// A result of 0 without a store looks the same as a stored 0; only the log tells them apart.
int getInt(const std::string& key) {
  ZRSaveData* s = store();
  return s ? s->getValue<int32_t>(key) : 0;
}

bool getBool(const std::string& key) {
  ZRSaveData* s = store();
  return s ? s->getValue<bool>(key) : false;
}

// T is deduced from the argument and picks the stored type, so callers must pass exactly the type
// listed for the key: an int for an Int key, a bool for a Bool key.
template <class T>
void save(const std::string& key, T value) {
  if (ZRSaveData* s = store()) s->saveValue(key, value);
}

// The sum is taken in 64 bits because overflow of a signed int is undefined. For example,
// 2147483000 + 1000 gives 2147484000, which is above the limit and becomes 2147483647. There is no
// floor at zero: 3 + -5 gives -2.
int addClamped(int a, int b) {
  int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int>(sum);
}

struct FixedKey {
  std::string_view key;
  SaveValueType type;
};

// A new key literal needs a row here, or typeOfKey() falls through to the composed patterns and
// then to an empty result. The type must be the one its accessor uses, as Int is for the cash that
// getInt() reads.
constexpr FixedKey fixedKeys[] = {
    {SaveKeys::KEY_PLAYER_CASH, SaveValueType::Int},
    {SaveKeys::KEY_QUORK_COINS, SaveValueType::Int},
    {SaveKeys::KEY_WEAPON_CHESTS, SaveValueType::Int},
    {SaveKeys::KEY_ARENA_DAMAGE_MULT, SaveValueType::Int},
    {SaveKeys::KEY_ARENA_EXTRA_HP, SaveValueType::Int},
    {SaveKeys::KEY_ARENA_BULLET_HELP, SaveValueType::Int},
    {SaveKeys::KEY_ARENA_ENEMIES, SaveValueType::Int},
    {SaveKeys::KEY_CASH_PER_KILL, SaveValueType::Int},
    {SaveKeys::KEY_LOADOUT_PRIMARY, SaveValueType::String},
    {SaveKeys::KEY_LOADOUT_SECONDARY, SaveValueType::String},
    {SaveKeys::KEY_LOADOUT_ITEM, SaveValueType::String},
    {SaveKeys::KEY_LOADOUT_PERK, SaveValueType::String},
    {SaveKeys::KEY_CURRENT_CHARACTER_ID, SaveValueType::Int},
    {SaveKeys::KEY_CHEST_KEY_SEEDS, SaveValueType::Ints},
    {SaveKeys::KEY_OPEN_FREE_PAST_KEY, SaveValueType::Int},
    {SaveKeys::KEY_OPEN_FREE_DAYS_PAST, SaveValueType::Int},
    {SaveKeys::KEY_CHEST_INDICATOR_HAS_CLICKED, SaveValueType::Bool},
    {SaveKeys::KEY_HARDMODE_UNLOCKED, SaveValueType::Bool},
    {SaveKeys::KEY_BOUGHT_CHEST_RED, SaveValueType::Bool},
    {SaveKeys::KEY_BOUGHT_CHEST_GREEN, SaveValueType::Bool},
    {SaveKeys::KEY_BOUGHT_CHEST_BLUE, SaveValueType::Bool},
    {SaveKeys::KEY_BOUGHT_CHEST_PURPLE, SaveValueType::Bool},
    {SaveKeys::KEY_WAREHOUSE_TIME, SaveValueType::Long},
    {SaveKeys::KEY_WAREHOUSE_REDUCES, SaveValueType::Int},
    {SaveKeys::KEY_OPTIONS_SOUND, SaveValueType::Bool},
    {SaveKeys::KEY_OPTIONS_MUSIC, SaveValueType::Bool},
    {SaveKeys::KEY_OPTIONS_POWERSAVE, SaveValueType::Bool},
    {SaveKeys::KEY_GUI_SCALE, SaveValueType::Float},
    {SaveKeys::KEY_FIRST_TIME_OPEN, SaveValueType::Bool},
    {SaveKeys::KEY_AUTOLOGINDISABLED, SaveValueType::Bool},
    {SaveKeys::KEY_ENABLE_AUTOSAVE, SaveValueType::Bool},
    {SaveKeys::KEY_WORLDMAP_X_POS, SaveValueType::Float},
    {SaveKeys::KEY_GLOBAL_DIFFICULTY, SaveValueType::Float},
    {SaveKeys::KEY_STAT_TOTAL_ENEMIES, SaveValueType::Int},
    {SaveKeys::KEY_STAT_OIL_BARRELS, SaveValueType::Int},
    {SaveKeys::KEY_STAT_DAMAGE_TAKEN, SaveValueType::Float},
    {SaveKeys::KEY_STAT_HOSTAGES_FREED, SaveValueType::Int},
    {SaveKeys::KEY_STAT_GENERATORS_DESTROYED, SaveValueType::Int},
    {SaveKeys::KEY_STAT_TOTAL_CASH_COLLECTED, SaveValueType::Int},
    {SaveKeys::KEY_STAT_TOTAL_TIME, SaveValueType::Float},
    {SaveKeys::KEY_STAT_TOTAL_BOSSES, SaveValueType::Int},
    {SaveKeys::KEY_STAT_CRATES_DESTROYED, SaveValueType::Int},
    {SaveKeys::KEY_STAT_TOTAL_HIDDEN, SaveValueType::Int},
    {SaveKeys::KEY_STAT_TOTAL_TOWERS, SaveValueType::Int},
    {SaveKeys::KEY_STAT_LEVELS_COMPLETED, SaveValueType::Int},
};

// Matches a key made of the prefix, at least one character of name, and the suffix. An empty
// suffix accepts whatever follows the prefix.
struct ComposedKey {
  std::string_view prefix;
  std::string_view suffix;
  SaveValueType type;
};

// These pieces repeat the literals in the key builders below, so a change to one side has to be
// made on the other. The first matching row wins.
constexpr ComposedKey composedKeys[] = {
    {"lvl", "_stars", SaveValueType::Int},
    {"arena", "_maxWave", SaveValueType::Int},
    {"item", "Level", SaveValueType::Int},
    {"item", "AmmoValue", SaveValueType::Int},
    {"plHealth_", "", SaveValueType::Int},
    {"plResist_", "", SaveValueType::Int},
    {"plPhysiq_", "", SaveValueType::Int},
    {"parentModification_", "", SaveValueType::Int},
    {"currentMod_rolledStats_", "", SaveValueType::Floats},
    {"unlockReqFirstTime_", "", SaveValueType::Bool},
};

std::string join(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string s;
  s.reserve(a.size() + b.size() + c.size());
  s.append(a).append(b).append(c);
  return s;
}

}  // namespace

std::string SaveKeys::levelStarsKey(std::string_view levelName) { return join("lvl", levelName, "_stars"); }
std::string SaveKeys::arenaMaxWaveKey(std::string_view arenaName) { return join("arena", arenaName, "_maxWave"); }
std::string SaveKeys::itemLevelKey(std::string_view identifier) { return join("item", identifier, "Level"); }
std::string SaveKeys::itemAmmoKey(std::string_view identifier) { return join("item", identifier, "AmmoValue"); }
std::string SaveKeys::characterHealthKey(int characterID) { return "plHealth_" + std::to_string(characterID); }
std::string SaveKeys::characterResistanceKey(int characterID) { return "plResist_" + std::to_string(characterID); }
std::string SaveKeys::characterPhysiqueKey(int characterID) { return "plPhysiq_" + std::to_string(characterID); }
std::string SaveKeys::parentModificationKey(std::string_view identifier) {
  return join("parentModification_", identifier);
}
std::string SaveKeys::rolledStatsKey(std::string_view identifier) {
  return join("currentMod_rolledStats_", identifier);
}
std::string SaveKeys::unlockReqFirstTimeKey(std::string_view objectName) {
  return join("unlockReqFirstTime_", objectName);
}

std::optional<SaveValueType> SaveKeys::typeOfKey(std::string_view key) {
  // Exact names are tried before the patterns, so a fixed key that also fits a pattern keeps its
  // own type.
  for (const FixedKey& k : fixedKeys) {
    if (k.key == key) return k.type;
  }
  for (const ComposedKey& k : composedKeys) {
    // The strict comparison demands a name between the two pieces and keeps prefix and suffix from
    // overlapping. "itemLevel" has 9 characters, equal to 4 + 5, and is refused; "itemXLevel" has
    // 10 and is an Int.
    if (key.size() > k.prefix.size() + k.suffix.size() && key.starts_with(k.prefix) && key.ends_with(k.suffix)) {
      return k.type;
    }
  }
  return std::nullopt;
}

int SaveKeys::getCash() { return getInt(KEY_PLAYER_CASH); }
// A negative amount spends. Without a store, the read and the save each log an error and nothing
// is kept.
void SaveKeys::addCash(int ammount) { save(KEY_PLAYER_CASH, addClamped(getCash(), ammount)); }
int SaveKeys::getQuorkCoins() { return getInt(KEY_QUORK_COINS); }
void SaveKeys::addQuorkCoins(int amount) { save(KEY_QUORK_COINS, addClamped(getQuorkCoins(), amount)); }
int SaveKeys::getAmountChests() { return getInt(KEY_WEAPON_CHESTS); }
void SaveKeys::addChest(int amount) { save(KEY_WEAPON_CHESTS, addClamped(getAmountChests(), amount)); }

int SaveKeys::getItemLevel(const SaveItemIdentity* item) {
  if (!item) return -1;
  // The flag is checked before the store is asked, so it hides a stored level without erasing it.
  // saveItemLevel() ignores the flag and still stores what it is given.
  if (item->forceLevel1) return 1;
  return getInt(itemLevelKey(item->identifier));
}

void SaveKeys::saveItemLevel(const SaveItemIdentity* item, int newLevel) {
  if (!item) return;
  save(itemLevelKey(item->identifier), newLevel);
}

int SaveKeys::getItemAmmo(const SaveItemIdentity& item) {
  // read every frame by the ammunition display: the key is built in a buffer that keeps its storage
  static std::string key;
  // Must spell the same key as itemAmmoKey(). The static buffer is shared between calls, so calls
  // must not overlap on different threads.
  key.assign("item").append(item.identifier).append("AmmoValue");
  return getInt(key);
}
void SaveKeys::saveItemAmmo(const SaveItemIdentity& item, int currentAmmo) {
  // written with every shot: the key is built in a buffer that keeps its storage
  static std::string key;
  key.assign("item").append(item.identifier).append("AmmoValue");
  save(key, currentAmmo);
}

int SaveKeys::getCurrentCharacterID() { return getInt(KEY_CURRENT_CHARACTER_ID); }
void SaveKeys::saveCurrentCharacterID(int id) { save(KEY_CURRENT_CHARACTER_ID, id); }

bool SaveKeys::getOptionsSound() { return getBool(KEY_OPTIONS_SOUND); }
void SaveKeys::setOptionsSound(bool on) { save(KEY_OPTIONS_SOUND, on); }
bool SaveKeys::getOptionsMusic() { return getBool(KEY_OPTIONS_MUSIC); }
void SaveKeys::setOptionsMusic(bool on) { save(KEY_OPTIONS_MUSIC, on); }
bool SaveKeys::getOptionsPowersave() { return getBool(KEY_OPTIONS_POWERSAVE); }
void SaveKeys::setOptionsPowersave(bool v) {
  save(KEY_OPTIONS_POWERSAVE, v);
  // Until a target is installed, the choice only reaches the store.
  if (powersaveModeTarget) powersaveModeTarget(v);
}
bool SaveKeys::autoLoginDisabled() { return getBool(KEY_AUTOLOGINDISABLED); }
void SaveKeys::setAutologinDisabled(bool val) { save(KEY_AUTOLOGINDISABLED, val); }
