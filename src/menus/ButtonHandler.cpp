/*
 * Carries out what menu and overlay buttons ask for: choosing, starting, restarting and leaving
 * levels or arenas, flipping options, handling the back key and placing the input focus. The
 * commands share their state through the game handler, which holds the chosen level or arena, the
 * type of the run, the player and the main audio source. Starting a run reads the record chosen
 * earlier, and leaving it clears that record and returns to the "Menu" scene. Commands that load a
 * scene out of a running game set the time scale back to 1, since a pause may have stopped the
 * clock. The back-key and focus components work on their own, from their enable and update calls.
 */
#include "menus/ButtonHandler.h"

#include "arena/ArenaInfo.h"
#include "arena/ArenaInfoHandler.h"
#include "combat/Death.h"
#include "combat/SpawnEffects.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "game/IngameUIHandler.h"
#include "game/LevelHandler.h"
#include "game/LevelInfo.h"
#include "game/LevelInfoHandler.h"
#include "items/LoadoutInfos.h"
#include "persistence/ZRSaveData.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "pickups/PickupBase.h"
#include "player/ZRPlayerController.h"
#include "services/ZRPluginManager.h"
#include "stats/Statistik.h"

QUORK_REGISTER_COMPONENT(ButtonHandler);
QUORK_REGISTER_COMPONENT(ButtonsOptions);
QUORK_REGISTER_COMPONENT(BackButtonExitGameHandler);
QUORK_REGISTER_COMPONENT(BackButtonListener);
QUORK_REGISTER_COMPONENT(ButtonBack);
QUORK_REGISTER_COMPONENT(FocusButtonScript);

namespace {

ZRGameHandler* handler() { return ZRGameHandler::instance; }

void setText(engine::GameObject* o, const std::string& s) {
  if (engine::Text* t = o ? o->getComponentInChildren<engine::Text>(true) : nullptr) t->text = s;
}

const char* onOff(bool on) { return on ? "On" : "Off"; }

void clearPickups() {
  if (PickupHandler* pickups = PickupHandler::current()) pickups->ClearPickups();
}

void addLevelStatistics() {
  if (ZRGameHandler* h = handler(); h && h->statistikObject) h->statistikObject->AddLevelValues();
}

}  // namespace

void ButtonHandler::awake() {
  thisButton = getComponent<engine::Button>();
  // A clip set on the component wins; the default click is loaded only when there is none.
  if (!clip) clip = engine::AudioClip::load(DEFAULT_CLICK);
  if (engine::Button* b = thisButton.get()) b->addClickListener([this] { PlaySound(); });
}

// ---- level selection and start ----

void ButtonHandler::setCurrentWorldColor(int id) {
  if (ZRGameHandler* h = handler()) h->currentWorld = id;
}

void ButtonHandler::setLevelHighlighted() {
  // The stored loadout comes back before the panel is filled. The node's name is noted only when
  // this object carries a level record, so a button without one leaves the earlier choice alone.
  LoadLoadout();
  LevelInfo* info = getComponent<LevelInfo>();
  if (ZRGameHandler* h = handler(); h && info) h->mapNodeChosen = gameObject()->name();
  LevelHandler* map = LevelHandler::instance;
  LevelInfoHandler* panel = map ? map->levelInfoHandler.get() : nullptr;
  if (panel && info) panel->updateLevelInfos(info);
}

void ButtonHandler::unhighlightLevel() {
  if (ZRGameHandler* h = handler())
    if (auto* l = h->gameObject()->getComponent<LevelInfo>()) engine::Engine::instance().destroy(l);
}

void ButtonHandler::setArenaHightlighted(int worldID) {
  LoadLoadout();
  if (ZRGameHandler* h = handler()) h->currentWorld = worldID;
  ArenaInfo* info = getComponent<ArenaInfo>();
  if (ZRGameHandler* h = handler(); h && info) h->mapNodeChosen = gameObject()->name();
  LevelHandler* map = LevelHandler::instance;
  // The map keeps this reference as a plain component, so the arena panel is looked up on the same
  // object.
  engine::Component* ref = map ? map->arenaInfoHandler.get() : nullptr;
  ArenaInfoHandler* panel = ref ? ref->getComponent<ArenaInfoHandler>() : nullptr;
  if (panel && info) panel->updateArenaInfos(info);
}

