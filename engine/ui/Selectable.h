#pragma once
// Widgets that react to pointers: the base with interactable flag and colour tint, the push button
// and the slider.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBinding.h"

namespace engine {

struct ColorBlock {
  Color normalColor = Color::rgba(1, 1, 1, 1);
  Color highlightedColor = Color::rgba(0.96f, 0.96f, 0.96f, 1);
  Color pressedColor = Color::rgba(0.78f, 0.78f, 0.78f, 1);
  Color selectedColor = Color::rgba(0.96f, 0.96f, 0.96f, 1);
  Color disabledColor = Color::rgba(0.78f, 0.78f, 0.78f, 0.5f);
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  template <class D>
  static void describe(D& d) {
    d.field("normalColor", &ColorBlock::normalColor);
    d.field("highlightedColor", &ColorBlock::highlightedColor);
    d.field("pressedColor", &ColorBlock::pressedColor);
    d.field("selectedColor", &ColorBlock::selectedColor);
    d.field("disabledColor", &ColorBlock::disabledColor);
    d.field("colorMultiplier", &ColorBlock::colorMultiplier);
    d.field("fadeDuration", &ColorBlock::fadeDuration);
  }
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class UiTransition { None, ColorTint };
template <>
struct EnumNames<UiTransition> {
  static constexpr EnumEntry entries[] = {{"None", 0}, {"ColorTint", 1}};
};

class Selectable : public Component, public PointerHandler {
  QUORK_ABSTRACT_COMPONENT(Selectable)
 public:
  bool interactable = true;
  // Whether keys and pad move the focus onto it (on-screen play buttons are held, not focused).
  bool navigable = true;
  UiTransition transition = UiTransition::ColorTint;
  Ref<Graphic> targetGraphic;  // empty: the graphic on this object
  ColorBlock colors;
  // While it has the focus, a frame of this colour and width (canvas units) is drawn just outside its
  // graphic, so keys and pads show where they are; a colour of alpha 0 draws none.
  Color focusColor = Color::rgba(1, 0.84f, 0.3f, 1);
  float focusWidth = 3;
  // Where a Right (Left) press moves the focus from it, when that widget can take it (empty: the nearest
  // one that way).
  Ref<GameObject> selectOnRight;
  Ref<GameObject> selectOnLeft;

  template <class D>
  static void describe(D& d) {
    d.field("interactable", &Selectable::interactable);
    d.field("navigable", &Selectable::navigable);
    d.field("transition", &Selectable::transition);
    d.field("targetGraphic", &Selectable::targetGraphic);
    d.field("colors", &Selectable::colors);
    d.field("focusColor", &Selectable::focusColor);
    d.field("focusWidth", &Selectable::focusWidth);
    d.field("selectOnRight", &Selectable::selectOnRight);
    d.field("selectOnLeft", &Selectable::selectOnLeft);
  }

  // Interactable itself and allowed by every transparency group above it.
  bool isInteractable() const;
  void setInteractable(bool on);
  bool isPointerInside() const { return pointersInside_ > 0; }
  bool isPointerDown() const { return pointersDown_ > 0; }
  // The state the pointers and flags give, and the look currently shown.
  SelectionState currentSelectionState() const;
  SelectionState shownState() const { return shown_; }
  // Shows a state's look now, whatever the pointers say; it stays until the state changes.
  void doStateTransition(SelectionState state, bool instant = true);
  void select();

  bool handlesPress() const override { return true; }
  // Subclasses extend these and call the base to keep the normal handling.
  void onPointerEnter(PointerEventData& e) override;
  void onPointerExit(PointerEventData& e) override;
  void onPointerDown(PointerEventData& e) override;
  void onPointerUp(PointerEventData& e) override;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  // Shows the look of the state the pointers and flags give now.
  void evaluateAndTransition();
  // The graphic its looks go to: the target graphic, else the graphic on its own object.
  Graphic* graphic() const;

 private:
  int pointersInside_ = 0;
  int pointersDown_ = 0;
  SelectionState shown_ = SelectionState::Normal;
  SelectionState evaluated_ = SelectionState::Normal;
};

// A push button: a click (press and release on it while interactable) runs the designer bindings,
// then the listeners code added.
class Button : public Selectable {
  QUORK_COMPONENT(Button)
 public:
  std::vector<UiBinding> onClick;

  template <class D>
  static void describe(D& d) {
    Selectable::describe(d);
    d.field("onClick", &Button::onClick);
    d.op("Press", &Button::invokeClick);
  }
  Connection addClickListener(std::function<void()> fn) { return clicked_.connect(std::move(fn)); }
  void removeAllClickListeners() { clicked_.clear(); }
  // Runs the click as if it happened, whatever the pointer state (the interactable flag too).
  void invokeClick();
  void onPointerClick(PointerEventData& e) override;

 private:
  Signal<> clicked_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
  static constexpr EnumEntry entries[] = {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
};

// A value between a minimum and a maximum; pointers set it along the slider's direction; the fill
// rectangle stretches and the handle moves with it. Changes run the bindings with the new value.
class Slider : public Selectable {
  QUORK_COMPONENT(Slider)
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  std::vector<UiBinding> onValueChanged;

  template <class D>
  static void describe(D& d) {
    Selectable::describe(d);
    d.field("fillRect", &Slider::fillRect);
    d.field("handleRect", &Slider::handleRect);
    d.field("direction", &Slider::direction);
    d.field("minValue", &Slider::minValue);
    d.field("maxValue", &Slider::maxValue);
    d.field("wholeNumbers", &Slider::wholeNumbers);
    d.field("value", &Slider::value);
    d.field("onValueChanged", &Slider::onValueChanged);
    d.op("SetValue", &Slider::setValue);
  }
  float clampValue(float v) const;
  void setValue(float v);                // clamps; runs the change bindings when it changed
  void setValueWithoutNotify(float v);   // clamps; no bindings
  float normalizedValue() const;
  void setNormalizedValue(float n);
  Connection addValueListener(std::function<void(float)> fn) { return changed_.connect(std::move(fn)); }

  bool handlesDrag() const override { return true; }
  void onPointerDown(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void awake() override;

 private:
  void set(float v, bool notify);
  void updateVisuals();
  void setFromPointer(glm::vec2 screen);
  Signal<float> changed_;
};

}  // namespace engine
