/*
 * Keeps one manager alive across scene loads and schedules the sign-in to the games service. The
 * static instance is claimed in awake, so that start can recognise a duplicate and remove it
 * before it touches the services or the shared firstMenu flag.
 */
#include "services/ZRPluginManager.h"

#include "engine/core/Engine.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(ZRPluginManager);

ZRPluginManager::~ZRPluginManager() {
  // Only the holder clears the pointer; a duplicate being destroyed must leave the surviving
  // manager registered.
  if (instance == this) instance = nullptr;
}

void ZRPluginManager::awake() {
  if (!pluginSocial) pluginSocial = getComponent<PluginSocial>();
  if (!pluginAdmob) pluginAdmob = getComponent<PluginAdmob>();
  if (!instance) instance = this;
}

void ZRPluginManager::start() {
  if (instance != this) {
    engine::Engine::instance().destroy(gameObject());
    return;
  }
  engine::Engine::instance().dontDestroyOnLoad(gameObject());
  if (pluginSocial) pluginSocial->Init();
  // The game handler makes the same check at each menu load: whichever comes first signs in, once a run.
  bool tutorialDone = ZRSaveData::instance && ZRSaveData::instance->getValue<bool>(SaveKeys::KEY_FIRST_TIME_OPEN);
  ZRGameHandler* handler = ZRGameHandler::instance;
  if (!SaveKeys::autoLoginDisabled() && tutorialDone && handler && !handler->firstMenu) {
    // Set before the delayed call and not after the sign-in, so a second check during the wait
    // does not schedule another one.
    handler->firstMenu = true;
    invoke("LoginSocial", 3);
  }
}

void ZRPluginManager::onDestroy() {
  if (instance == this) instance = nullptr;
}

void ZRPluginManager::LoginSocial() {
  if (pluginSocial) pluginSocial->Login({});
}
