/*
 * Connects game events to the overlay's animator. onEnable subscribes to pickups, objectives and
 * player spawns, and onDisable drops those subscriptions again; the death subscription is separate
 * because it belongs to one particular player and is renewed at each spawn. Event handlers fill in
 * the texts and fire a named trigger, while the commands at the end change the animator, the time
 * scale or the game handler's level type. The game handler may be absent, so it is checked before
 * use.
 */
#include "game/IngameUIHandler.h"

#include "combat/SpawnEffects.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/LevelInfo.h"
#include "game/Objective.h"
#include "game/ZRGameHandler.h"
#include "pickups/PickupBase.h"
#include "player/ZRInput.h"
#include "player/ZRPlayerController.h"
#include "stats/Statistik.h"

QUORK_REGISTER_COMPONENT(IngameUIHandler);

namespace {
// Looked up on each call rather than cached, so the overlay follows whichever game handler is
// current, or gets null.
ZRGameHandler* handler() { return ZRGameHandler::instance; }
bool inArena() { return handler() && handler()->isInArena(); }
// A regular level (not an arena, not the warehouse).
bool inRegularLevel() { return handler() && handler()->isInLevel() && !handler()->isWarehouseLevel(); }
}  // namespace

IngameUIHandler::~IngameUIHandler() {
  // A newer overlay may already have taken the slot in its awake; clearing it unconditionally
  // would lose that one.
  if (instance == this) instance = nullptr;
}

void IngameUIHandler::awake() {
  instance = this;
  // An animator that was already assigned wins; the one on this object is just the fallback.
  if (!ingameAnimator) ingameAnimator = getComponent<engine::Animator>();
}

void IngameUIHandler::onEnable() {
  if (PickupHandler* pickups = PickupHandler::current())
    pickupConnection_ = pickups->onPickupTaken.connect([this](PickupBase* p) { onPickupTaken(p); });
  if (ZRGameHandler* h = handler()) {
    objectiveConnection_ = h->onObjectiveCompleted.connect([this](Objective* o) { onObjectiveCompleted(o); });
    spawnConnection_ = h->onPlayerSpawned.connect([this](ZRPlayerController* p) { onPlayerSpawned(p); });
  }
  // The player may have spawned before this overlay was enabled, in which case no spawn event will
  // come for it. If there is no player yet, this does nothing and onPlayerSpawned tries again.
  tryDeathRegister();
  if (engine::GameObject* a = arenaCanvas.get()) a->setActive(inArena());
  if (engine::GameObject* p = pauseGUIObjectives.get()) p->setActive(inRegularLevel());
  adjustPauseGUIBasedOnObjectiveShow();
}

void IngameUIHandler::onDisable() {
  // The connected lambdas capture this, so the connections must not outlive the enabled overlay.
  pickupConnection_.disconnect();
  objectiveConnection_.disconnect();
  spawnConnection_.disconnect();
  unregisterDeath();
}

void IngameUIHandler::tryDeathRegister() {
  ZRGameHandler* h = handler();
  ZRPlayerController* p = h ? h->player.get() : nullptr;
  if (!p) return;
  // The Death component can sit below the player or above it; the children are searched first,
  // then the parents. Without one, the previous connection is left as it was.
  Death* death = p->gameObject()->getComponentInChildren<Death>(true);
  if (!death) death = p->getComponentInParent<Death>();
  if (!death) return;
  deathConnection_ =
      death->DeathEvent.connect([this](Death* d, const DeathEventArgs& args) { onPlayerDeath(d, args); });
}

void IngameUIHandler::unregisterDeath() { deathConnection_.disconnect(); }

void IngameUIHandler::adjustPauseGUIBasedOnObjectiveShow() {
  // Regular levels keep the panel's authored size. Elsewhere onEnable has hidden the objective
  // block, and its parent panel gets new upper and lower edges.
  if (inRegularLevel()) return;
  engine::GameObject* block = pauseGUIObjectives.get();
  engine::GameObject* panel = block ? block->parent() : nullptr;
  if (auto* rect = panel ? panel->getComponent<engine::RectTransform>() : nullptr) {
    rect->setUpperEdgeY(-53.5f);
    rect->setLowerEdgeY(39.1f);
  }
}

