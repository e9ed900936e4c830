#pragma once
// The vocabulary of the save keys: every literal the game stores under, the builders of composed keys,
// and the typed accessors for the wallet, chests, item levels and ammunition, the current character
// and the options. Every accessor works on ZRSaveData::instance; none writes the file.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/Seams.h"
#include "persistence/SaveValue.h"

// What the accessors need of an item: its identifier and whether its catalogue record (ItemInfo)
// forces level 1. The item model hands one over; a null pointer stands for a missing item.
struct SaveItemIdentity {
  std::string identifier;
  bool forceLevel1 = false;
};

class SaveKeys {
 public:
  static constexpr const char* KEY_PLAYER_CASH = "playerCash";
  static constexpr const char* KEY_QUORK_COINS = "quorkCoins";
  static constexpr const char* KEY_CURRENT_CHARACTER_ID = "characterID";
  static constexpr const char* KEY_OPTIONS_SOUND = "optionsSound";
  static constexpr const char* KEY_OPTIONS_MUSIC = "optionsMusic";
  static constexpr const char* KEY_OPTIONS_POWERSAVE = "optionsPowersave";
  static constexpr const char* KEY_AUTOLOGINDISABLED = "firstStart";

  // Wallet, inventory and shop.
  static constexpr const char* KEY_WEAPON_CHESTS = "weaponChests";
  static constexpr const char* KEY_ARENA_DAMAGE_MULT = "arenaDamageMult";
  static constexpr const char* KEY_ARENA_EXTRA_HP = "arenaExtraHP";
  static constexpr const char* KEY_ARENA_BULLET_HELP = "arenaBulletHelp";
  static constexpr const char* KEY_ARENA_ENEMIES = "arenaEnemies";
  static constexpr const char* KEY_CASH_PER_KILL = "cashperkill";
  // Loadout and modifications.
  static constexpr const char* KEY_LOADOUT_PRIMARY = "loadoutPrimary";
  static constexpr const char* KEY_LOADOUT_SECONDARY = "loadoutSecondary";
  static constexpr const char* KEY_LOADOUT_ITEM = "loadoutItem";
  static constexpr const char* KEY_LOADOUT_PERK = "loadoutPerk";
  // Chests.
  static constexpr const char* KEY_CHEST_KEY_SEEDS = "chestKeySeeds";
  static constexpr const char* KEY_OPEN_FREE_PAST_KEY = "openFreePastKey";
  static constexpr const char* KEY_OPEN_FREE_DAYS_PAST = "openFreeDaysPast";
  static constexpr const char* KEY_CHEST_INDICATOR_HAS_CLICKED = "chestIndicatorHasClicked";
  // Levels, arenas, unlocks and the warehouse.
  static constexpr const char* KEY_HARDMODE_UNLOCKED = "hardmodeUnlocked";
  static constexpr const char* KEY_BOUGHT_CHEST_RED = "BoughtChestRed";
  static constexpr const char* KEY_BOUGHT_CHEST_GREEN = "BoughtChestGreen";
  static constexpr const char* KEY_BOUGHT_CHEST_BLUE = "BoughtChestBlue";
  static constexpr const char* KEY_BOUGHT_CHEST_PURPLE = "BoughtChestPurple";
  static constexpr const char* KEY_WAREHOUSE_TIME = "warehouseTime";
  static constexpr const char* KEY_WAREHOUSE_REDUCES = "warehouseReduces";
  // Options, tutorial and services.
  static constexpr const char* KEY_GUI_SCALE = "GUIScale";
  static constexpr const char* KEY_FIRST_TIME_OPEN = "firstTimeOpen";
  static constexpr const char* KEY_ENABLE_AUTOSAVE = "enableAutosave";
  static constexpr const char* KEY_WORLDMAP_X_POS = "worldmapXPos";
  static constexpr const char* KEY_GLOBAL_DIFFICULTY = "globalDifficulty";
  // Lifetime statistics.
  static constexpr const char* KEY_STAT_TOTAL_ENEMIES = "statTotalEnemies";
  static constexpr const char* KEY_STAT_OIL_BARRELS = "statOilBarrels";
  static constexpr const char* KEY_STAT_DAMAGE_TAKEN = "statDamageTaken";
  static constexpr const char* KEY_STAT_HOSTAGES_FREED = "statHostagesFreed";
  static constexpr const char* KEY_STAT_GENERATORS_DESTROYED = "statGeneratorsDestroyed";
  static constexpr const char* KEY_STAT_TOTAL_CASH_COLLECTED = "statTotalCashCollected";
  static constexpr const char* KEY_STAT_TOTAL_TIME = "statTotalTime";
  static constexpr const char* KEY_STAT_TOTAL_BOSSES = "statTotalBosses";
  static constexpr const char* KEY_STAT_CRATES_DESTROYED = "statCratesDestroyed";
  static constexpr const char* KEY_STAT_TOTAL_HIDDEN = "statTotalHidden";
  static constexpr const char* KEY_STAT_TOTAL_TOWERS = "statTotalTowers";
  static constexpr const char* KEY_STAT_LEVELS_COMPLETED = "statLevelsCompleted";

