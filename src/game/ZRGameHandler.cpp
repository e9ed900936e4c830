/*
 * Runs the game across scenes: one handler survives scene changes and carries the selected level,
 * world, difficulty and statistics from the menu into the level and back. start() loads the stored
 * options and subscribes to scene loads; from then on SceneLoaded() either prepares the menu or
 * builds the interface, spawns the player and starts the level. Objectives report back through
 * ObjectiveCompleted() and LevelCompleted(), which pass the news on as signals. The death of the
 * spawned player is remembered until the next spawn, so that a late objective cannot complete a
 * lost level.
 */
#include "game/ZRGameHandler.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "combat/Death.h"
#include "combat/Hitpoints.h"
#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/ApplicationSettings.h"
#include "game/LevelInfo.h"
#include "game/Objective.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/CameraFollow.h"
#include "player/ZRCharacterMovement.h"
#include "player/ZRInput.h"
#include "player/ZRPlayerController.h"
#include "services/ZRPluginManager.h"
#include "stats/Statistik.h"

QUORK_REGISTER_COMPONENT(ZRGameHandler);

using engine::Engine;

namespace {

constexpr float BASE_CAMERA_SIZE = 5.5f;
constexpr const char* MUSIC_MENU = "Sounds/Music/loadout";
constexpr const char* MUSIC_WAREHOUSE = "Sounds/Music/warehouse";
constexpr const char* MUSIC_LEVEL = "Sounds/Music/track1";

// Without save data the result is T{}, so numbers read as 0 and flags as false.
template <class T>
T stored(const char* key) {
  return ZRSaveData::instance ? ZRSaveData::instance->getValue<T>(key) : T{};
}

// The lower bound of 1 makes a missing or zero value mean the base difficulty.
float storedDifficulty() { return std::max(1.0f, stored<float>(SaveKeys::KEY_GLOBAL_DIFFICULTY)); }

PluginAdmob* admob() {
  return ZRPluginManager::instance ? ZRPluginManager::instance->pluginAdmob.get() : nullptr;
}

// The save keys' power-save option reaches the living handler.
[[maybe_unused]] const bool powersaveTargetInstalled = [] {
  SaveKeys::powersaveModeTarget = [](bool v) {
    if (ZRGameHandler::instance) ZRGameHandler::instance->powersaveMode = v;
  };
  return true;
}();

}  // namespace

ZRGameHandler::~ZRGameHandler() {
  // A duplicate must not clear the pointer to the handler that stays.
  if (instance == this) instance = nullptr;
}

void ZRGameHandler::awake() {
  // The first handler wins. A later one marks itself, so that start() does no work for it, and
  // destroys its object.
  if (instance && instance != this) {
    duplicate_ = true;
    Engine::instance().destroy(gameObject());
    return;
  }
  instance = this;
  // Reads `instance` when the dump is made instead of capturing `this`, so the section prints null
  // once the handler is gone.
  engine::registerDumpSection("gameHandler", [] { return instance ? instance->dumpSection() : std::string("null"); });
}

void ZRGameHandler::start() {
  if (duplicate_ || instance != this) return;
  Engine& engine = Engine::instance();
  ApplicationSettings::setTargetFrameRate(60);
  if (engine::Camera* cam = engine.mainCamera()) cameraFollow = cam->getComponent<CameraFollow>();
  sceneLoadedConnection_ =
      engine.sceneLoaded().connect([this](engine::Scene* scene, engine::LoadSceneMode mode) { SceneLoaded(scene, mode); });
  mainSource = getComponent<engine::AudioSource>();
  // Without this the handler would go with the menu scene, and the level chosen there would be
  // lost.
  engine.dontDestroyOnLoad(gameObject());
  statistikObject = std::make_shared<Statistik>(this);
  ApplicationSettings::setSleepTimeout(ApplicationSettings::SLEEP_NEVER);
  powersaveMode = SaveKeys::getOptionsPowersave();
  globalDifficulty = storedDifficulty();
  initChests();
  handleAudio();
  // The first scene has loaded before this frame, so its load is not handled; its music starts here.
  if (engine::AudioSource* music = mainSource.get()) {
    music->stop();
    chooseMusic(IsMenu(engine.activeScene()));
    // getOptionsMusic() works as an off switch: true means that the music stays silent.
    if (!SaveKeys::getOptionsMusic()) music->play();
  }
  // A level scene opened directly gets its interface and its player with input on, but none of the
  // other level-start steps.
  if (levelType != LEVELTYPE::MENU) {
    createInterfaceCopies();
    loadPlayerStuff();
    ZRInput::enabled = true;
  }
}