void IngameUIHandler::onPlayerSpawned(ZRPlayerController*) { tryDeathRegister(); }

void IngameUIHandler::onPlayerDeath(Death*, const DeathEventArgs&) {
  // One death gives one reaction; the next spawn registers again.
  unregisterDeath();
  trigger(inArena() ? "TriggerDeathArena" : "TriggerDeath");
  // This flag and the input switch are static, so they outlast this overlay, and nothing in this
  // class turns them back on.
  SpawnParticleOnDestroy::shouldSpawnParticlesOnDeath = false;
  ZRInput::enabled = false;
}

void IngameUIHandler::onPickupTaken(PickupBase* pickup) {
  trigger("TriggerPickup");
  if (!pickup) return;
  if (engine::Text* t = textPickupTitle.get()) t->text = pickup->getDisplayName();
  if (engine::Text* t = textPickupDesc.get()) t->text = pickup->getDescription();
}

void IngameUIHandler::onObjectiveCompleted(Objective* obj) {
  if (inArena() || !obj) return;
  ZRGameHandler* h = handler();
  LevelInfo* level = h ? h->currentLevel.get() : nullptr;
  // The main objective is recognised by identity with the current level's record. Any other
  // objective counts as a side objective, which gets a banner except in legacy levels.
  if (level && level->mainObjective.get() == obj) {
    trigger("TriggerComplete");
    return;
  }
  if (level && level->isLegacy()) return;
  trigger("TriggerSideObjective");
  if (engine::Text* t = textSideObjective.get()) t->text = obj->getDisplayName();
}

void IngameUIHandler::applyArenaGUIComplete() {
  if (ArenaCompletedGUI* screen = arenaGUIScript.get()) screen->applyCompleteInfos();
}

void IngameUIHandler::LockPause() {
  if (engine::Animator* a = ingameAnimator.get()) a->setBool("LockPause", true);
}

void IngameUIHandler::UnlockPause() {
  if (engine::Animator* a = ingameAnimator.get()) a->setBool("LockPause", false);
}

void IngameUIHandler::setLevelComplete() {
  // Changes the level type alone; the scene, statistics and time scale stay as they are, unlike in
  // closeLevel.
  if (ZRGameHandler* h = handler()) h->levelType = ZRGameHandler::LEVELTYPE::MENU;
}

void IngameUIHandler::closeLevel() {
  if (PickupHandler* pickups = PickupHandler::current()) pickups->ClearPickups();
  ZRGameHandler* h = handler();
  if (h) {
    h->levelType = ZRGameHandler::LEVELTYPE::MENU;
    // The level's values are added to the statistics before the scene change is requested.
    if (h->statistikObject) h->statistikObject->AddLevelValues();
  }
  // The time scale is global, so a level closed while paused at 0 would otherwise leave the menu
  // frozen.
  engine::Time::setTimeScale(1);
  engine::Engine::instance().loadScene("Menu");
}

void IngameUIHandler::setTimescale(float scale) { engine::Time::setTimeScale(scale); }

void IngameUIHandler::onApplicationPause(bool paused) {
  // Coming back to a running level opens the pause menu; coming back while paused changes nothing.
  if (paused || engine::Time::timeScale() <= 0) return;
  // Without a game handler, or in the menu, there is no level to pause.
  if (ZRGameHandler* h = handler(); !h || h->isInMenu()) return;
  trigger("TriggerPause");
  if (ZRGameHandler* h = handler())
    if (engine::GameObject* hud = h->tmpGuiIngameObject.get()) hud->setActive(false);
}

void IngameUIHandler::trigger(const std::string& name) {
  if (engine::Animator* a = ingameAnimator.get()) a->setTrigger(name);
}
