#pragma once
// Screen-space canvases and what sits on them: the scaler that maps the screen to the canvas'
// reference resolution, transparency groups and the per-canvas pointer receiver.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
template <>
struct EnumNames<CanvasRenderMode> {
  static constexpr EnumEntry entries[] = {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}};
};

// A root of interface objects laid out over the whole screen. Canvases draw in increasing sorting
// order (scene order among equals); a canvas under another canvas is part of that one's drawing.
class Canvas : public Component {
  QUORK_COMPONENT(Canvas)
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // the render camera of a camera-space canvas
  float planeDistance = 100;
  int sortingOrder = 0;

  template <class D>
  static void describe(D& d) {
    d.field("renderMode", &Canvas::renderMode);
    d.field("worldCamera", &Canvas::worldCamera);
    d.field("planeDistance", &Canvas::planeDistance);
    d.field("sortingOrder", &Canvas::sortingOrder);
  }

  ~Canvas() override;
  void onEnable() override;
  void onDisable() override;
  // Canvases enabled on active objects now, in enable order.
  static const std::vector<Canvas*>& enabledCanvases();

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // Canvas units per screen pixel are 1 / scaleFactor; the size is the screen in canvas units.
  float scaleFactor(int screenW, int screenH) const;
  glm::vec2 canvasSize(int screenW, int screenH) const;

 private:
  size_t registryIndex_ = SIZE_MAX;
  void leaveRegistry();
};

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
template <>
struct EnumNames<CanvasScaleMode> {
  static constexpr EnumEntry entries[] = {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
};

class CanvasScaler : public Component {
  QUORK_COMPONENT(CanvasScaler)
 public:
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  glm::vec2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height, between: a geometric blend
  float referencePixelsPerUnit = 100;

  template <class D>
  static void describe(D& d) {
    d.field("uiScaleMode", &CanvasScaler::uiScaleMode);
    d.field("scaleFactor", &CanvasScaler::scaleFactor);
    d.field("referenceResolution", &CanvasScaler::referenceResolution);
    d.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    d.field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
  }
  float scaleFor(int screenW, int screenH) const;
};

// Fades, disables and lets pointers through a whole branch; groups multiply down the hierarchy
// until one ignores its parents.
class CanvasGroup : public Component {
  QUORK_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  template <class D>
  static void describe(D& d) {
    d.field("alpha", &CanvasGroup::alpha);
    d.field("interactable", &CanvasGroup::interactable);
    d.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    d.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }
};

// Lets a canvas receive pointers; disabling it switches a whole window's touch receiving off.
class GraphicRaycaster : public Component {
  QUORK_COMPONENT(GraphicRaycaster)
 public:
  bool ignoreReversedGraphics = true;
  template <class D>
  static void describe(D& d) {
    d.field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
  }
};

// What the groups above an object allow.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState groupStateOf(const GameObject* o);

// Where an object's rectangle is: its own rectangle relative to its pivot, and the map from its
// local units to canvas units (y up, origin at the canvas' lower left).
struct UiFrame {
  glm::vec2 min{0}, max{0};
  glm::vec2 scale{1};
  glm::vec2 offset{0};
  glm::vec2 toCanvas(glm::vec2 p) const { return p * scale + offset; }
  glm::vec2 fromCanvas(glm::vec2 p) const {
    return {scale.x != 0 ? (p.x - offset.x) / scale.x : 0, scale.y != 0 ? (p.y - offset.y) / scale.y : 0};
  }
};
// False when the object is under no canvas.
bool uiFrameOf(const GameObject* o, int screenW, int screenH, UiFrame& out);
// An object's rectangle in canvas units and on the screen in pixels (y down).
bool canvasRectOf(const GameObject* o, int screenW, int screenH, UiRect& out);
bool screenRectOf(const GameObject* o, int screenW, int screenH, UiRect& out);
// Screen pixels (y down) to canvas units of a root canvas and back.
glm::vec2 screenToCanvas(const Canvas& root, glm::vec2 screen, int screenW, int screenH);

}  // namespace engine