void ZRGameHandler::onDestroy() {
  sceneLoadedConnection_.disconnect();
}

bool ZRGameHandler::isWarehouseLevel() const {
  engine::Scene* scene = Engine::instance().activeScene();
  return scene && scene->name == "Warehouse";
}

engine::Color ZRGameHandler::getCurrentWorldColor(bool alt) const {
  // Worlds 2 and 3 share the warehouse colours; a world outside 0 to 6 gets white.
  switch (currentWorld) {
    case 0: return alt ? colorDesertButton : colorDesert;
    case 1: return alt ? colorJungleButton : colorJungle;
    case 2:
    case 3: return alt ? colorWarehouseButton : colorWarehouse;
    case 4: return alt ? colorCityButton : colorCity;
    case 5: return alt ? colorSpecialButton : colorSpecial;
    case 6: return alt ? colorLegacyButton : colorLegacy;
    default: return engine::Color::rgba(1, 1, 1, 1);
  }
}

void ZRGameHandler::ZoomAmount(float value) {
  // Also catches NaN: a zoom that is not a number is no zoom.
  zoomAmount = value > maxZoomAmount ? maxZoomAmount : value > 0 ? value : 0;
  startSequence(SetCameraZoom(zoomAmount));
}

engine::Sequence ZRGameHandler::SetCameraZoom(float) {
  // Reads the member and not the parameter, so the latest zoom applies. A zoom of 2 gives an
  // orthographic size of 7.5.
  if (engine::Camera* cam = Engine::instance().mainCamera()) cam->orthographicSize = zoomAmount + BASE_CAMERA_SIZE;
  co_await engine::nextFrame();
}

void ZRGameHandler::LevelCompleted() {
  // Raised first, while the in-game display has not been closed and input has not been switched
  // off by this call.
  onLevelCompleted.emit();
  closeIngameUI();
  ZRInput::enabled = false;
}

void ZRGameHandler::ObjectiveCompleted(Objective* obj) { onObjectiveCompleted.emit(obj); }

void ZRGameHandler::loadPlayerStuff() {
  Engine& engine = Engine::instance();
  // The scene must hold a tagged start object and a character must be selected. If either is
  // missing, the method returns before it touches the player references or raises onPlayerSpawned.
  engine::GameObject* start = engine.findWithTag("StartPosition");
  if (!start) {
    engine::logError("no object tagged \"StartPosition\" in scene '" +
                     (engine.activeScene() ? engine.activeScene()->name : std::string()) + "': the player is not spawned");
    return;
  }
  engine::GameObject* character = currentSelectedCharacter.get();
  if (!character) {
    engine::logError("no player character selected: the player is not spawned");
    return;
  }
  engine::GameObject* spawned =
      engine.instantiate(character, start->transform().position(), glm::quat(1, 0, 0, 0));
  player = spawned->getComponentInChildren<ZRPlayerController>(true);
  playerHP = spawned->getComponentInChildren<Hitpoints>(true);
  playerMovementComponent = spawned->getComponentInChildren<ZRCharacterMovement>(true);
  // The old player's death is disconnected before the flag is reset; otherwise a late death of
  // that player could mark the new one as dead.
  playerDeathConnection_.disconnect();
  playerDied_ = false;
  if (Death* death = spawned->getComponentInChildren<Death>(true))
    // The overlay shows the death screen itself (it registers for the death when the player is
    // announced); the heads-up display goes and the lose sound plays.
    playerDeathConnection_ = death->DeathEvent.connect([this](Death*, const DeathEventArgs&) {
      playerDied_ = true;
      PlayLooseSound();
      closeIngameUI();
    });
  // Raised last, when the player references and the death connection are in place for the
  // listeners. The argument is null if the character has no ZRPlayerController.
  onPlayerSpawned.emit(player.get());
}

void ZRGameHandler::closeIngameUI() {
  // Both a completed level and the player's death lead here, so the display may already be gone.
  if (tmpGuiIngameObject) Engine::instance().destroy(tmpGuiIngameObject.get());
}

void ZRGameHandler::closeGuiRest() {
  if (tmpGuiRest) Engine::instance().destroy(tmpGuiRest.get());
}

void ZRGameHandler::enableBossBar() {
  engine::Component* bar = bossHPBar.get();
  engine::GameObject* parent = bar ? bar->gameObject()->parent() : nullptr;
  // The object to switch on is two levels above the bar. If a link in that chain is missing,
  // nothing happens.
  if (engine::GameObject* grandparent = parent ? parent->parent() : nullptr) grandparent->setActive(true);
}

