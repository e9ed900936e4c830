/*
 * Answers the game's control questions by polling. On-screen buttons write their state into one
 * shared map, and the mobile variant combines that map with the engine's axes whenever it is
 * asked; the PC variant reads devices and axes only. Each answer checks the `enabled` switch
 * first, so switching input off silences a held button without clearing its entry.
 */
#include "player/ZRInput.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

using engine::Input;

ZRInput* ZRInput::getInstance() {
  if (!instance) {
    // Happens once per instance: if no engine is current at this call, later calls find the
    // instance and add no pointer dispatcher.
    instance = std::make_unique<ZRInputMobile>();
    // The pointer dispatcher lives with the in-level display, so the on-screen buttons get touches.
    if (engine::Engine* eng = engine::Engine::current()) {
      engine::GameObject* hud = eng->find("GUIIngame(Clone)");
      engine::GameObject* es = eng->createObject("EventSystem", hud);
      es->addComponent<engine::EventSystem>();
      auto* module = es->addComponent<engine::TouchInputModule>();
      module->forceModuleActive = true;
    }
  }
  return instance.get();
}

void ZRInput::resetInstance() { instance.reset(); }

// Stores the state even while input is off, so a button still marked as pressed counts again as
// soon as input is enabled.
void ZRInput::setButtonState(const std::string& name, bool pressed) { getInstance()->buttonStates[name] = pressed; }

bool ZRInput::getButtonState(const std::string& name) {
  if (!enabled) return false;
  auto& states = getInstance()->buttonStates;
  // find() instead of operator[], so asking about an unknown name adds no entry to the map.
  auto it = states.find(name);
  return it != states.end() && it->second;
}

float ZRInputMobile::getForwardAcceleration() {
  if (isInvalid()) return 0;
  // The sum is not clamped: an axis at 1 with buttonRight held gives 2, while both buttons
  // together cancel out.
  float a = Input::getAxisRaw("Horizontal");
  if (getButtonState("buttonRight")) a += 1;
  if (getButtonState("buttonLeft")) a -= 1;
  return a;
}

// The axis has to read exactly 1; a partial value such as 0.9 is not a press.
bool ZRInputMobile::jump() { return !isInvalid() && (getButtonState("buttonJump") || Input::getAxisRaw("Jump") == 1); }
bool ZRInputMobile::shoot() { return !isInvalid() && (getButtonState("buttonShoot") || Input::getAxisRaw("Fire1") == 1); }
bool ZRInputMobile::item() { return !isInvalid() && (getButtonState("buttonItem") || Input::getAxisRaw("Fire2") == 1); }
bool ZRInputMobile::switchWeapon() { return !isInvalid() && Input::getButtonUp("SwitchWeapon"); }

float ZRInputPC::getForwardAcceleration() { return isInvalid() ? 0 : Input::getAxisRaw("Horizontal"); }
bool ZRInputPC::jump() { return !isInvalid() && (Input::getKey("Space") || Input::getAxisRaw("Jump") == 1); }
bool ZRInputPC::shoot() { return !isInvalid() && (Input::getMouseButton(0) || Input::getAxisRaw("Fire1") == 1); }
bool ZRInputPC::item() { return !isInvalid() && (Input::getKey("G") || Input::getAxisRaw("Fire2") == 1); }
bool ZRInputPC::switchWeapon() { return !isInvalid() && Input::getButtonUp("SwitchWeapon"); }
