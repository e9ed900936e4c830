/*
 * Keeps running counts of interstitial loads and level-end calls and writes each one to the log.
 */
#include "services/PluginAdmob.h"

#include "engine/core/Log.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(PluginAdmob);

void PluginAdmob::start() {
  // A missing save store reads like an unset flag, so warTutorial is then true.
  warTutorial = !(ZRSaveData::instance && ZRSaveData::instance->getValue<bool>(SaveKeys::KEY_FIRST_TIME_OPEN));
}

void PluginAdmob::LoadInterstitial() {
  ++interstitialsLoaded;
  engine::log("PluginAdmob: interstitial requested");
}

void PluginAdmob::GameOver() {
  ++interstitialsShown;
  engine::log("PluginAdmob: level-end interstitial");
}
