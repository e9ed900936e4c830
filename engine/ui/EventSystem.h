#pragma once
// The event system: which object is selected, and the touch input module that turns pointers into
// widget events. One is created at run time when a pointer arrives and there is none.
#include <map>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

class EventSystem : public Component {
  QUORK_COMPONENT(EventSystem)
 public:
  Ref<GameObject> firstSelected;
  int pixelDragThreshold = 10;

  template <class D>
  static void describe(D& d) {
    d.field("firstSelected", &EventSystem::firstSelected);
    d.field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  }
  // The first enabled event system of the running scenes, or null.
  static EventSystem* current();
  // current(), or a new object "EventSystem" with an event system and a touch input module.
  static EventSystem* ensure();

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // The widgets losing and gaining the selection update their look at once.
  void setSelectedGameObject(GameObject* o);
  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  Ref<GameObject> selected_;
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
Graphic* raycastUi(glm::vec2 screen, int screenW, int screenH);

}  // namespace engine
