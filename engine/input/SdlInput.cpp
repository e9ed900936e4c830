/*
 * Turns SDL keyboard, mouse, touch and game controller events into calls on Input.
 * handleSdlEvent() sorts an event by its type, has the helpers map SDL's codes to the engine's
 * names and ids, and passes the change on; keys and pad controls without a name are dropped. Two
 * function-local maps carry state from event to event: the open controllers by joystick instance
 * id, and the touch ids by SDL finger. Pads found by initSdlInput() and pads announced later both
 * go through openPad().
 */
#include "engine/input/SdlInput.h"

#include <map>
#include <vector>
#include <string>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

namespace {
// Keyed by instance id, which stays with a pad while it is attached, unlike its device index. Each
// entry holds one open that closePad() has to match with a close.
std::map<SDL_JoystickID, SDL_GameController*>& controllers() {
  static std::map<SDL_JoystickID, SDL_GameController*> c;
  return c;
}

void openPad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // SDL may also announce a pad that initSdlInput() has already opened. It counts the opens of a
  // controller, so this close gives back only the extra one and the stored handle stays valid.
  if (controllers().count(id)) {
    SDL_GameControllerClose(c);
    return;
  }
  controllers()[id] = c;
  Input::setPadConnected(int(id), true);
  log(std::string("game pad connected: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
}

void closePad(SDL_JoystickID id) {
  auto it = controllers().find(id);
  // An id without an entry is ignored, so Input hears of a disconnect only for a pad it was told
  // about.
  if (it == controllers().end()) return;
  SDL_GameControllerClose(it->second);
  controllers().erase(it);
  Input::setPadConnected(int(id), false);  // whatever it held is released
  log("game pad disconnected");
}

const char* padButtonName(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "A";
    case SDL_CONTROLLER_BUTTON_B: return "B";
    case SDL_CONTROLLER_BUTTON_X: return "X";
    case SDL_CONTROLLER_BUTTON_Y: return "Y";
    case SDL_CONTROLLER_BUTTON_BACK: return "Back";
    case SDL_CONTROLLER_BUTTON_START: return "Start";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "LeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "RightShoulder";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "LeftStick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "RightStick";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "DpadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DpadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "DpadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "DpadRight";
    default: return nullptr;
  }
}

// Null for an axis the engine has no name for, which the caller skips. The triggers are passed on
// as axes too.
const char* padAxisName(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return "LeftX";
    case SDL_CONTROLLER_AXIS_LEFTY: return "LeftY";
    case SDL_CONTROLLER_AXIS_RIGHTX: return "RightX";
    case SDL_CONTROLLER_AXIS_RIGHTY: return "RightY";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "LeftTrigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "RightTrigger";
    default: return nullptr;
  }
}

// SDL gives finger positions as fractions of the window, Input wants pixels: x 0.5 in a window
// 1280 wide becomes 640. If the window isn't found, the size stays 0 and the result is the
// top-left corner.
glm::vec2 touchPosition(const SDL_TouchFingerEvent& f) {
  int w = 0, h = 0;
  if (SDL_Window* win = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(win, &w, &h);
  return {f.x * float(w), f.y * float(h)};
}

// Touches get small ids from 100 up while their finger is down.
std::map<SDL_FingerID, int>& touchIds() {
  static std::map<SDL_FingerID, int> ids;
  return ids;
}
// Gives a known finger its id again and a new one the lowest free id: with 100 and 102 in use, the
// next finger gets 101.
int touchId(SDL_FingerID finger) {
  auto& ids = touchIds();
  auto it = ids.find(finger);
  if (it != ids.end()) return it->second;
  int id = 100;
  auto taken = [&](int candidate) {
    for (auto& [f, used] : ids)
      if (used == candidate) return true;
    return false;
  };
  while (taken(id)) ++id;
  ids[finger] = id;
  return id;
}
void releaseTouchId(SDL_FingerID finger) { touchIds().erase(finger); }
}  // namespace

