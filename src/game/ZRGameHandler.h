#pragma once
// The long-lived game-flow object. It lives on a root object of the menu scene, survives every scene
// load, knows what kind of scene runs, sets up each level or arena when its scene has loaded (interface
// copies, the player, the level record and the statistics) and raises the game's three events.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/core/Engine.h"
#include "arena/ArenaInfo.h"
#include "combat/Hitpoints.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/LevelInfo.h"
#include "game/Seams.h"
#include "player/CameraFollow.h"
#include "player/ZRCharacterMovement.h"
#include "player/ZRPlayerController.h"

class Objective;
class Statistik;

class ZRGameHandler : public engine::Component {
  QUORK_COMPONENT(ZRGameHandler)
 public:
  enum class LEVELTYPE : int32_t { LEVEL = 0, ARENA = 1, MENU = 2 };

  using LevelCompleteDelegate = engine::Signal<>;
  using ObjectiveCompletedDelegate = engine::Signal<Objective*>;
  using PlayerSpawnedDelegate = engine::Signal<ZRPlayerController*>;

  static inline ZRGameHandler* instance = nullptr;

  bool powersaveMode = false;
  engine::Ref<engine::AudioSource> mainSource;    // the music, on the handler's own object
  std::shared_ptr<engine::AudioClip> loseSound;  // played when the player dies
  engine::TemplateRef currentSelectedCharacter;
  engine::Ref<ZRPlayerController> player;
  engine::Ref<ZRCharacterMovement> playerMovementComponent;
  engine::Ref<Hitpoints> playerHP;
  float PLAYERDAMAGE_MODIFIER = 0;
  float PLAYERDAMAGE_MULTIPLIER = 1;
  float globalDifficulty = 1;
  int currentStars = 0;
  engine::Ref<CameraFollow> cameraFollow;
  engine::Ref<LevelInfo> currentLevel;
  engine::Ref<ArenaInfo> currentArena;
  // The name of the world-map node whose panel was opened last in this run (a level or an arena node):
  // the map opens with the focus on it. Emptied by a level's first completion, so the map then opens
  // on the level that completion opened.
  std::string mapNodeChosen;
  std::shared_ptr<Statistik> statistikObject;
  engine::Ref<engine::Component> pickupHandler;
  LEVELTYPE levelType = LEVELTYPE::LEVEL;
  engine::Color colorDesert, colorDesertButton, colorJungle, colorJungleButton, colorWarehouse,
      colorWarehouseButton, colorCity, colorCityButton, colorSpecial, colorSpecialButton, colorLegacy,
      colorLegacyButton;
  int currentWorld = 0;
  LevelCompleteDelegate onLevelCompleted;
  ObjectiveCompletedDelegate onObjectiveCompleted;
  PlayerSpawnedDelegate onPlayerSpawned;
  engine::TemplateRef ingameAndPauseGUI;
  engine::TemplateRef guiIngame;
  engine::Ref<engine::Component> ammoHandler;
  engine::Ref<engine::GameObject> tmpGuiIngameObject;
  engine::Ref<engine::GameObject> tmpGuiRest;
  engine::Ref<engine::Component> bossHPBar;
  engine::Ref<engine::Component> playerBreathBar;
  bool firstMenu = false;
  static constexpr float maxZoomAmount = 2.0f;
  float zoomAmount = 0;
  bool cloudSaveLoaded = false;

  template <class D>
  static void describe(D& d);

  ~ZRGameHandler() override;

  void awake() override;
  void start() override;
  void update() override { updateStatistics(); }
  void onDestroy() override;

  // Queries
  bool isInLevel() const { return levelType == LEVELTYPE::LEVEL; }
  bool isInArena() const { return levelType == LEVELTYPE::ARENA; }
  bool isInMenu() const { return levelType == LEVELTYPE::MENU; }
  static bool IsMenu(const engine::Scene* scene) { return !scene || scene->buildIndex < 1; }
  bool isWarehouseLevel() const;
  engine::Color getCurrentWorldColor(bool alt) const;
  float ZoomAmount() const { return zoomAmount; }

  // Commands
  void ZoomAmount(float value);
  engine::Sequence SetCameraZoom(float unused);
  void LevelCompleted();
  // Whether the player spawned in this level has died (a new spawn clears it).
  bool playerHasDied() const { return playerDied_; }
  void ObjectiveCompleted(Objective* obj);
  void loadPlayerStuff();
  void closeIngameUI();
  void closeGuiRest();
  void enableBossBar();
  void LoginGplay();
  void PlayLooseSound();
  void initChests();
  void handleAudio();
  void updateStatistics();
  void SceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
  // The two interface copies of a level or arena: the heads-up display and the overlay group. A copy
  // the scene already holds (a level opened directly) is used instead of a new one.
  void createInterfaceCopies();

