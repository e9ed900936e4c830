#pragma once
// The in-level overlay group's handler: it turns the game's events (the player's spawn and death,
// objectives completed, pickups taken) into triggers of the overlay's animation state machine, which
// shows the pause menu, the banners and the level-end screens, and it carries the commands those
// animations and the overlay's buttons call.
#include <string>

#include "arena/ArenaCompletedGUI.h"
#include "combat/Death.h"
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/ui/Graphic.h"

class Objective;
class PickupBase;
class ZRPlayerController;

class IngameUIHandler : public engine::Component {
  QUORK_COMPONENT(IngameUIHandler)
 public:
  static inline IngameUIHandler* instance = nullptr;  // the live overlay of the running level

  engine::Ref<engine::Animator> ingameAnimator;
  engine::Ref<engine::Text> textPickupTitle;
  engine::Ref<engine::Text> textPickupDesc;
  engine::Ref<engine::Text> textSideObjective;
  engine::Ref<ArenaCompletedGUI> arenaGUIScript;   // the arena-complete screen's filler
  engine::Ref<engine::GameObject> arenaCanvas;      // the arena display
  engine::Ref<engine::GameObject> pauseGUIObjectives;  // the objective block of the pause menu

  template <class D>
  static void describe(D& d) {
    d.field("ingameAnimator", &IngameUIHandler::ingameAnimator);
    d.field("textPickupTitle", &IngameUIHandler::textPickupTitle);
    d.field("textPickupDesc", &IngameUIHandler::textPickupDesc);
    d.field("textSideObjective", &IngameUIHandler::textSideObjective);
    d.field("arenaGUIScript", &IngameUIHandler::arenaGUIScript);
    d.field("arenaCanvas", &IngameUIHandler::arenaCanvas);
    d.field("pauseGUIObjectives", &IngameUIHandler::pauseGUIObjectives);
    d.op("applyArenaGUIComplete", &IngameUIHandler::applyArenaGUIComplete);
    d.op("LockPause", &IngameUIHandler::LockPause);
    d.op("UnlockPause", &IngameUIHandler::UnlockPause);
    d.op("closeLevel", &IngameUIHandler::closeLevel);
    d.op("setLevelComplete", &IngameUIHandler::setLevelComplete);
    d.op("setTimescale", &IngameUIHandler::setTimescale);
  }

  ~IngameUIHandler() override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onApplicationPause(bool paused) override;

  // Event handlers
  void onPlayerSpawned(ZRPlayerController* player);
  void onPlayerDeath(Death* source, const DeathEventArgs& args);
  // A power-up was taken: its display name and description go on the banner.
  void onPickupTaken(PickupBase* pickup);
  void onObjectiveCompleted(Objective* obj);

  void tryDeathRegister();
  void unregisterDeath();
  void adjustPauseGUIBasedOnObjectiveShow();

  // Commands of the overlay's animations and buttons
  void applyArenaGUIComplete();
  void LockPause();
  void UnlockPause();
  void closeLevel();
  void setLevelComplete();
  void setTimescale(float scale);

  // Fires a trigger of the overlay's state machine (nothing without one).
  void trigger(const std::string& name);

 private:
  engine::ScopedConnection objectiveConnection_;
  engine::ScopedConnection pickupConnection_;
  engine::ScopedConnection spawnConnection_;
  engine::ScopedConnection deathConnection_;
};
