#pragma once
// An on-screen play button: it reports pressed and released under its object's name to the player
// input. A finger sliding onto it presses it and sliding off releases it, so a thumb can roll from
// "buttonLeft" to "buttonRight" without lifting. While pressed it shows its pressed sprite.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Selectable.h"

class IngameButton : public engine::Button {
  QUORK_COMPONENT(IngameButton)
 public:
  std::shared_ptr<engine::Sprite> pressedSprite;  // the look while pressed; empty: the colour tint only

  IngameButton() { navigable = false; }

  template <class D>
  static void describe(D& d) {
    engine::Button::describe(d);
    d.field("pressedSprite", &IngameButton::pressedSprite);
  }

  bool isPressed() const { return pressed_; }

  void start() override;
  void update() override;
  void onPointerDown(engine::PointerEventData& e) override;
  void onPointerUp(engine::PointerEventData& e) override;
  void onPointerEnter(engine::PointerEventData& e) override;
  void onPointerExit(engine::PointerEventData& e) override;
  void onDisable() override;

 private:
  void report(bool pressed);
  void showLook();
  bool pressed_ = false;
  std::shared_ptr<engine::Sprite> normalSprite_;
  bool normalKnown_ = false;
};