// SceneLoaded() schedules this method by its name as a string, so a rename has to be made there
// too.
void ZRGameHandler::LoginGplay() {
  if (ZRPluginManager::instance && ZRPluginManager::instance->pluginSocial)
    ZRPluginManager::instance->pluginSocial->Login({});
}

void ZRGameHandler::PlayLooseSound() {
  engine::AudioSource* music = mainSource.get();
  if (!music) return;
  // The music stops first, so the lose sound is not mixed with it.
  music->stop();
  music->playOneShot(loseSound);
}

void ZRGameHandler::initChests() {
  // A stored value above 9999 is kept. Anything else, including the 0 read without save data,
  // leads to a new number, which is large enough to pass this test on the next start once it is
  // saved.
  if (stored<int>(SaveKeys::KEY_OPEN_FREE_PAST_KEY) > 9999) return;
  engine::log("no new past key found.. generating new one");
  if (ZRSaveData::instance)
    ZRSaveData::instance->saveValue(SaveKeys::KEY_OPEN_FREE_PAST_KEY, engine::Random::range(100000000, 999999999));
}

void ZRGameHandler::handleAudio() {
  if (engine::AudioSource* music = mainSource.get(); music && SaveKeys::getOptionsMusic()) music->stop();
  // This option is an off switch as well: true sets the listener's volume to 0.
  if (SaveKeys::getOptionsSound()) engine::AudioListener::setVolume(0);
}

void ZRGameHandler::updateStatistics() {
  // The statistics stand still in the menu, so time spent there is not passed on to them.
  if (levelType != LEVELTYPE::MENU && statistikObject) statistikObject->Update();
}

void ZRGameHandler::SceneLoaded(engine::Scene* scene, engine::LoadSceneMode) {
  Engine& engine = Engine::instance();
  if (!mainSource) mainSource = getComponent<engine::AudioSource>();
  engine::AudioSource* music = mainSource.get();
  if (music) {
    // Playback stops while the clip is exchanged and starts again at the end of the method if the
    // music option allows it.
    music->stop();
    music->loop = true;
  }
  if (IsMenu(scene)) {
    ZoomAmount(0);
    if (ZRPluginManager::instance && ZRPluginManager::instance->pluginSocial)
      ZRPluginManager::instance->pluginSocial->CountStars();
    // Brings back the stored difficulty after an arena, which lowers it to 1 for its own run.
    globalDifficulty = storedDifficulty();
    if (cloudSaveLoaded) {
      // The flag is used up here, so a loaded cloud save holds back the advertisement for one menu
      // load and not for later ones.
      cloudSaveLoaded = false;
      engine::log("Cloudsave geladen zeige keine Werbung");
    } else if (PluginAdmob* ads = admob(); ads && statistikObject &&
                                           statistikObject->totalLevelsCompleted() > ads->levelsTilAds) {
      ads->GameOver();
    }
    if (!SaveKeys::autoLoginDisabled() && stored<bool>(SaveKeys::KEY_FIRST_TIME_OPEN) && !firstMenu) {
      // Keeps later menu loads from scheduling the login again.
      firstMenu = true;
      invoke("LoginGplay", 3);
    }
    chooseMusic(true);
  } else {
    chooseMusic(false);
    engine::Camera* cam = engine.mainCamera();
    // The camera belongs to the loaded scene, so the reference from the previous scene has to be
    // replaced.
    cameraFollow = cam ? cam->getComponent<CameraFollow>() : nullptr;
    if (PluginAdmob* ads = admob()) ads->LoadInterstitial();
    // Both damage values go back to neutral, so changes made during one level do not reach the
    // next.
    PLAYERDAMAGE_MODIFIER = 0;
    PLAYERDAMAGE_MULTIPLIER = 1;
    // The interface has to exist before the player is spawned: its overlay registers for the death
    // when the player is announced and would miss a signal raised earlier.
    createInterfaceCopies();
    loadPlayerStuff();
    ZRInput::enabled = true;
    if (LevelInfo* level = currentLevel.get()) level->OnLevelStart();
    if (statistikObject) statistikObject->OnLevelStart();
    // At difficulty 1 Objective::Reward() adds no bonus, so an arena pays the plain reward.
    if (levelType == LEVELTYPE::ARENA) globalDifficulty = 1;
  }
  if (music && !SaveKeys::getOptionsMusic()) music->play();
}

