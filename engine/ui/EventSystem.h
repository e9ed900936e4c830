#pragma once
// The event system: which object is selected, and the touch input module that turns pointers into
// widget events. One is created at run time when a pointer arrives and there is none.
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;
class Selectable;

//
// Keys and pads move the focus: a press of the horizontal or vertical input moves the selection to the
// nearest focusable widget that way (the first one, top left, when nothing focusable is selected), and
// the submit input clicks the selected button. Focusable: a navigable, interactable, active widget on a
// canvas that takes pointers, that a pointer at its centre would reach (not covered by another window).
// A selected slider takes left and right as a change of a tenth of its range.
class EventSystem : public Component {
  QUORK_COMPONENT(EventSystem)
 public:
  Ref<GameObject> firstSelected;
  int pixelDragThreshold = 10;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string submitButton = "Submit";

  template <class D>
  static void describe(D& d) {
    d.field("firstSelected", &EventSystem::firstSelected);
    d.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    d.field("horizontalAxis", &EventSystem::horizontalAxis);
    d.field("verticalAxis", &EventSystem::verticalAxis);
    d.field("submitButton", &EventSystem::submitButton);
  }
  // The first enabled event system of the running scenes, or null.
  static EventSystem* current();
  // current(), or a new object "EventSystem" with an event system and a touch input module.
  static EventSystem* ensure();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // How many times a key or pad move has moved the focus (a scroll view brings a widget reached so
  // into view; one focused by a click or from code stays where it is).
  int focusMoves() const { return focusMoves_; }
  // The widgets losing and gaining the selection update their look at once.
  void setSelectedGameObject(GameObject* o);
  void start() override;
  void onEnable() override;
  void onDisable() override;
  // The current event system moves the focus and submits (the others leave it to that one).
  void update() override;

  // Whether a pointer at the centre of the object's rectangle would reach it (or a child of it).
  static bool reachable(const GameObject* o);
  // The widgets keys can focus now, in scene order.
  static std::vector<Selectable*> focusable();
  // Moves the focus one step: dir is (1, 0) right, (-1, 0) left, (0, 1) up, (0, -1) down.
  void moveFocus(glm::vec2 dir);
  // Clicks the selected button, when it is focusable; false otherwise.
  bool submit();

 private:
  void returnFocus();
  Ref<GameObject> selected_;
  std::vector<Ref<GameObject>> earlier_;  // the selections before the current one, the latest last
  int focusMoves_ = 0;
};

// Turns the pointer feed into enter/exit, down/up, click and drag events. Without an enabled module
// on the event system's object, pointers reach no widget.
class TouchInputModule : public Component {
  QUORK_COMPONENT(TouchInputModule)
 public:
  bool forceModuleActive = false;
  template <class D>
  static void describe(D& d) {
    d.field("forceModuleActive", &TouchInputModule::forceModuleActive);
  }
  void process(int id, glm::vec2 position, bool down, int screenW, int screenH);
  void releaseAll(int screenW, int screenH);
  void onDisable() override;

 private:
  struct PointerState {
    glm::vec2 position{0}, pressPosition{0};
    bool down = false;
    Ref<Component> hover, press, drag;
    bool dragging = false;
    bool eligibleForClick = false;
  };
  std::map<int, PointerState> pointers_;
};

// Enables the touch input module on its own object before its first frame.
class TouchInputModuleHelper : public Component {
  QUORK_COMPONENT(TouchInputModuleHelper)
 public:
  void start() override;
};

// The front-most pointer target under a screen point: graphics of canvases whose raycaster is on,
// back to front reversed, skipping graphics under groups that let pointers through.
// A graphic hidden there by a RectMask2D is passed over, unless it is `unmasked` or lies below it (a
// widget scrolled out of its viewport can still take the focus).
Graphic* raycastUi(glm::vec2 screen, int screenW, int screenH, const GameObject* unmasked = nullptr);

}  // namespace engine
