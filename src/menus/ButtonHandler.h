#pragma once
// Menu commands: small operations that the buttons of the menus and of the level overlay call, the
// options window's texts, the back key on a button, and the focus a window gives its first button.
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiBinding.h"

class ButtonHandler : public engine::Component {
  QUORK_COMPONENT(ButtonHandler)
 public:
  static constexpr const char* DEFAULT_CLICK = "Sounds/Menu/click";
  std::shared_ptr<engine::AudioClip> clip;
  engine::Ref<engine::Button> thisButton;
  // Whose animator triggerAnimation fires; empty: this object's, else the level overlay's.
  engine::Ref<engine::GameObject> animatorObject;
  int saveTap = 0;

  template <class D>
  static void describe(D& d) {
    d.field("clip", &ButtonHandler::clip);
    d.field("animatorObject", &ButtonHandler::animatorObject);
    d.field("saveTap", &ButtonHandler::saveTap);
    d.op("setCurrentWorldColor", &ButtonHandler::setCurrentWorldColor);
    d.op("setLevelHighlighted", &ButtonHandler::setLevelHighlighted);
    d.op("unhighlightLevel", &ButtonHandler::unhighlightLevel);
    d.op("setArenaHightlighted", &ButtonHandler::setArenaHightlighted);
    d.op("unhighlightArena", &ButtonHandler::unhighlightArena);
    d.op("startLevel", &ButtonHandler::startLevel);
    d.op("startArena", &ButtonHandler::startArena);
    d.op("startLevelFromLoadout", &ButtonHandler::startLevelFromLoadout);
    d.op("LoadLoadout", &ButtonHandler::LoadLoadout);
    d.op("SaveLoadout", &ButtonHandler::SaveLoadout);
    d.op("setTutorialCompleted", &ButtonHandler::setTutorialCompleted);
    d.op("quitGame", &ButtonHandler::quitGame);
    for (const char* none : {"ArenaShopEntered", "ButtonEnterWarehouseShopClicked", "DesertArenaWindowEntered",
                             "QuorkArenaWindowEntered", "ButtonHardModeClicked", "OnWarehouseQuit", "QuitLevel"})
      d.op(none, &ButtonHandler::doNothing);
    d.op("restartLevel", &ButtonHandler::restartLevel);
    d.op("closeLevel", &ButtonHandler::closeLevel);
    d.op("closeArena", &ButtonHandler::closeArena);
    d.op("reloadMenu", &ButtonHandler::reloadMenu);
    d.op("toggleSound", &ButtonHandler::toggleSound);
    d.op("toggleMusic", &ButtonHandler::toggleMusic);
    d.op("togglePowersaveMode", &ButtonHandler::togglePowersaveMode);
    d.op("lockPauseButton", &ButtonHandler::lockPauseButton);
    d.op("unlockPauseButton", &ButtonHandler::unlockPauseButton);
    d.op("enableIngameGui", &ButtonHandler::enableIngameGui);
    d.op("disableIngameGui", &ButtonHandler::disableIngameGui);
    d.op("enableObject", &ButtonHandler::enableObject);
    d.op("disableObject", &ButtonHandler::disableObject);
    d.op("changeTimescale", &ButtonHandler::changeTimescale);
    d.op("triggerAnimation", &ButtonHandler::triggerAnimation);
    d.op("PlaySound", &ButtonHandler::PlaySound);
  }

  void awake() override;
  void onEnable() override { saveTap = 0; }

