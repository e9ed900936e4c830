#include "engine/ui/EventSystem.h"

#include <map>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {
glm::ivec2 screen{1280, 720};

PointerHandler* handlerOf(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// The nearest enabled component at or above o that takes presses (or drags).
Component* findHandler(GameObject* o, bool drag) {
  for (GameObject* p = o; p; p = p->parent())
    for (auto& c : p->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->enabled() && (drag ? h->handlesDrag() : h->handlesPress()))
        return c.get();
  return nullptr;
}

bool raycasterOn(Canvas* c) {
  if (!c || !c->gameObject()) return false;
  for (auto& comp : c->gameObject()->components())
    if (auto* r = dynamic_cast<GraphicRaycaster*>(comp.get()); r && r->enabled()) return true;
  return false;
}
}  // namespace

Graphic* raycastUi(glm::vec2 p, int w, int h, const GameObject* unmasked) {
  static std::vector<UiGraphicEntry> all;  // reused: a pointer test makes no list of its own
  collectUiGraphics(all);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->raycastTarget || !raycasterOn(it->nearest)) continue;
    GameObject* o = g->gameObject();
    if (!groupStateOf(o).blocksRaycasts) continue;
    UiRect r;
    if (!screenRectOf(o, w, h, r) || !r.contains(p)) continue;
    UiRect m;
    if (it->mask && screenRectOf(it->mask, w, h, m) && !m.contains(p)) {
      bool mine = false;
      for (const GameObject* q = o; q && !mine; q = q->parent()) mine = q == unmasked;
      if (!mine) continue;
    }
    return g;
  }
  return nullptr;
}

// ---- event system ----

namespace {
// Enabled event systems in the order they were enabled; widgets ask for the current one every frame.
// Held by reference: a system that goes without being disabled (engine shut down) tests absent.
std::vector<Ref<EventSystem>>& enabledSystems() {
  static std::vector<Ref<EventSystem>> v;
  return v;
}
}  // namespace

void EventSystem::onEnable() { enabledSystems().push_back(Ref<EventSystem>(this)); }

