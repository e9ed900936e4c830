#pragma once
// The games service: sign-in, leaderboards and achievements. This build has no games service on the
// platform: the local user is never signed in, so every report is dropped after it has been logged and
// announced on `requests` (tools and tests watch them there).
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

class PluginSocial : public engine::Component {
  QUORK_COMPONENT(PluginSocial)
 public:
  // One shared record per achievement.
  struct AchievementInfo {
    explicit AchievementInfo(std::string achievementId) : id(std::move(achievementId)), unlocked(false) {}
    std::string id;
    bool unlocked;  // an unlock report succeeded in this run
  };

  // Identifiers issued by the games service.
  static inline AchievementInfo achievementKiller{"achievement_killer"};
  static inline AchievementInfo achievementHitman{"achievement_hitman"};
  static inline AchievementInfo achievementBloodbath{"achievement_bloodbath"};
  static inline AchievementInfo achievementMassacre{"achievement_massacre"};
  static inline AchievementInfo achievementPoorMan{"achievement_poor_man"};
  static inline AchievementInfo achievementMiddleClass{"achievement_middle_class"};
  static inline AchievementInfo achievementEntrepreneur{"achievement_entrepreneur"};
  static inline AchievementInfo achievementWeaponNewbie{"achievement_weapon_newbie"};
  static inline AchievementInfo achievementWeaponExpert{"achievement_weapon_expert"};
  static inline AchievementInfo achievementWeaponGod{"achievement_weapon_god"};
  static inline AchievementInfo achievementCrateDestroyer{"achievement_crate_destroyer"};
  static inline AchievementInfo achievementCrateGenocide{"achievement_crate_explosion"};
  static inline AchievementInfo achievementOilSpill{"achievement_oil_spill"};
  static inline AchievementInfo achievementRefinery{"achievement_refinery"};
  static inline AchievementInfo achievementOilRig{"achievement_oil_rig"};
  static inline std::string leaderBoardEnemies = "leaderboard_total_enemies_killed";
  static inline std::string leaderBoardCash = "leaderboard_total_cash_collected";
  static inline std::string leaderBoardDamage = "leaderboard_total_damage_taken";
  static inline std::string leaderBoardGenerators = "leaderboard_total_generators_destroyed";
  static inline std::string leaderBoardHostage = "leaderboard_total_hostages_freed";
  static inline std::string leaderBoardCrates = "leaderboard_total_crates_destroyed";
  static inline std::string leaderBoardOilDrums = "leaderboard_total_oildrums_destroyed";
  static inline std::string leaderboardStars = "leaderboard_total_stars_collected";
  static inline std::string leaderBoardDesertArena = "leaderboard_highest_desert_arena_wave";
  static inline std::string leaderBoardQuorkArena = "leaderboard_highest_quork_arena_wave";

  // Every request: operation ("Login", "UpdateLeaderboard", "unlockAchievement",
  // "incrementAchievement", "CountStars"), the leaderboard or achievement id, and the value.
  static inline engine::Signal<const std::string& /*op*/, const std::string& /*id*/, int /*value*/> requests;

  int loginRequests = 0;
  template <class D>
  static void describe(D& d) {
    d.field("loginRequests", &PluginSocial::loginRequests);
    d.op("Init", &PluginSocial::Init);
    d.op("Login", &PluginSocial::LoginNow);
    d.op("Logout", &PluginSocial::Logout);
    d.op("CountStars", &PluginSocial::CountStars);
  }

  void Init() {}
  void Login(std::function<void(bool)> callback);
  void LoginNow() { Login({}); }
  void Logout() {}
  void CountStars();
  static bool signedIn() { return false; }

  static void UpdateLeaderboard(const std::string& board, int value);
  static void unlockAchievement(AchievementInfo& achievement);
  static void incrementAchievement(AchievementInfo& achievement, int value);
};