  // Level selection and start
  void setCurrentWorldColor(int id);
  // The saved loadout back, and the level panel for the record on this object.
  void setLevelHighlighted();
  void unhighlightLevel();
  // The saved loadout back, the world, and the arena panel for the record on this object.
  void setArenaHightlighted(int worldID);
  void unhighlightArena();
  // The current arena's scene, loaded as an arena.
  void startArena();
  // The current level's record goes along into its scene, which is loaded as a level.
  void startLevel();
  void startLevelFromLoadout(engine::GameObject* playLevelText);
  void LoadLoadout();
  void SaveLoadout();
  void setTutorialCompleted();
  // The title screen's quit: the save file is written first.
  void quitGame();
  void doNothing() {}
  // Level flow
  void restartLevel();
  void closeLevel();
  // A living player dies first, so that the run ends on the arena-complete screen; after the death it
  // goes back to the menu.
  void closeArena();
  void reloadMenu();
  // Options: each flips its stored option and writes the new state into the text.
  void toggleSound(engine::GameObject* text);
  void toggleMusic(engine::GameObject* text);
  void togglePowersaveMode(engine::GameObject* text);
  // The level overlay
  void lockPauseButton();
  void unlockPauseButton();
  void enableIngameGui();
  void disableIngameGui();
  void enableObject(engine::GameObject* o);
  void disableObject(engine::GameObject* o);
  void changeTimescale(float value);
  void triggerAnimation(const std::string& anim);
  void PlaySound();
};

// Writes the save file and quits when the back key is let go while the main menu is idle (its animator,
// when it has one, in the state "Idle"). Like the back-key listener, a release of a press that began
// before the menu was shown does not count, and a window open over the menu (`blockedBy`) takes the key.
class BackButtonExitGameHandler : public engine::Component {
  QUORK_COMPONENT(BackButtonExitGameHandler)
 public:
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::GameObject> blockedBy;
  template <class D>
  static void describe(D& d) {
    d.field("animator", &BackButtonExitGameHandler::animator);
    d.field("blockedBy", &BackButtonExitGameHandler::blockedBy);
  }
  void onEnable() override;
  void update() override;

 private:
  bool armed_ = false;
};

// The options window's texts, refreshed every 0.7 seconds of real time while it is open.
class ButtonsOptions : public engine::Component {
  QUORK_COMPONENT(ButtonsOptions)
 public:
  engine::Ref<engine::Text> textSound;
  engine::Ref<engine::Text> textMusic;
  engine::Ref<engine::Text> textPowersave;
  engine::Ref<engine::Text> textGooglePlay;

  template <class D>
  static void describe(D& d) {
    d.field("textSound", &ButtonsOptions::textSound);
    d.field("textMusic", &ButtonsOptions::textMusic);
    d.field("textPowersave", &ButtonsOptions::textPowersave);
    d.field("textGooglePlay", &ButtonsOptions::textGooglePlay);
  }
  void onEnable() override;
  void onDisable() override { stopAllSequences(); }
  void refresh();

 private:
  engine::Sequence refreshLoop();
};

// Presses its button when the back key (Escape, the phone's back key, a pad's B) is let go, while the
// button and its transparency group are interactable. A release of a press that began before the button
// was shown does not count: the key that opened a window does not close it again.
class BackButtonListener : public engine::Component {
  QUORK_COMPONENT(BackButtonListener)
 public:
  static constexpr const char* BACK_INPUT = "Cancel";
  engine::Ref<engine::Button> buttonScript;

  template <class D>
  static void describe(D& d) {
    d.field("buttonScript", &BackButtonListener::buttonScript);
  }
  void awake() override;
  void onEnable() override;
  void update() override;

 private:
  bool armed_ = false;
};

// Runs its bindings on a press of the "Cancel" input.
class ButtonBack : public engine::Component {
  QUORK_COMPONENT(ButtonBack)
 public:
  std::vector<engine::UiBinding> method;
  template <class D>
  static void describe(D& d) {
    d.field("method", &ButtonBack::method);
  }
  void update() override;
};

// Gives its object the input focus `time` seconds (real time) after it is shown.
class FocusButtonScript : public engine::Component {
  QUORK_COMPONENT(FocusButtonScript)
 public:
  float time = 0;
  template <class D>
  static void describe(D& d) {
    d.field("time", &FocusButtonScript::time);
    d.op("Focus", &FocusButtonScript::Focus);
  }
  void onEnable() override;
  void onDisable() override { stopAllSequences(); }
  void Focus();

 private:
  engine::Sequence focusLater();
  engine::Sequence focusAgain(engine::GameObject* chosen);
  // This button when keys can focus it, else the first control beside it that they can.
  engine::GameObject* focusTarget();
};