void ZRGameHandler::createInterfaceCopies() {
  Engine& engine = Engine::instance();
  engine::Camera* cam = engine.mainCamera();
  // A copy the scene holds already is taken as it is.
  auto placed = [&](const engine::TemplateRef& t) -> engine::GameObject* {
    engine::GameObject* original = t.get();
    // Copies are recognised by name: a template called "Hud" is looked up as "Hud(Clone)". A
    // change to that suffix would lead to a second copy.
    return original ? engine.find(original->name() + "(Clone)") : nullptr;
  };
  auto copyOf = [&](const engine::TemplateRef& t) -> engine::GameObject* {
    if (engine::GameObject* p = placed(t)) return p;
    return t.get() ? engine.instantiate(t.get()) : nullptr;
  };
  if (engine::GameObject* p = placed(guiIngame)) {
    tmpGuiIngameObject = p;
  } else if (engine::GameObject* gui = guiIngame.get()) {
    engine::GameObject* copy = engine.instantiate(gui);
    // Only a new copy is shifted upwards, by a random amount between 0 and 5; one already placed
    // keeps its position.
    copy->transform().setPosition(copy->transform().position() + glm::vec3(0, engine::Random::range(0.0f, 5.0f), 0));
    tmpGuiIngameObject = copy;
  }
  if (engine::GameObject* copy = copyOf(ingameAndPauseGUI)) {
    tmpGuiRest = copy;
    // Looks at the first six direct children and skips those that are missing or have no Canvas.
    // Canvases deeper down are not given the camera.
    for (int i = 0; i < 6; ++i)
      if (engine::GameObject* child = copy->child(i))
        if (auto* canvas = child->getComponent<engine::Canvas>()) canvas->worldCamera = cam;
  }
}

void ZRGameHandler::chooseMusic(bool menu) {
  engine::AudioSource* music = mainSource.get();
  if (!music) return;
  // the warehouse world plays its track once
  bool loop = menu || currentWorld != 2;
  // The menu takes precedence over the world, so coming back from world 2 selects the menu track.
  // This sets the clip and its looping; the caller starts playback.
  music->clip = engine::AudioClip::load(menu ? MUSIC_MENU : currentWorld == 2 ? MUSIC_WAREHOUSE : MUSIC_LEVEL);
  music->loop = loop;
}

const char* ZRGameHandler::levelTypeName(LEVELTYPE type) {
  switch (type) {
    case LEVELTYPE::LEVEL: return "LEVEL";
    case LEVELTYPE::ARENA: return "ARENA";
    case LEVELTYPE::MENU: return "MENU";
  }
  return "?";
}

std::string ZRGameHandler::dumpSection() const {
  nlohmann::json d = nlohmann::json::object();
  d["levelType"] = levelTypeName(levelType);
  d["globalDifficulty"] = globalDifficulty;
  d["zoomAmount"] = zoomAmount;
  d["currentWorld"] = currentWorld;
  d["powersaveMode"] = powersaveMode;
  d["firstMenu"] = firstMenu;
  d["cloudSaveLoaded"] = cloudSaveLoaded;
  d["playerInputEnabled"] = ZRInput::enabled;
  engine::Component* p = player.get();
  // A missing player or level is written as null, whereas the music and statistics sections are
  // left out entirely when their source is absent.
  d["player"] = p ? nlohmann::json(p->gameObject()->path()) : nlohmann::json();
  LevelInfo* level = currentLevel.get();
  d["currentLevel"] = level ? nlohmann::json(level->levelName) : nlohmann::json();
  if (engine::AudioSource* music = mainSource.get())
    d["music"] = {{"clip", music->clip ? music->clip->path : std::string()},
                  {"loop", music->loop},
                  {"playing", music->isPlaying()}};
  if (statistikObject) {
    const Statistik& st = *statistikObject;
    d["statistics"] = {{"levelTimer", st.levelTimer},
                       {"enemiesKilled", st.enemiesKilled},
                       {"oilBarrelsDestroyed", st.oilBarrelsDestroyed},
                       {"cratesDestroyed", st.cratesDestroyed},
                       {"hostagesFreed", st.hostagesFreed},
                       {"generatorsDestroyed", st.generatorsDestroyed},
                       {"vehiclesDestroyed", st.vehiclesDestroyed},
                       {"policeCarsDestroyed", st.policeCarsDestroyed},
                       {"towersDestroyed", st.towersDestroyed},
                       {"bossesKilled", st.bossesKilled},
                       {"damageTaken", st.damageTaken},
                       {"cashCollected", st.cashCollected},
                       {"totalLevelsCompleted", st.totalLevelsCompleted()}};
  }
  return d.dump();
}