void EventSystem::onDisable() {
  std::erase_if(enabledSystems(), [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
}

EventSystem* EventSystem::current() {
  auto& v = enabledSystems();
  std::erase_if(v, [](const Ref<EventSystem>& r) { return !r; });
  for (auto& r : v) {
    EventSystem* es = r.get();
    if (es->enabled() && !es->isDestroying() && es->gameObject() && !es->gameObject()->isBeingDestroyed()) return es;
  }
  return nullptr;
}

EventSystem* EventSystem::ensure() {
  if (EventSystem* es = current()) return es;
  Engine* e = Engine::current();
  if (!e) return nullptr;
  GameObject* o = e->createObject("EventSystem");
  auto* es = o->addComponent<EventSystem>();
  o->addComponent<TouchInputModule>();
  return es;
}

void EventSystem::setSelectedGameObject(GameObject* o) {
  GameObject* old = selected_.get();
  if (old == o) return;
  if (old) {
    std::erase_if(earlier_, [&](const Ref<GameObject>& r) { return !r || r.get() == old || r.get() == o; });
    earlier_.push_back(Ref<GameObject>(old));
    constexpr size_t kRemembered = 16;
    if (earlier_.size() > kRemembered) earlier_.erase(earlier_.begin());
  }
  selected_ = Ref<GameObject>(o);
  for (GameObject* g : {old, o})
    if (g)
      for (auto* s : g->getComponents<Selectable>()) s->evaluateAndTransition();
}

void EventSystem::start() {
  if (!selected_ && firstSelected) selected_ = firstSelected;
}

// ---- focus by keys and pads ----

bool EventSystem::reachable(const GameObject* o) {
  UiRect r;
  if (!o || !screenRectOf(o, screen.x, screen.y, r) || r.width <= 0 || r.height <= 0) return false;
  // a widget scrolled out of its viewport is still reached by focus moves
  const glm::vec2 c = r.center();
  Graphic* hit = raycastUi(c, screen.x, screen.y, o);
  bool reaches = false;
  for (GameObject* p = hit ? hit->gameObject() : nullptr; p && !reaches; p = p->parent()) reaches = p == o;
  if (!reaches) return false;
  // A widget scrolled out of the screen (a node of a wide map) is reached through the edge of the screen
  // next to it: a window in front that covers that edge (the dim behind a dialog) covers it too, while its
  // own scroll view there leaves it reachable.
  const glm::vec2 edge = glm::clamp(c, glm::vec2(0), glm::vec2(float(screen.x) - 1, float(screen.y) - 1));
  if (edge == c) return true;
  Graphic* front = raycastUi(edge, screen.x, screen.y, o);
  if (!front) return true;
  for (const GameObject* p = o; p; p = p->parent())
    if (p == front->gameObject()) return true;  // the scroll view or window it lies in
  for (GameObject* p = front->gameObject(); p; p = p->parent())
    if (p == o) return true;
  return false;
}

std::vector<Selectable*> EventSystem::focusable() {
  std::vector<Selectable*> out;
  Engine* e = Engine::current();
  if (!e) return out;
  for (GameObject* o : e->allObjects(false)) {
    for (auto* s : o->getComponents<Selectable>()) {
      if (!s->navigable || !s->isActiveAndEnabled() || !s->isInteractable()) continue;
      if (reachable(o)) out.push_back(s);
    }
  }
  return out;
}

namespace {
glm::vec2 centreOf(Selectable* s) {
  UiRect r;
  screenRectOf(s->gameObject(), screen.x, screen.y, r);
  return r.center();
}
Selectable* focusedIn(const std::vector<Selectable*>& all, GameObject* selected) {
  for (Selectable* s : all)
    if (s->gameObject() == selected) return s;
  return nullptr;
}
}  // namespace

void EventSystem::moveFocus(glm::vec2 dir) {
  std::vector<Selectable*> all = focusable();
  if (all.empty()) return;
  Selectable* from = focusedIn(all, selected_.get());
  if (!from) {
    // nothing focusable selected: the widget nearest the top left corner
    Selectable* first = all.front();
    for (Selectable* s : all) {
      glm::vec2 a = centreOf(s), b = centreOf(first);
      if (a.y < b.y - 1 || (std::abs(a.y - b.y) <= 1 && a.x < b.x)) first = s;
    }
    setSelectedGameObject(first->gameObject());
    ++focusMoves_;
    return;
  }
  if (auto* slider = dynamic_cast<Slider*>(from); slider && dir.y == 0) {
    bool reversed = slider->direction == SliderDirection::RightToLeft;
    bool horizontal = slider->direction == SliderDirection::LeftToRight || reversed;
    if (horizontal) {
      float step = (slider->maxValue - slider->minValue) / 10 * (reversed ? -dir.x : dir.x);
      slider->setValue(slider->value + step);
      return;
    }
  }
  if (GameObject* to = dir.x > 0 ? from->selectOnRight.get() : dir.x < 0 ? from->selectOnLeft.get() : nullptr)
    for (Selectable* s : all)
      if (s->gameObject() == to) {
        setSelectedGameObject(to);
        ++focusMoves_;
        return;
      }
  // screen y grows downwards
  glm::vec2 want{dir.x, -dir.y};
  glm::vec2 c = centreOf(from);
  // The nearest widget that way within 45 degrees of it, by the distance ahead plus the distance aside
  // (a widget straight below beats one as near far to the side); only when there is none, the nearest
  // one further aside, up to twice as far aside as ahead. A widget further aside still (a button in the
  // far corner of the screen seen from a node of the map) is not that way. Nothing that way: the focus
  // stays.
  Selectable* best = nullptr;
  bool bestInCone = false;
  float bestCost = 0;
  for (Selectable* s : all) {
    if (s == from) continue;
    glm::vec2 d = centreOf(s) - c;
    float along = glm::dot(d, want);
    if (along <= 0.5f) continue;
    float across = std::abs(d.x * want.y - d.y * want.x);
    if (across > 2 * along) continue;
    bool inCone = across <= along;
    float cost = along + across;
    if (!best || (inCone && !bestInCone) || (inCone == bestInCone && cost < bestCost)) {
      best = s;
      bestInCone = inCone;
      bestCost = cost;
    }
  }
  if (best) {
    setSelectedGameObject(best->gameObject());
    ++focusMoves_;
  }
}

bool EventSystem::submit() {
  std::vector<Selectable*> all = focusable();
  auto* button = dynamic_cast<Button*>(focusedIn(all, selected_.get()));
  if (!button) return false;
  button->invokeClick();
  return true;
}

void EventSystem::returnFocus() {
  GameObject* gone = selected_.get();
  while (!earlier_.empty()) {
    Ref<GameObject> r = earlier_.back();
    earlier_.pop_back();
    GameObject* o = r.get();
    if (!o || o == gone || !o->activeInHierarchy() || !reachable(o)) continue;
    bool takes = false;
    for (auto* s : o->getComponents<Selectable>()) takes |= s->navigable && s->isActiveAndEnabled() && s->isInteractable();
    if (!takes) continue;
    selected_ = Ref<GameObject>(o);
    for (GameObject* g : {gone, o})
      if (g)
        for (auto* s : g->getComponents<Selectable>()) s->evaluateAndTransition();
    return;
  }
  // nothing to go back to: the next key press starts from the first widget
}

void EventSystem::update() {
  if (current() != this) return;
  if (GameObject* sel = selected_.get(); sel && !sel->activeInHierarchy()) returnFocus();
  auto pressed = [](const std::string& name) { return !name.empty() && Input::getButtonDown(name); };
  if (pressed(horizontalAxis)) {
    float v = Input::getAxisAtPress(horizontalAxis);
    if (v != 0) moveFocus({v > 0 ? 1.0f : -1.0f, 0});
  }
  if (pressed(verticalAxis)) {
    float v = Input::getAxisAtPress(verticalAxis);
    if (v != 0) moveFocus({0, v > 0 ? 1.0f : -1.0f});
  }
  if (pressed(submitButton)) submit();
}

// ---- the touch input module ----

// Widgets that a pointer holds or hovers let go, so none keeps a pressed look.
void TouchInputModule::onDisable() {
  auto held = std::move(pointers_);
  pointers_.clear();
  for (auto& [id, st] : held) {
    PointerEventData ev;
    ev.pointerId = id;
    ev.position = st.position;
    ev.pressPosition = st.pressPosition;
    if (st.dragging)
      if (auto* h = handlerOf(st.drag.get())) h->onEndDrag(ev);
    if (auto* h = handlerOf(st.press.get())) h->onPointerUp(ev);
    if (auto* h = handlerOf(st.hover.get())) h->onPointerExit(ev);
  }
}

void TouchInputModule::releaseAll(int w, int h) {
  std::vector<std::pair<int, glm::vec2>> held;
  for (auto& [id, st] : pointers_)
    if (st.down) held.push_back({id, st.position});
  for (auto& [id, pos] : held) process(id, pos, false, w, h);
}

void TouchInputModule::process(int id, glm::vec2 pos, bool down, int w, int h) {
  bool known = pointers_.count(id) > 0;
  PointerState& st = pointers_[id];
  PointerEventData ev;
  ev.pointerId = id;
  ev.position = pos;
  ev.delta = known ? pos - st.position : glm::vec2(0);
  ev.pressPosition = st.down ? st.pressPosition : pos;
  st.position = pos;
  Graphic* hitGraphic = raycastUi(pos, w, h);
  ev.hit = hitGraphic ? hitGraphic->gameObject() : nullptr;
  Component* target = ev.hit ? findHandler(ev.hit, false) : nullptr;
  EventSystem* es = EventSystem::current();
  int threshold = es ? es->pixelDragThreshold : 10;

  // Each call below may run game code that destroys widgets: every Ref is tested before use.
  auto setHover = [&](Component* next) {
    Component* prev = st.hover.get();
    if (prev == next) return;
    st.hover = Ref<Component>(next);
    if (auto* hp = handlerOf(prev)) hp->onPointerExit(ev);
    if (auto* hn = handlerOf(next)) hn->onPointerEnter(ev);
  };
  // a press selects the widget it lands on (or nothing)
  auto pressOn = [&](Component* c) {
    st.press = Ref<Component>(c);
    if (es) {
      auto* sel = dynamic_cast<Selectable*>(c);
      es->setSelectedGameObject(sel && sel->isInteractable() ? sel->gameObject() : nullptr);
    }
    if (auto* h = handlerOf(c)) h->onPointerDown(ev);
  };

  if (down && !st.down) {
    setHover(target);
    st.down = true;
    st.pressPosition = pos;
    ev.pressPosition = pos;
    st.eligibleForClick = true;
    st.dragging = false;
    pressOn(target);
    st.drag = Ref<Component>(ev.hit ? findHandler(ev.hit, true) : nullptr);
  } else if (down && st.down) {
    if (st.drag && !st.dragging && glm::length(pos - st.pressPosition) >= float(threshold)) {
      st.dragging = true;
      if (auto* h = handlerOf(st.drag.get())) h->onBeginDrag(ev);
      if (st.press && st.press.get() != st.drag.get()) {
        // a drag of a scroll view takes the pointer from the button it started on
        if (auto* h = handlerOf(st.press.get())) h->onPointerUp(ev);
        st.press = Ref<Component>();
      }
      st.eligibleForClick = false;
    }
    if (st.dragging) {
      if (auto* h = handlerOf(st.drag.get())) h->onDrag(ev);
      setHover(target);
    } else if (!st.drag && target != st.hover.get()) {
      // a held finger slides off one widget and onto another: the first lets go, the second is pressed
      ev.slid = true;
      Component* prev = st.hover.get();
      st.hover = Ref<Component>(target);
      if (auto* hp = handlerOf(prev)) hp->onPointerExit(ev);
      if (prev && st.press.get() == prev) {
        if (auto* hp = handlerOf(prev)) hp->onPointerUp(ev);
        st.press = Ref<Component>();
      }
      if (auto* hn = handlerOf(target)) hn->onPointerEnter(ev);
      if (target && st.hover.get() == target) {
        pressOn(target);
        st.eligibleForClick = true;
      }
    } else {
      setHover(target);
    }
  } else if (!down && st.down) {
    st.down = false;
    if (st.dragging)
      if (auto* h = handlerOf(st.drag.get())) h->onEndDrag(ev);
    Component* pressed = st.press.get();
    st.press = Ref<Component>();
    if (auto* h = handlerOf(pressed)) {
      h->onPointerUp(ev);
      if (st.eligibleForClick && pressed == target) h->onPointerClick(ev);
    }
    st.drag = Ref<Component>();
    st.dragging = false;
    st.eligibleForClick = false;
    if (id != UiInput::mouseId) {
      setHover(nullptr);  // a lifted finger hovers nowhere
      pointers_.erase(id);
      return;
    }
    setHover(target);
  } else {
    setHover(target);
    if (id != UiInput::mouseId) pointers_.erase(id);
  }
}

void TouchInputModuleHelper::start() {
  if (auto* m = getComponent<TouchInputModule>()) {
    m->forceModuleActive = true;
    m->setEnabled(true);
  }
}

// ---- the feed ----

namespace {
TouchInputModule* activeModule() {
  EventSystem* es = EventSystem::ensure();
  if (!es || !es->gameObject()->activeInHierarchy()) return nullptr;
  for (auto* m : es->gameObject()->getComponents<TouchInputModule>())
    if (m->enabled()) return m;
  return nullptr;
}
}  // namespace

namespace {
std::function<void(int, float, float, bool)> pointerObserver;
}

void UiInput::setPointerObserver(std::function<void(int, float, float, bool)> observer) {
  pointerObserver = std::move(observer);
}

void UiInput::pointer(int id, float x, float y, bool down) {
  if (pointerObserver) pointerObserver(id, x, y, down);
  if (TouchInputModule* m = activeModule()) m->process(id, {x, y}, down, screen.x, screen.y);
}

void UiInput::releaseAll() {
  if (EventSystem* es = EventSystem::current())
    for (auto* m : es->gameObject()->getComponents<TouchInputModule>()) m->releaseAll(screen.x, screen.y);
}

void UiInput::setScreenSize(int w, int h) {
  if (w > 0 && h > 0) screen = {w, h};
}

glm::ivec2 UiInput::screenSize() { return screen; }

bool UiInput::click(const std::string& path) {
  Engine* e = Engine::current();
  GameObject* o = e ? e->find(path) : nullptr;
  if (!o) {
    logWarning("click " + path + ": no active object at that path");
    return false;
  }
  UiRect r;
  if (!screenRectOf(o, screen.x, screen.y, r)) {
    logWarning("click " + path + ": the object is on no canvas");
    return false;
  }
  glm::vec2 c = r.center();
  Graphic* hit = raycastUi(c, screen.x, screen.y);
  bool reaches = false;
  for (GameObject* p = hit ? hit->gameObject() : nullptr; p && !reaches; p = p->parent()) reaches = p == o;
  // a finger id of its own, so a click does not disturb fingers that are down
  constexpr int clickFinger = 1 << 20;
  pointer(clickFinger, c.x, c.y, true);
  pointer(clickFinger, c.x, c.y, false);
  if (!reaches) logWarning("click " + path + ": something else is under its centre");
  return reaches;
}

bool UiInput::hold(const std::string& path, bool down) {
  // one finger per held path, far from the ids of real fingers and of click
  static std::map<std::string, int> fingers;
  static int nextFinger = 1 << 21;
  auto it = fingers.find(path);
  if (!down) {
    if (it == fingers.end()) return false;
    glm::vec2 c{0, 0};
    UiRect r;
    Engine* e = Engine::current();
    if (GameObject* o = e ? e->find(path) : nullptr; o && screenRectOf(o, screen.x, screen.y, r)) c = r.center();
    pointer(it->second, c.x, c.y, false);
    fingers.erase(it);
    return true;
  }
  Engine* e = Engine::current();
  GameObject* o = e ? e->find(path) : nullptr;
  UiRect r;
  if (!o || !screenRectOf(o, screen.x, screen.y, r)) return false;
  if (it == fingers.end()) it = fingers.emplace(path, nextFinger++).first;
  glm::vec2 c = r.center();
  pointer(it->second, c.x, c.y, true);
  return true;
}

}  // namespace engine
