/*
 * Pointer events become a named button state for the player input and a matching sprite. Presses,
 * releases, slides and disabling all go through report(), which stores the state, passes it on and
 * refreshes the look. update() applies the look again after the base button's own update.
 */
#include "player/IngameButton.h"

#include "engine/ui/Graphic.h"
#include "player/ZRInput.h"

void IngameButton::report(bool pressed) {
  pressed_ = pressed;
  ZRInput::setButtonState(name(), pressed);
  showLook();
}

void IngameButton::showLook() {
  engine::Image* image = getComponent<engine::Image>();
  if (!image || !pressedSprite) return;
  // The normal sprite is taken once, before the first swap; read later, it could be the pressed
  // one.
  if (!normalKnown_) {
    normalSprite_ = image->sprite;
    normalKnown_ = true;
  }
  image->sprite = pressed_ ? pressedSprite : normalSprite_;
}

void IngameButton::start() { report(false); }

void IngameButton::update() {
  engine::Button::update();
  showLook();
}

void IngameButton::onPointerDown(engine::PointerEventData& e) {
  engine::Button::onPointerDown(e);
  report(true);
}

void IngameButton::onPointerUp(engine::PointerEventData& e) {
  engine::Button::onPointerUp(e);
  report(false);
}

void IngameButton::onPointerEnter(engine::PointerEventData& e) {
  engine::Button::onPointerEnter(e);
  if (!e.slid) return;  // a hovering mouse presses nothing
  doStateTransition(engine::SelectionState::Pressed, true);
  report(true);
}

void IngameButton::onPointerExit(engine::PointerEventData& e) {
  engine::Button::onPointerExit(e);
  doStateTransition(engine::SelectionState::Normal, true);
  report(false);
}

void IngameButton::onDisable() {
  engine::Button::onDisable();
  // Without this, a button disabled while held would stay pressed for the input.
  if (pressed_) report(false);
}
