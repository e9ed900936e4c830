/*
 * Registers the concrete interface components by type; Selectable is abstract and enters only
 * through Button and Slider.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A new component type in this interface set needs its own line here, since registering a subclass
// such as Button does not name its base.
void registerUiComponents() {
  registerComponent<RectTransform>();
  registerComponent<Canvas>();
  registerComponent<CanvasScaler>();
  registerComponent<CanvasGroup>();
  registerComponent<GraphicRaycaster>();
  registerComponent<Image>();
  registerComponent<Text>();
  registerComponent<Outline>();
  registerComponent<Button>();
  registerComponent<Slider>();
  registerComponent<ScrollRect>();
  registerComponent<RectMask2D>();
  registerComponent<EventSystem>();
  registerComponent<TouchInputModule>();
  registerComponent<TouchInputModuleHelper>();
}

}  // namespace engine
