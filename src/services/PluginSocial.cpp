/*
 * Passes sign-in, leaderboard and achievement calls through one helper, which writes the log line
 * first and then emits the same operation, id and value to the listeners.
 */
#include "services/PluginSocial.h"

#include "engine/core/Log.h"

QUORK_REGISTER_COMPONENT(PluginSocial);

namespace {
void request(const std::string& op, const std::string& id, int value) {
  engine::log("PluginSocial: " + op + (id.empty() ? "" : " " + id) + " " + std::to_string(value));
  PluginSocial::requests.emit(op, id, value);
}
}  // namespace

void PluginSocial::Login(std::function<void(bool)> callback) {
  // Counted before the report, so the value sent is the number of this attempt: the first call
  // reports 1.
  ++loginRequests;
  request("Login", "", loginRequests);
  // No games service here: the sign-in fails at once.
  if (callback) callback(false);
}

void PluginSocial::CountStars() { request("CountStars", leaderboardStars, 0); }

void PluginSocial::UpdateLeaderboard(const std::string& board, int value) { request("UpdateLeaderboard", board, value); }

void PluginSocial::unlockAchievement(AchievementInfo& achievement) {
  if (achievement.unlocked) return;
  request("unlockAchievement", achievement.id, 100);
}

// Unlike unlockAchievement, this reports even when the record is already marked unlocked.
void PluginSocial::incrementAchievement(AchievementInfo& achievement, int value) {
  request("incrementAchievement", achievement.id, value);
}