void ButtonHandler::unhighlightArena() {
  // Removes every arena record on the handler's object. The removal has to be immediate: with one
  // put off to the end of the frame, getComponent would keep finding the same record and the loop
  // would not end.
  if (ZRGameHandler* h = handler())
    while (auto* a = h->gameObject()->getComponent<ArenaInfo>()) engine::Engine::instance().destroyImmediate(a);
}

void ButtonHandler::startArena() {
  ZRGameHandler* h = handler();
  ArenaInfo* arena = h ? h->currentArena.get() : nullptr;
  if (!arena) {
    engine::logError("no arena selected: nothing to start");
    return;
  }
  engine::Engine& e = engine::Engine::instance();
  // A negative index means that the engine knows no scene of this name. Leaving here keeps the
  // current scene and the level type as they were.
  if (e.sceneIndex(arena->arenaName) < 0) {
    engine::logError("the arena '" + arena->arenaName + "' has no scene: it cannot be started");
    return;
  }
  e.loadScene(arena->arenaName);
  h->levelType = ZRGameHandler::LEVELTYPE::ARENA;
}

void ButtonHandler::startLevel() {
  ZRGameHandler* h = handler();
  LevelInfo* level = h ? h->currentLevel.get() : nullptr;
  if (!level) {
    engine::logError("no level selected: nothing to start");
    return;
  }
  engine::Engine& e = engine::Engine::instance();
  if (e.sceneIndex(level->levelName) < 0) {
    engine::logError("the level '" + level->levelName + "' has no scene: it cannot be started");
    return;
  }
  // The record must outlive the scene change, because restartLevel and closeLevel read it through
  // currentLevel. It is moved to the root first, so that it no longer belongs to a parent that
  // goes away with the old scene. closeLevel destroys it in the end.
  level->gameObject()->setParent(nullptr, true);
  e.dontDestroyOnLoad(level->gameObject());
  e.loadScene(level->levelName);
  h->levelType = ZRGameHandler::LEVELTYPE::LEVEL;
}

void ButtonHandler::startLevelFromLoadout(engine::GameObject* playLevelText) {
  ZRGameHandler* h = handler();
  LevelInfo* level = h ? h->currentLevel.get() : nullptr;
  // Works only while the play text is visible, so the same button does nothing when the loadout is
  // opened without a level to play.
  if (!playLevelText || !playLevelText->activeInHierarchy() || !level) return;
  engine::Engine::instance().loadScene(level->levelName);
  h->levelType = ZRGameHandler::LEVELTYPE::LEVEL;
}

void ButtonHandler::LoadLoadout() {
  if (LoadoutInfos::instance) LoadoutInfos::instance->LoadLoadout();
}

void ButtonHandler::SaveLoadout() {
  if (LoadoutInfos::instance) LoadoutInfos::instance->SaveLoadout();
}

void ButtonHandler::setTutorialCompleted() {
  if (ZRSaveData::instance) ZRSaveData::instance->saveValue(SaveKeys::KEY_FIRST_TIME_OPEN, true);
}

void ButtonHandler::quitGame() {
  if (ZRSaveData::instance) ZRSaveData::instance->writeDataToDisk();
  engine::Engine::instance().requestQuit();
}

// ---- level flow ----

void ButtonHandler::restartLevel() {
  // Loading a scene destroys the objects of the old one. Death particles are switched off and the
  // SpawnOnDestroy components removed at once, before the load, so that this clean-up does not set
  // off their effects.
  SpawnParticleOnDestroy::shouldSpawnParticlesOnDeath = false;
  engine::Engine& e = engine::Engine::instance();
  for (engine::GameObject* o : e.allObjects(true))
    for (SpawnOnDestroy* s : o->getComponents<SpawnOnDestroy>()) e.destroyImmediate(s);
  clearPickups();
  addLevelStatistics();
  ZRGameHandler* h = handler();
  // An arena starts again as an arena: its wave display and its end screen depend on the type the new
  // scene is loaded with.
  ArenaInfo* arena = h && h->isInArena() ? h->currentArena.get() : nullptr;
  // An arena without a name or a scene falls through to the level path below.
  if (arena && !arena->arenaName.empty() && e.sceneIndex(arena->arenaName) >= 0) {
    engine::Time::setTimeScale(1);
    e.loadScene(arena->arenaName);
    h->levelType = ZRGameHandler::LEVELTYPE::ARENA;
    return;
  }
  LevelInfo* level = h ? h->currentLevel.get() : nullptr;
  // The scene is the chosen level's, else the active one, which covers a scene entered without a
  // level record. With neither, the name stays empty and nothing is loaded.
  std::string scene = level && !level->levelName.empty() ? level->levelName
                      : e.activeScene()                   ? e.activeScene()->name
                                                          : std::string();
  if (h) h->levelType = ZRGameHandler::LEVELTYPE::LEVEL;
  // A level loaded while paused would stand still.
  engine::Time::setTimeScale(1);
  if (!scene.empty()) e.loadScene(scene);
}

