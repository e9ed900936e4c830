/*
 * Turns pointer events and flags into a widget's look and, for buttons and sliders, into bindings
 * and signals. Pointer handlers adjust two counts, a state is derived from them, and that state's
 * colour becomes the graphic's tint. The same state is polled in update, so a change that comes
 * without a pointer event, such as focus or a group's flag, shows as well. Slider values set by
 * code or pointers pass through one setter, which clamps, moves the rectangles and then notifies.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiInput.h"

namespace engine {

// ---- selectable ----

bool Selectable::isInteractable() const { return interactable && gameObject() && groupStateOf(gameObject()).interactable; }

void Selectable::setInteractable(bool on) {
  interactable = on;
  evaluateAndTransition();
}

// The first match wins, so Disabled hides a press and a hover hides the focus. A press dragged off
// the widget has a down count of 1 but an inside count of 0, and reads as Selected or Normal.
SelectionState Selectable::currentSelectionState() const {
  if (!isInteractable()) return SelectionState::Disabled;
  if (isPointerDown() && isPointerInside()) return SelectionState::Pressed;
  if (isPointerInside()) return SelectionState::Highlighted;
  if (EventSystem* es = EventSystem::current(); es && gameObject() && es->currentSelectedGameObject() == gameObject())
    return SelectionState::Selected;
  return SelectionState::Normal;
}

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return getComponent<Graphic>();
}

void Selectable::doStateTransition(SelectionState state, bool) {
  shown_ = state;
  if (transition != UiTransition::ColorTint) return;
  Graphic* g = graphic();
  if (!g) return;
  Color c = state == SelectionState::Disabled      ? colors.disabledColor
            : state == SelectionState::Pressed     ? colors.pressedColor
            : state == SelectionState::Highlighted ? colors.highlightedColor
            : state == SelectionState::Selected    ? colors.selectedColor
                                                   : colors.normalColor;
  float m = colors.colorMultiplier;
  // The multiplier brightens a channel no further than 1: 0.78 times 2 gives 1.56, stored as 1.
  g->tint = {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f), std::min(c.a * m, 1.0f)};
}

void Selectable::evaluateAndTransition() {
  // Kept apart from shown_, which a forced look overwrites: update compares against this one and
  // so leaves the forced look alone.
  evaluated_ = currentSelectionState();
  doStateTransition(evaluated_, false);
}

void Selectable::select() {
  if (EventSystem* es = EventSystem::current()) es->setSelectedGameObject(gameObject());
  evaluateAndTransition();
}

void Selectable::awake() {}

void Selectable::onEnable() { evaluateAndTransition(); }

void Selectable::onDisable() {
  pointersInside_ = 0;
  pointersDown_ = 0;
  shown_ = evaluated_ = SelectionState::Normal;
  if (transition == UiTransition::ColorTint)
    if (Graphic* g = graphic()) g->tint = Color{};
}

// A forced look stays until what the pointers and flags say changes.
void Selectable::update() {
  SelectionState s = currentSelectionState();
  if (s != evaluated_) {
    evaluated_ = s;
    doStateTransition(s, false);
  }
}

void Selectable::onPointerEnter(PointerEventData&) {
  ++pointersInside_;
  evaluateAndTransition();
}

void Selectable::onPointerExit(PointerEventData&) {
  pointersInside_ = std::max(0, pointersInside_ - 1);
  evaluateAndTransition();
}

void Selectable::onPointerDown(PointerEventData&) {
  ++pointersDown_;
  evaluateAndTransition();
}

void Selectable::onPointerUp(PointerEventData&) {
  // A release arriving after onDisable zeroed the counts would otherwise leave -1, and the next
  // press would only reach 0 and not count as down.
  pointersDown_ = std::max(0, pointersDown_ - 1);
  evaluateAndTransition();
}

// ---- button ----

void Button::invokeClick() {
  invokeBindings(onClick);
  clicked_.emit();
}

void Button::onPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !isInteractable()) return;
  invokeClick();
}

// ---- slider ----

float Slider::clampValue(float v) const {
  // The ends may be given in either order; std::clamp needs the lower one first. NaN and both
  // infinities become the lower end.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (!std::isfinite(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::set(float v, bool notify) {
  v = clampValue(v);
  // The rectangles are refreshed even for an equal value, since the range or direction may have
  // changed. Returning here also ends the recursion when a listener sets the same value again.
  if (v == value) {
    updateVisuals();
    return;
  }
  value = v;
  updateVisuals();
  if (notify) {
    invokeBindings(onValueChanged, value);
    changed_.emit(value);
  }
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Also holds for a reversed range: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::awake() {
  Selectable::awake();
  value = clampValue(value);  // content may hold a value outside the range
  updateVisuals();
}

void Slider::updateVisuals() {
  float n = normalizedValue();
  bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  int axis = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  if (RectTransform* f = fillRect.get()) {
    glm::vec2 lo(0), hi(1);
    // At 0.25 from right to left the fill spans anchors 0.75 to 1, and the handle sits at 0.75.
    if (reverse) lo[axis] = 1 - n;
    else hi[axis] = n;
    f->anchorMin = lo;
    f->anchorMax = hi;
  }
  if (RectTransform* hr = handleRect.get()) {
    float at = reverse ? 1 - n : n;
    hr->anchorMin[axis] = hr->anchorMax[axis] = at;
  }
}

void Slider::setFromPointer(glm::vec2 p) {
  if (!isInteractable()) return;
  // the area the handle or fill moves in: their parent, else the slider itself
  GameObject* area = gameObject();
  if (RectTransform* hr = handleRect.get(); hr && hr->gameObject()->parent()) area = hr->gameObject()->parent();
  else if (RectTransform* f = fillRect.get(); f && f->gameObject()->parent()) area = f->gameObject()->parent();
  glm::ivec2 s = UiInput::screenSize();
  UiRect r;
  if (!screenRectOf(area, s.x, s.y, r)) return;
  float n = 0;
  switch (direction) {
    case SliderDirection::LeftToRight: n = r.width > 0 ? (p.x - r.x) / r.width : 0; break;
    case SliderDirection::RightToLeft: n = r.width > 0 ? 1 - (p.x - r.x) / r.width : 0; break;
    // With top 100 and height 200, a pointer at y 150 gives 1 - 50 / 200 = 0.75.
    case SliderDirection::BottomToTop: n = r.height > 0 ? 1 - (p.y - r.y) / r.height : 0; break;  // screen y is down
    case SliderDirection::TopToBottom: n = r.height > 0 ? (p.y - r.y) / r.height : 0; break;
  }
  setNormalizedValue(n);
}

void Slider::onPointerDown(PointerEventData& e) {
  // The base counts the press and shows its look first; the value then jumps to the pointer
  // without waiting for a drag.
  Selectable::onPointerDown(e);
  setFromPointer(e.position);
}

void Slider::onDrag(PointerEventData& e) { setFromPointer(e.position); }

}  // namespace engine
