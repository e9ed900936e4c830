#pragma once
// The persistent menu handler, which owns the item catalogue and shows popups; the popup itself.
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

class ItemContainer;

class MainUIHandler : public engine::Component {
  QUORK_COMPONENT(MainUIHandler)
 public:
  static inline MainUIHandler* instance = nullptr;
  // The interface object the popups are shown under.
  static constexpr const char* POPUP_PARENT = "LevelSelect";

  engine::Ref<engine::Component> uiHelper;
  engine::Ref<ItemContainer> itemContainer;
  bool HACK_GANZ_VIEL_GELD = false;  // debug: every level playable, every requirement met
  engine::Ref<engine::Animator> worldmapAnimator;
  engine::TemplateRef popup;

  template <class D>
  static void describe(D& d);

  ~MainUIHandler() override;
  void awake() override;
  void start() override;
  // A copy of the popup under "LevelSelect", showing `message` for `time` seconds.
  void showPopup(float time, const std::string& message);

 private:
  bool duplicate_ = false;
};

class Popup : public engine::Component {
  QUORK_COMPONENT(Popup)
 public:
  engine::Ref<engine::GameObject> popupi;
  engine::Ref<engine::CanvasGroup> canvg;
  engine::Ref<engine::Text> text;

  template <class D>
  static void describe(D& d) {
    d.field("popupi", &Popup::popupi);
    d.field("canvg", &Popup::canvg);
    d.field("text", &Popup::text);
  }
  // Fades in, stays `time` seconds, fades out and removes the popup object.
  void showPopup(float time, const std::string& message);

 private:
  engine::Sequence run(float time);
};