void ButtonHandler::closeLevel() {
  // An arena run has its own way out, in which a living player dies first; nothing below may run
  // for it.
  if (ZRGameHandler* h = handler(); h && h->isInArena()) {
    closeArena();
    return;
  }
  clearPickups();
  ZRGameHandler* h = handler();
  if (h) h->levelType = ZRGameHandler::LEVELTYPE::MENU;
  addLevelStatistics();
  // startLevel marked this object to survive scene loads, so it would stay on in the menu if it
  // were not destroyed here.
  if (LevelInfo* level = h ? h->currentLevel.get() : nullptr) engine::Engine::instance().destroy(level->gameObject());
  engine::Time::setTimeScale(1);
  engine::Engine::instance().loadScene("Menu");
}

void ButtonHandler::closeArena() {
  ZRGameHandler* h = handler();
  ZRPlayerController* player = h ? h->player.get() : nullptr;
  // The hitpoints may sit on the player's object, above it or below it, so the parents are
  // searched first and the children after them. The same order is used for Death.
  Hitpoints* hp = player ? player->getComponentInParent<Hitpoints>() : nullptr;
  if (!hp && player) hp = player->gameObject()->getComponentInChildren<Hitpoints>(true);
  // With a living player this call only ends the run and returns before the menu is loaded. A
  // later call, with hitpoints at 0 or no player, takes the path below to the menu.
  if (hp && hp->hitpoints > 0) {
    enableIngameGui();
    triggerAnimation("TriggerContinue");
    // The pause menu stopped the clock; the arena-complete screen comes after the death's moment.
    engine::Time::setTimeScale(1);
    Death* death = player->getComponentInParent<Death>();
    if (!death) death = player->gameObject()->getComponentInChildren<Death>(true);
    // Without a Death component the player takes damage equal to all that is left: 35 hitpoints
    // get 35 damage.
    if (death) death->Kill();
    else hp->ApplyDamage(hp->hitpoints, player->gameObject());
    return;
  }
  if (h) {
    // The arena records are dropped before the menu loads, so that the next selection does not
    // start with an old one.
    unhighlightArena();
    clearPickups();
    h->levelType = ZRGameHandler::LEVELTYPE::MENU;
  }
  addLevelStatistics();
  engine::Time::setTimeScale(1);
  engine::Engine::instance().loadScene("Menu");
}

void ButtonHandler::reloadMenu() {
  engine::Time::setTimeScale(1);
  engine::Engine::instance().loadScene("Menu");
}

// ---- options ----

void ButtonHandler::toggleSound(engine::GameObject* text) {
  // The stored sound option is true when the sound is off. A stored false therefore becomes true
  // here, the text reads "Sound: Off" and the volume goes to 0. The music option below is stored
  // the same way round.
  bool muted = !SaveKeys::getOptionsSound();
  SaveKeys::setOptionsSound(muted);
  setText(text, std::string("Sound: ") + onOff(!muted));
  engine::AudioListener::setVolume(muted ? 0.0f : 1.0f);
}

void ButtonHandler::toggleMusic(engine::GameObject* text) {
  bool off = !SaveKeys::getOptionsMusic();
  SaveKeys::setOptionsMusic(off);
  if (ZRGameHandler* h = handler())
    if (engine::AudioSource* music = h->mainSource.get()) {
      if (off) music->stop();
      else music->play();
    }
  setText(text, std::string("Music: ") + onOff(!off));
}

void ButtonHandler::togglePowersaveMode(engine::GameObject* text) {
  // Unlike sound and music, this option is stored as true when the mode is on, so the text takes
  // it without a negation.
  bool on = !SaveKeys::getOptionsPowersave();
  SaveKeys::setOptionsPowersave(on);
  setText(text, std::string("Powersave mode: ") + onOff(on));
}