  static const char* levelTypeName(LEVELTYPE type);
  // The "gameHandler" section of the dump.
  std::string dumpSection() const;

 private:
  void setZoomFromContent(float value) { ZoomAmount(value); }
  void chooseMusic(bool menu);  // the menu track, or the level track of the current world
  engine::ScopedConnection sceneLoadedConnection_;
  engine::ScopedConnection playerDeathConnection_;
  bool playerDied_ = false;  // the spawned player has died in this level
  bool duplicate_ = false;
};

template <>
struct engine::EnumNames<ZRGameHandler::LEVELTYPE> {
  static constexpr EnumEntry entries[] = {{"LEVEL", 0}, {"ARENA", 1}, {"MENU", 2}};
};

template <class D>
void ZRGameHandler::describe(D& d) {
  d.field("powersaveMode", &ZRGameHandler::powersaveMode);
  d.field("loseSound", &ZRGameHandler::loseSound);
  d.field("currentSelectedCharacter", &ZRGameHandler::currentSelectedCharacter);
  d.field("player", &ZRGameHandler::player);
  d.field("playerMovementComponent", &ZRGameHandler::playerMovementComponent);
  d.field("playerHP", &ZRGameHandler::playerHP);
  d.field("PLAYERDAMAGE_MODIFIER", &ZRGameHandler::PLAYERDAMAGE_MODIFIER);
  d.field("PLAYERDAMAGE_MULTIPLIER", &ZRGameHandler::PLAYERDAMAGE_MULTIPLIER);
  d.field("globalDifficulty", &ZRGameHandler::globalDifficulty);
  d.field("currentStars", &ZRGameHandler::currentStars);
  d.field("cameraFollow", &ZRGameHandler::cameraFollow);
  d.field("currentLevel", &ZRGameHandler::currentLevel);
  d.field("currentArena", &ZRGameHandler::currentArena);
  d.field("pickupHandler", &ZRGameHandler::pickupHandler);
  d.field("levelType", &ZRGameHandler::levelType);
  d.field("colorDesert", &ZRGameHandler::colorDesert);
  d.field("colorDesertButton", &ZRGameHandler::colorDesertButton);
  d.field("colorJungle", &ZRGameHandler::colorJungle);
  d.field("colorJungleButton", &ZRGameHandler::colorJungleButton);
  d.field("colorWarehouse", &ZRGameHandler::colorWarehouse);
  d.field("colorWarehouseButton", &ZRGameHandler::colorWarehouseButton);
  d.field("colorCity", &ZRGameHandler::colorCity);
  d.field("colorCityButton", &ZRGameHandler::colorCityButton);
  d.field("colorSpecial", &ZRGameHandler::colorSpecial);
  d.field("colorSpecialButton", &ZRGameHandler::colorSpecialButton);
  d.field("colorLegacy", &ZRGameHandler::colorLegacy);
  d.field("colorLegacyButton", &ZRGameHandler::colorLegacyButton);
  d.field("currentWorld", &ZRGameHandler::currentWorld);
  d.field("ingameAndPauseGUI", &ZRGameHandler::ingameAndPauseGUI);
  d.field("guiIngame", &ZRGameHandler::guiIngame);
  d.field("ammoHandler", &ZRGameHandler::ammoHandler);
  d.field("tmpGuiIngameObject", &ZRGameHandler::tmpGuiIngameObject);
  d.field("tmpGuiRest", &ZRGameHandler::tmpGuiRest);
  d.field("bossHPBar", &ZRGameHandler::bossHPBar);
  d.field("playerBreathBar", &ZRGameHandler::playerBreathBar);
  d.field("firstMenu", &ZRGameHandler::firstMenu);
  d.field("zoomAmount", &ZRGameHandler::zoomAmount);
  d.field("cloudSaveLoaded", &ZRGameHandler::cloudSaveLoaded);
  d.op("ZoomAmount", &ZRGameHandler::setZoomFromContent);
  d.op("LevelCompleted", &ZRGameHandler::LevelCompleted);
  d.op("loadPlayerStuff", &ZRGameHandler::loadPlayerStuff);
  d.op("closeIngameUI", &ZRGameHandler::closeIngameUI);
  d.op("closeGuiRest", &ZRGameHandler::closeGuiRest);
  d.op("enableBossBar", &ZRGameHandler::enableBossBar);
  d.op("LoginGplay", &ZRGameHandler::LoginGplay);
  d.op("PlayLooseSound", &ZRGameHandler::PlayLooseSound);
  d.op("initChests", &ZRGameHandler::initChests);
  d.op("handleAudio", &ZRGameHandler::handleAudio);
  d.op("updateStatistics", &ZRGameHandler::updateStatistics);
}