const char* keyNameFromSdl(int keycode) {
  switch (keycode) {
    case SDLK_ESCAPE: return "Escape";
    case SDLK_AC_BACK: return "Escape";  // the phone back key
    case SDLK_SPACE: return "Space";
    case SDLK_RETURN: return "Return";
    case SDLK_TAB: return "Tab";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LCTRL: return "LeftCtrl";
    case SDLK_RCTRL: return "RightCtrl";
    case SDLK_LSHIFT: return "LeftShift";
    case SDLK_RSHIFT: return "RightShift";
    case SDLK_LALT: return "LeftAlt";
    case SDLK_RALT: return "RightAlt";
    default: break;
  }
  // Owns the text behind the returned pointers. Map nodes stay in place when others are added, so
  // a pointer handed out earlier remains valid.
  static std::map<int, std::string> names;
  auto it = names.find(keycode);
  if (it != names.end()) return it->second.c_str();
  std::string n;
  // SDLK_a + 3 gives "D". Keys outside these ranges take SDL's own name without its spaces, so
  // "Page Up" becomes "PageUp"; a key SDL can't name is stored as an empty string, which
  // handleSdlEvent() skips.
  if (keycode >= SDLK_a && keycode <= SDLK_z) n = std::string(1, char('A' + (keycode - SDLK_a)));
  else if (keycode >= SDLK_0 && keycode <= SDLK_9) n = std::string(1, char('0' + (keycode - SDLK_0)));
  else if (keycode >= SDLK_F1 && keycode <= SDLK_F12) n = "F" + std::to_string(1 + (keycode - SDLK_F1));
  else
    for (const char* p = SDL_GetKeyName(SDL_Keycode(keycode)); p && *p; ++p)
      if (*p != ' ') n += *p;
  return names.emplace(keycode, n).first->second.c_str();
}

void initSdlInput() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log(std::string("no game pad support: ") + SDL_GetError());
    return;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) openPad(i);
}

void handleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key sends further key-down events; only the first is a change.
      if (e.key.repeat) break;
      if (const char* name = keyNameFromSdl(e.key.keysym.sym); name && *name)
        Input::setKey(name, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches come as finger events
      // SDL numbers the middle button 2 and the right one 3, while the pointer ids are 1 for right
      // and 2 for middle. Other buttons get -1 and are dropped.
      int id = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
               : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (id < 0) break;
      glm::vec2 pos{float(e.button.x), float(e.button.y)};
      if (e.type == SDL_MOUSEBUTTONDOWN) Input::pointerDown(id, pos);
      else Input::pointerUp(id, pos);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) Input::mouseMoved({float(e.motion.x), float(e.motion.y)});
      break;
    case SDL_FINGERDOWN:
      Input::pointerDown(touchId(e.tfinger.fingerId), touchPosition(e.tfinger), true);
      break;
    case SDL_FINGERMOTION:
      Input::pointerMove(touchId(e.tfinger.fingerId), touchPosition(e.tfinger));
      break;
    case SDL_FINGERUP:
      // The id has to be looked up before it is released. With only finger 101 left down,
      // releasing first would make touchId() hand out 100, and the lift would be reported for the
      // wrong pointer.
      Input::pointerUp(touchId(e.tfinger.fingerId), touchPosition(e.tfinger));
      releaseTouchId(e.tfinger.fingerId);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added pad SDL's "which" is a device index, for a removed one it is the instance id,
      // so the two calls take different numbers.
      openPad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      closePad(SDL_JoystickID(e.cdevice.which));
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* name = padButtonName(e.cbutton.button))
        Input::setPadButton(int(e.cbutton.which), name, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (const char* name = padAxisName(e.caxis.axis)) {
        // The raw range is lopsided, so each side has its own divisor: 32767 becomes exactly 1 and
        // -32768 exactly -1.
        float v = e.caxis.value >= 0 ? float(e.caxis.value) / 32767.0f : float(e.caxis.value) / 32768.0f;
        // SDL's sticks grow downwards; up is positive here
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
        Input::setPadAxis(int(e.caxis.which), name, v);
      }
      break;
    default:
      break;
  }
}

}  // namespace engine
