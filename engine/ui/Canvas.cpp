/*
 * Keeps the list of enabled canvases and turns anchored rectangles into canvas units and screen
 * pixels. Layout queries climb from an object to its topmost object with an enabled canvas, then
 * resolve rectangles from that root back down, so a nested canvas is laid out like any other
 * child. The root's scaler sets how many pixels one canvas unit covers. Nothing is cached between
 * calls: each query walks the parents again.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
bool activeCanvas(const GameObject* o, Canvas*& out) {
  for (auto& comp : o->components())
    if (auto* c = dynamic_cast<Canvas*>(comp.get()); c && c->enabled()) {
      out = c;
      return true;
    }
  return false;
}

// Enabled canvases in enable order; one that leaves is a hole until the list is next read.
std::vector<Canvas*>& canvasRegistry() {
  static std::vector<Canvas*> v;
  return v;
}
size_t canvasHoles = 0;

// Climbs to the top without stopping at the first canvas, so the last match, the outermost, wins.
// With no match `canvas` is left untouched, which rootCanvas() relies on to fall back to itself.
const GameObject* rootCanvasObject(const GameObject* o, Canvas** canvas) {
  const GameObject* root = nullptr;
  for (const GameObject* p = o; p; p = p->parent()) {
    Canvas* c = nullptr;
    if (activeCanvas(p, c)) {
      root = p;
      if (canvas) *canvas = c;
    }
  }
  return root;
}
}  // namespace

void Canvas::onEnable() {
  leaveRegistry();
  registryIndex_ = canvasRegistry().size();
  canvasRegistry().push_back(this);
}
void Canvas::onDisable() { leaveRegistry(); }
Canvas::~Canvas() { leaveRegistry(); }
void Canvas::leaveRegistry() {
  auto& v = canvasRegistry();
  if (registryIndex_ < v.size() && v[registryIndex_] == this) {
    // Nulling the slot instead of erasing it keeps the other canvases' stored indexes valid and
    // shifts nothing under a caller walking the list.
    v[registryIndex_] = nullptr;
    ++canvasHoles;
  }
  // SIZE_MAX fails the bounds test above, so a disable followed by destruction counts one hole
  // only.
  registryIndex_ = SIZE_MAX;
}
const std::vector<Canvas*>& Canvas::enabledCanvases() {
  auto& v = canvasRegistry();
  if (canvasHoles) {
    size_t j = 0;
    for (Canvas* c : v)
      if (c) {
        c->registryIndex_ = j;
        v[j++] = c;
      }
    v.resize(j);
    canvasHoles = 0;
  }
  return v;
}

bool Canvas::isRootCanvas() const { return gameObject() && rootCanvasObject(gameObject(), nullptr) == gameObject(); }

Canvas* Canvas::rootCanvas() {
  Canvas* c = this;
  if (gameObject()) rootCanvasObject(gameObject(), &c);
  return c;
}

float CanvasScaler::scaleFor(int w, int h) const {
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float lw = std::log2(float(w) / referenceResolution.x);
  float lh = std::log2(float(h) / referenceResolution.y);
  // Blending logarithms makes the mix geometric: 1600x600 against 800x600 gives lw 1 and lh 0, so
  // a match of 0.5 yields 2^0.5, about 1.41.
  return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor(int w, int h) const {
  if (gameObject())
    if (auto* s = gameObject()->getComponent<CanvasScaler>(); s && s->enabled()) return s->scaleFor(w, h);
  return 1;
}

glm::vec2 Canvas::canvasSize(int w, int h) const {
  float s = scaleFactor(w, h);
  return {float(w) / s, float(h) / s};
}

GroupState groupStateOf(const GameObject* o) {
  GroupState g;
  for (const GameObject* p = o; p; p = p->parent()) {
    if (!p->activeInHierarchy()) continue;
    bool stop = false;
    for (auto& comp : p->components()) {
      auto* cg = dynamic_cast<CanvasGroup*>(comp.get());
      if (!cg || !cg->enabled()) continue;
      g.alpha *= std::clamp(cg->alpha, 0.0f, 1.0f);
      g.interactable = g.interactable && cg->interactable;
      g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
      stop = stop || cg->ignoreParentGroups;
    }
    // Tested after the component loop, so every enabled group on this object still counts.
    if (stop) break;
  }
  return g;
}

namespace {
bool frameBelow(const GameObject* o, const GameObject* root, glm::vec2 canvasSize, UiFrame& out) {
  if (o == root) {
    // The root's rectangle is centred on its pivot; for 800x600 the corner (-400, -300) plus the
    // offset (400, 300) lands on canvas (0, 0).
    out.min = -canvasSize / 2.0f;
    out.max = canvasSize / 2.0f;
    out.scale = glm::vec2(1);
    out.offset = canvasSize / 2.0f;
    return true;
  }
  UiFrame pf;
  if (!o->parent() || !frameBelow(o->parent(), root, canvasSize, pf)) return false;
  auto* rt = o->getComponent<RectTransform>();
  if (!rt) {
    out = pf;  // a plain object passes its parent's rectangle on
    return true;
  }
  glm::vec2 span = pf.max - pf.min;
  glm::vec2 aMin = pf.min + rt->anchorMin * span;
  glm::vec2 aMax = pf.min + rt->anchorMax * span;
  // Stretched anchors make sizeDelta a difference from the parent: anchors 0 to 1 across 800 with
  // -20 give 780.
  glm::vec2 size = aMax - aMin + rt->sizeDelta;
  glm::vec2 pivotPos = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
  glm::vec3 s = o->transform().localScale();
  out.min = -rt->pivot * size;
  out.max = (glm::vec2(1) - rt->pivot) * size;
  out.scale = pf.scale * glm::vec2(s.x, s.y);
  out.offset = pf.toCanvas(pivotPos);
  return true;
}
}  // namespace

bool uiFrameOf(const GameObject* o, int w, int h, UiFrame& out) {
  Canvas* canvas = nullptr;
  const GameObject* root = rootCanvasObject(o, &canvas);
  if (!root) return false;
  return frameBelow(o, root, canvas->canvasSize(w, h), out);
}

bool canvasRectOf(const GameObject* o, int w, int h, UiRect& out) {
  UiFrame f;
  if (!uiFrameOf(o, w, h, f)) return false;
  glm::vec2 a = f.toCanvas(f.min), b = f.toCanvas(f.max);
  glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);  // a negative scale mirrors
  out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  return true;
}

bool screenRectOf(const GameObject* o, int w, int h, UiRect& out) {
  Canvas* canvas = nullptr;
  if (!rootCanvasObject(o, &canvas)) return false;
  UiRect c;
  if (!canvasRectOf(o, w, h, c)) return false;
  float s = canvas->scaleFactor(w, h);
  // Flips y, so the rectangle's top edge becomes its origin: y 10, height 50, scale 2 on a 600
  // pixel screen gives 600 - 120 = 480.
  out = {c.x * s, float(h) - (c.y + c.height) * s, c.width * s, c.height * s};
  return true;
}

glm::vec2 screenToCanvas(const Canvas& root, glm::vec2 p, int w, int h) {
  float s = root.scaleFactor(w, h);
  return {p.x / s, (float(h) - p.y) / s};
}

}  // namespace engine
