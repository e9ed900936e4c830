#pragma once
// A running engine with one canvas at a known screen size, and helpers to add widgets to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"

namespace uitest {

// A button that writes what reached it into a shared log, keeping the normal handling.
class LoggingButton : public engine::Button {
  QUORK_COMPONENT(LoggingButton)
 public:
  std::vector<std::string>* events = nullptr;
  void note(const char* what) {
    if (events) events->push_back(gameObject()->name() + ":" + what);
  }
  void onPointerEnter(engine::PointerEventData& e) override {
    Button::onPointerEnter(e);
    note("enter");
  }
  void onPointerExit(engine::PointerEventData& e) override {
    Button::onPointerExit(e);
    note("exit");
  }
  void onPointerDown(engine::PointerEventData& e) override {
    Button::onPointerDown(e);
    note("down");
  }
  void onPointerUp(engine::PointerEventData& e) override {
    Button::onPointerUp(e);
    note("up");
  }
  void onPointerClick(engine::PointerEventData& e) override {
    Button::onPointerClick(e);
    note("click");
  }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::UiInput::setScreenSize(800, 600);
    canvasObject = engine.createObject("Canvas");
    canvasObject->addComponent<engine::RectTransform>();
    canvas = canvasObject->addComponent<engine::Canvas>();
    raycaster = canvasObject->addComponent<engine::GraphicRaycaster>();
    auto* es = engine.createObject("EventSystem");
    es->addComponent<engine::EventSystem>();
    es->addComponent<engine::TouchInputModule>();
  }

  engine::GameObject* rect(const std::string& name, engine::GameObject* parent, glm::vec2 anchorMin,
                           glm::vec2 anchorMax, glm::vec2 pos, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}) {
    auto* o = engine.createObject(name, parent ? parent : canvasObject);
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return o;
  }
  // A button with an image, centred at a canvas point (y up from the bottom), counting its clicks.
  engine::Button* button(const std::string& name, glm::vec2 center, glm::vec2 size, engine::GameObject* parent = nullptr) {
    auto* o = rect(name, parent, {0, 0}, {0, 0}, center, size);
    o->addComponent<engine::Image>();
    auto* b = o->addComponent<engine::Button>();
    b->addClickListener([this, name] { clicks.push_back(name); });
    return b;
  }
  // A button that logs its pointer events into `events`.
  LoggingButton* loggingButton(const std::string& name, glm::vec2 center, glm::vec2 size) {
    auto* o = rect(name, nullptr, {0, 0}, {0, 0}, center, size);
    o->addComponent<engine::Image>();
    auto* b = o->addComponent<LoggingButton>();
    b->events = &events;
    return b;
  }
  // Screen pixels (y down) of a canvas point with the canvas at scale 1.
  static glm::vec2 screenOf(glm::vec2 canvasPoint) { return {canvasPoint.x, 600 - canvasPoint.y}; }

  engine::Engine engine;
  engine::GameObject* canvasObject = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::GraphicRaycaster* raycaster = nullptr;
  std::vector<std::string> clicks;
  std::vector<std::string> events;
};

}  // namespace uitest