// ---- the level overlay ----

void ButtonHandler::lockPauseButton() {
  if (IngameUIHandler* ui = IngameUIHandler::instance) ui->LockPause();
}

void ButtonHandler::unlockPauseButton() {
  if (IngameUIHandler* ui = IngameUIHandler::instance) ui->UnlockPause();
}

void ButtonHandler::enableIngameGui() {
  if (ZRGameHandler* h = handler())
    if (engine::GameObject* gui = h->tmpGuiIngameObject.get()) gui->setActive(true);
}

void ButtonHandler::disableIngameGui() {
  if (ZRGameHandler* h = handler())
    if (engine::GameObject* gui = h->tmpGuiIngameObject.get()) gui->setActive(false);
}

void ButtonHandler::enableObject(engine::GameObject* o) {
  if (o) o->setActive(true);
}

void ButtonHandler::disableObject(engine::GameObject* o) {
  if (o) o->setActive(false);
}

void ButtonHandler::changeTimescale(float value) { engine::Time::setTimeScale(value); }

void ButtonHandler::triggerAnimation(const std::string& anim) {
  // An assigned animatorObject is the only place searched. Without one, this object's animator is
  // tried and then the overlay's; if none is found, the trigger is dropped.
  engine::GameObject* o = animatorObject ? animatorObject.get() : gameObject();
  engine::Animator* a = o ? o->getComponent<engine::Animator>() : nullptr;
  // A button of the heads-up display drives the level overlay's state machine.
  if (!a && !animatorObject)
    if (IngameUIHandler* ui = IngameUIHandler::instance) a = ui->ingameAnimator.get();
  if (a) a->setTrigger(anim);
}

void ButtonHandler::PlaySound() {
  ZRGameHandler* h = handler();
  // The click plays as a one-shot on the source that also carries the music, so it does not
  // replace the music's clip.
  if (engine::AudioSource* s = h ? h->mainSource.get() : nullptr; s && clip) s->playOneShot(clip);
}

// ---- options texts ----

void ButtonsOptions::onEnable() { startSequence(refreshLoop()); }

void ButtonsOptions::refresh() {
  // A stored true means "Off" for sound and music but "On" for powersave. These texts must agree
  // with the ones the toggle commands write.
  if (engine::Text* t = textSound.get()) t->text = SaveKeys::getOptionsSound() ? "Sound: Off" : "Sound: On";
  if (engine::Text* t = textMusic.get()) t->text = SaveKeys::getOptionsMusic() ? "Music: Off" : "Music: On";
  if (engine::Text* t = textPowersave.get())
    t->text = SaveKeys::getOptionsPowersave() ? "Powersave mode: On" : "Powersave mode: Off";
  if (engine::Text* t = textGooglePlay.get()) {
    bool signedIn = PluginSocial::signedIn();
    t->text = signedIn ? "Log out of Google Play" : "Log in to Google Play";
  }
}

// Runs without end; onDisable stops it together with the component's other sequences. The first
// refresh comes before the first wait, so the texts are right as soon as the window opens.
engine::Sequence ButtonsOptions::refreshLoop() {
  // The window is open while the game is paused: real time.
  for (;;) {
    refresh();
    co_await engine::waitRealtime(0.7f);
  }
}

// ---- back key ----

void BackButtonListener::awake() {
  if (!buttonScript) buttonScript = getComponent<engine::Button>();
}

// A key already held when the button appears belongs to an earlier press, so the listener starts
// unarmed.
void BackButtonListener::onEnable() { armed_ = !engine::Input::getButton(BACK_INPUT); }

void BackButtonListener::update() {
  if (!armed_) {
    // In the frame of the release getButton is already false while getButtonUp is true. Testing
    // both keeps the listener unarmed for that frame, so the old press cannot click; it is armed
    // in the next one.
    armed_ = !engine::Input::getButton(BACK_INPUT) && !engine::Input::getButtonUp(BACK_INPUT);
    return;
  }
  if (!(engine::Input::getButtonUp(BACK_INPUT) || engine::Input::getBackKeyUp())) return;
  engine::Button* b = buttonScript.get();
  if (!b || !b->isActiveAndEnabled() || !b->isInteractable()) return;
  // A window covered by another one leaves the back key to that one.
  if (!engine::EventSystem::reachable(b->gameObject())) return;
  b->invokeClick();
}