  // Defaults that differ from the type's zero value.
  static constexpr float DEFAULT_GUI_SCALE = 1.0f;
  static constexpr bool DEFAULT_ENABLE_AUTOSAVE = true;

  // Composed keys, joined without separators.
  static std::string levelStarsKey(std::string_view levelName);           // "lvl" + name + "_stars"
  static std::string arenaMaxWaveKey(std::string_view arenaName);         // "arena" + name + "_maxWave"
  static std::string itemLevelKey(std::string_view identifier);           // "item" + identifier + "Level"
  static std::string itemAmmoKey(std::string_view identifier);            // "item" + identifier + "AmmoValue"
  static std::string characterHealthKey(int characterID);                 // "plHealth_" + id
  static std::string characterResistanceKey(int characterID);             // "plResist_" + id
  static std::string characterPhysiqueKey(int characterID);               // "plPhysiq_" + id
  static std::string parentModificationKey(std::string_view identifier);  // "parentModification_" + identifier
  static std::string rolledStatsKey(std::string_view identifier);         // "currentMod_rolledStats_" + identifier
  static std::string unlockReqFirstTimeKey(std::string_view objectName);  // "unlockReqFirstTime_" + name

  // The value type the game stores under `key`, for the fixed literals and the composed keys above;
  // empty for keys configured in content.
  static std::optional<persistence::SaveValueType> typeOfKey(std::string_view key);

  // The wallet. Amounts are signed and unbounded below; callers check the balance before spending.
  // A sum beyond the range of a 32-bit int stops at its limit instead of wrapping around.
  static int getCash();
  static void addCash(int ammount);
  static int getQuorkCoins();
  static void addQuorkCoins(int amount);
  static int getAmountChests();
  static void addChest(int amount);

  // -1 for a missing item; 1 when the item forces level 1; else the stored level (0 until bought).
  static int getItemLevel(const SaveItemIdentity* item);
  static void saveItemLevel(const SaveItemIdentity* item, int newLevel);
  static int getItemAmmo(const SaveItemIdentity& item);
  static void saveItemAmmo(const SaveItemIdentity& item, int currentAmmo);

  static int getCurrentCharacterID();
  static void saveCurrentCharacterID(int id);

  // Options: true means sound off, music off, power-save mode, automatic sign-in off.
  static bool getOptionsSound();
  static void setOptionsSound(bool on);
  static bool getOptionsMusic();
  static void setOptionsMusic(bool on);
  static bool getOptionsPowersave();
  static void setOptionsPowersave(bool v);
  static bool autoLoginDisabled();
  static void setAutologinDisabled(bool val);

  // setOptionsPowersave() also sets the game handler's powersaveMode through this; the game handler
  // installs it.
  static inline Hook<void(bool)> powersaveModeTarget{"SaveKeys::powersaveModeTarget"};
};
