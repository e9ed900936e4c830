#pragma once
// What a pointer event tells a widget, and the hooks a widget implements to receive them.
#include <glm/vec2.hpp>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0};       // screen pixels, y down
  glm::vec2 pressPosition{0};  // where the pointer went down
  glm::vec2 delta{0};          // movement since the last event of this pointer
  GameObject* hit = nullptr;   // the object of the front-most graphic under the pointer
  bool slid = false;           // down/up caused by a held pointer sliding onto or off a widget
};

// A widget receives presses (down, up, click, enter, exit) and/or drags; the event goes to the
// nearest one at or above the hit object that takes that kind.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool handlesPress() const { return false; }
  virtual bool handlesDrag() const { return false; }
  virtual void onPointerEnter(PointerEventData&) {}
  virtual void onPointerExit(PointerEventData&) {}
  virtual void onPointerDown(PointerEventData&) {}
  virtual void onPointerUp(PointerEventData&) {}
  virtual void onPointerClick(PointerEventData&) {}
  virtual void onBeginDrag(PointerEventData&) {}
  virtual void onDrag(PointerEventData&) {}
  virtual void onEndDrag(PointerEventData&) {}
};

}  // namespace engine
