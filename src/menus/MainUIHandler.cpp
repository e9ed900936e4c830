/*
 * Keeps one menu handler alive across scene loads and shows timed popups. awake() claims the
 * shared instance and makes its object persistent, and start() then records what is already
 * unlocked. showPopup() copies the popup template and hands the message and time to the copy's
 * Popup, whose sequence fades it in, holds it and destroys it.
 */
#include "menus/MainUIHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "items/ItemContainer.h"
#include "items/UnlockRequirement.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(MainUIHandler);
QUORK_REGISTER_COMPONENT(Popup);

template <class D>
void MainUIHandler::describe(D& d) {
  d.field("uiHelper", &MainUIHandler::uiHelper);
  d.field("itemContainer", &MainUIHandler::itemContainer);
  d.field("HACK_GANZ_VIEL_GELD", &MainUIHandler::HACK_GANZ_VIEL_GELD);
  d.field("worldmapAnimator", &MainUIHandler::worldmapAnimator);
  d.field("popup", &MainUIHandler::popup);
}

MainUIHandler::~MainUIHandler() {
  // A duplicate that goes away must not clear the pointer to the handler that stays.
  if (instance == this) instance = nullptr;
}

void MainUIHandler::awake() {
  if (instance && instance != this) {
    // Makes start() return at once should it still run on the object given up here.
    duplicate_ = true;
    engine::Engine::instance().destroy(gameObject());
    return;
  }
  instance = this;
  engine::Engine::instance().dontDestroyOnLoad(gameObject());
  itemContainer = getComponent<ItemContainer>();
}

void MainUIHandler::start() {
  if (duplicate_) return;
  // With no save data loaded the tutorial counts as not done.
  bool tutorialDone = ZRSaveData::instance && ZRSaveData::instance->getValue<bool>(SaveKeys::KEY_FIRST_TIME_OPEN);
  if (!tutorialDone)
    if (engine::Animator* a = worldmapAnimator.get()) a->setTrigger("TriggerTutorial");
  // What is unlocked already when the game starts is recorded without an announcement.
  if (ItemContainer* container = itemContainer.get())
    for (const engine::TemplateRef& t : container->items)
      if (UnlockRequirement* req = t.get() ? t.get()->getComponent<UnlockRequirement>() : nullptr)
        req->initializeUnlockReqs();
}

void MainUIHandler::showPopup(float time, const std::string& message) {
  engine::GameObject* original = popup.get();
  engine::Engine& eng = engine::Engine::instance();
  engine::GameObject* parent = eng.find(POPUP_PARENT);
  // Without a template or a parent object in the scene the message is dropped silently.
  if (!original || !parent) return;
  engine::GameObject* copy = eng.instantiate(original, parent, true);
  copy->transform().setLocalScale(glm::vec3(1));
  if (auto* rect = copy->getComponent<engine::RectTransform>()) rect->anchoredPosition = {0, -60};
  if (Popup* p = copy->getComponent<Popup>()) p->showPopup(time, message);
}

void Popup::showPopup(float time, const std::string& message) {
  if (engine::Text* t = text.get()) t->text = message;
  if (engine::GameObject* o = popupi.get()) o->setActive(true);
  startSequence(run(time));
}

engine::Sequence Popup::run(float time) {
  engine::CanvasGroup* group = canvg.get();
  if (group) group->alpha = 0;
  // Alpha rises by 3 a second, so a fade takes about a third of a second; the clamp turns a last
  // step from 0.98 to 1.04 into 1.
  while (group && group->alpha < 1) {
    group->alpha = std::min(1.0f, group->alpha + 3 * engine::Time::deltaTime());
    co_await engine::nextFrame();
  }
  // The hold starts after the fade-in: a time of 2 gives about 2.7 seconds with both fades.
  co_await engine::wait(time);
  while (group && group->alpha > 0) {
    group->alpha -= 3 * engine::Time::deltaTime();
    co_await engine::nextFrame();
  }
  if (engine::GameObject* o = popupi.get()) engine::Engine::instance().destroy(o);
}