void BackButtonExitGameHandler::onEnable() {
  if (!animator) animator = getComponent<engine::Animator>();
  // Shown by the release of the key that left another window, the menu waits for the next press.
  armed_ = !engine::Input::getButton(BackButtonListener::BACK_INPUT) &&
           !engine::Input::getButtonUp(BackButtonListener::BACK_INPUT) && !engine::Input::getBackKeyUp();
}

void BackButtonExitGameHandler::update() {
  if (!armed_) {
    armed_ = !engine::Input::getButton(BackButtonListener::BACK_INPUT) &&
             !engine::Input::getButtonUp(BackButtonListener::BACK_INPUT);
    return;
  }
  if (!(engine::Input::getButtonUp(BackButtonListener::BACK_INPUT) || engine::Input::getBackKeyUp())) return;
  engine::Animator* a = animator.get();
  // A menu in the middle of an animation ignores the key, and that release is lost rather than
  // kept for later. Without an animator this test is skipped.
  if (a && a->currentStateName() != "Idle") return;
  if (engine::GameObject* w = blockedBy.get(); w && w->activeInHierarchy()) return;
  // Saving comes before the quit request, so that progress is on disk when the program ends.
  if (ZRSaveData::instance) ZRSaveData::instance->writeDataToDisk();
  engine::Engine::instance().requestQuit();
}

void ButtonBack::update() {
  // Reacts to the press, not the release, and needs no arming.
  if (engine::Input::getButtonDown("Cancel")) engine::invokeBindings(method);
}

// ---- focus ----

void FocusButtonScript::onEnable() {
  // A time of 0 or less sets the focus at once, inside the enable call, without waiting a frame.
  if (time <= 0) Focus();
  else startSequence(focusLater());
}

engine::Sequence FocusButtonScript::focusLater() {
  co_await engine::waitRealtime(time);
  Focus();
}

namespace {
bool takesFocus(engine::GameObject* o) {
  // One usable control on the object is enough. It must accept input, take part in key navigation
  // and be active and enabled.
  for (auto* s : o->getComponents<engine::Selectable>())
    if (s->interactable && s->navigable && s->isActiveAndEnabled()) return true;
  return false;
}
// The first control under `root`, in scene order, that keys can focus.
engine::GameObject* firstTakingFocus(engine::GameObject* root) {
  // An inactive object ends the search for its whole branch. Otherwise the object itself comes
  // before its children, and each child's branch is finished before the next child is tried.
  if (!root->activeInHierarchy()) return nullptr;
  if (takesFocus(root)) return root;
  for (auto& c : root->children())
    if (engine::GameObject* o = firstTakingFocus(c.get())) return o;
  return nullptr;
}
}  // namespace

// A disabled button (no chest to open) shows no focus frame: the focus goes to the first control of its
// window that takes it instead. The window's buttons settle their states as they are enabled, so the
// choice is looked at again a frame later.
void FocusButtonScript::Focus() {
  engine::EventSystem* es = engine::EventSystem::ensure();
  if (!es) return;
  engine::GameObject* target = focusTarget();
  es->setSelectedGameObject(target);
  // A second look is needed only when the focus went to another control.
  if (target != gameObject()) startSequence(focusAgain(target));
}

engine::GameObject* FocusButtonScript::focusTarget() {
  engine::GameObject* target = gameObject();
  // The search starts at the parent, so it covers the siblings and what lies under them. If
  // nothing there takes the focus, this object is returned all the same, and the result is never
  // null.
  if (!takesFocus(target) && target->parent())
    if (engine::GameObject* other = firstTakingFocus(target->parent())) target = other;
  return target;
}

engine::Sequence FocusButtonScript::focusAgain(engine::GameObject* chosen) {
  co_await engine::nextFrame();
  engine::EventSystem* es = engine::EventSystem::current();
  // The focus moves only if it still rests on the earlier choice, so a move by the player during
  // that frame is kept. The comparison comes first, so chosen is used only once it is known to be
  // the current selection.
  if (es && es->currentSelectedGameObject() == chosen && !takesFocus(chosen))
    es->setSelectedGameObject(focusTarget());
}
