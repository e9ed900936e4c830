/*
 * Moves a content rectangle behind a viewport by dragging, gliding, a normalized position or a
 * change of selection. Distances are measured in canvas units, then divided by the scale of the
 * content's parent before they go into anchoredPosition. Drag events move the content at once and
 * add up the pointer's travel; lateUpdate turns that travel into a velocity, and after the release
 * it slows the glide and pulls the content back to its limits unless movement is unrestricted.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiInput.h"

namespace engine {

namespace {
glm::ivec2 scr() { return UiInput::screenSize(); }
}  // namespace

// False when there is no content or either rectangle can't be laid out; the outputs are then not
// to be used.
bool ScrollRect::bounds(UiRect& view, UiRect& c) const {
  RectTransform* content_ = content.get();
  if (!content_ || !gameObject()) return false;
  const GameObject* v = viewport ? viewport->gameObject() : gameObject();
  glm::ivec2 s = scr();
  return canvasRectOf(v, s.x, s.y, view) && canvasRectOf(content_->gameObject(), s.x, s.y, c);
}

float ScrollRect::normalized(int axis) const {
  UiRect view, c;
  if (!bounds(view, c)) return 0;
  float hidden = (axis ? c.height - view.height : c.width - view.width);
  if (hidden <= 0) return 0;
  float vmin = axis ? view.y : view.x, cmin = axis ? c.y : c.x;
  // 0 shows the content's left or lower end, 1 the right or upper. A view from 0 to 100 over
  // content from -50 to 250 hides 200, so this gives 50 / 200 = 0.25.
  return (vmin - cmin) / hidden;
}

// Unlike moveContent, this pays no heed to the horizontal and vertical switches.
void ScrollRect::setNormalized(int axis, float value) {
  UiRect view, c;
  if (!bounds(view, c)) return;
  float hidden = (axis ? c.height - view.height : c.width - view.width);
  if (hidden <= 0) return;
  value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  float vmin = axis ? view.y : view.x, cmin = axis ? c.y : c.x;
  glm::vec2 d(0);
  // With that same view and content, a value of 0.75 puts the content's start at -150, a move of
  // -100.
  d[axis] = (vmin - value * hidden) - cmin;
  RectTransform* ct = content.get();
  UiFrame pf;
  glm::ivec2 s = scr();
  if (!ct->gameObject()->parent() || !uiFrameOf(ct->gameObject()->parent(), s.x, s.y, pf)) return;
  if (pf.scale[axis] != 0) ct->anchoredPosition[axis] += d[axis] / pf.scale[axis];
}

void ScrollRect::setNormalizedPosition(glm::vec2 p) {
  setNormalized(0, p.x);
  setNormalized(1, p.y);
}

void ScrollRect::moveContent(glm::vec2 d) {
  RectTransform* ct = content.get();
  if (!ct) return;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  UiFrame pf;
  glm::ivec2 s = scr();
  if (!ct->gameObject()->parent() || !uiFrameOf(ct->gameObject()->parent(), s.x, s.y, pf)) return;
  // A parent scale of zero on an axis leaves that axis alone, which avoids dividing by it.
  for (int a = 0; a < 2; ++a)
    if (pf.scale[a] != 0) ct->anchoredPosition[a] += d[a] / pf.scale[a];
}

glm::vec2 ScrollRect::clampOffset() const {
  UiRect view, c;
  if (!bounds(view, c)) return glm::vec2(0);
  glm::vec2 off(0);
  RectTransform* ct = content.get();
  for (int a = 0; a < 2; ++a) {
    float vmin = a ? view.y : view.x, vsize = a ? view.height : view.width;
    float cmin = a ? c.y : c.x, csize = a ? c.height : c.width;
    float cmax = cmin + csize, vmax = vmin + vsize;
    if (csize < vsize) {
      // a small content keeps its pivot's place: its bounds grow to the view's size around the pivot
      float excess = vsize - csize;
      // With pivot 1, content from 50 to 90 in a view from 0 to 100 counts as -10 to 90, so the
      // offset is 10 and it comes to rest against the top, at 60 to 100.
      cmin -= excess * ct->pivot[a];
      cmax += excess * (1 - ct->pivot[a]);
    }
    if (cmin > vmin) off[a] = vmin - cmin;
    else if (cmax < vmax) off[a] = vmax - cmax;
  }
  return off;
}

glm::vec2 ScrollRect::pointerCanvas(glm::vec2 p) const {
  glm::ivec2 s = scr();
  Canvas* root = gameObject()->getComponentInParent<Canvas>();
  if (!root) return p;
  root = root->rootCanvas();
  return screenToCanvas(*root, p, s.x, s.y);
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
  if (!isActiveAndEnabled()) return;
  stopMovement();
  dragging_ = true;
  // Starting from the press position lets the first drag event include the distance covered before
  // the drag began.
  dragStartPointer_ = dragLastPointer_ = pointerCanvas(e.pressPosition);
  dragMoved_ = glm::vec2(0);
}

void ScrollRect::onDrag(PointerEventData& e) {
  if (!dragging_ || !isActiveAndEnabled()) return;
  glm::vec2 p = pointerCanvas(e.position);
  glm::vec2 d = p - dragLastPointer_;
  dragLastPointer_ = p;
  if (!horizontal) d.x = 0;
  if (!vertical) d.y = 0;
  moveContent(d);
  if (movementType != ScrollMovement::Unrestricted) moveContent(clampOffset());
  // Counts the pointer's travel, even where the clamp held the content back.
  dragMoved_ += d;
}

void ScrollRect::onEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::onEnable() {
  // moves made before the view was shown are not its to follow
  EventSystem* es = EventSystem::current();
  followedMoves_ = es ? es->focusMoves() : 0;
}

void ScrollRect::onDisable() {
  dragging_ = false;
  stopMovement();
}

bool ScrollRect::inContent(const GameObject* o) const {
  const GameObject* root = content ? content->gameObject() : nullptr;
  for (; o && root; o = o->parent())
    if (o == root) return true;
  return false;
}

void ScrollRect::revealSelection() {
  EventSystem* es = EventSystem::current();
  GameObject* sel = es ? es->currentSelectedGameObject() : nullptr;
  GameObject* before = lastSelected_.get();
  // a move by keys or a pad since the last look (the first step into the content from outside it too)
  const int moves = es ? es->focusMoves() : 0;
  const bool byKeys = moves != followedMoves_;
  // Taken over even if the selection is unchanged, so an old key move is not credited to a later
  // selection.
  followedMoves_ = moves;
  if (sel == before) return;
  lastSelected_ = Ref<GameObject>(sel);
  // Goes on only for a widget below the content, reached by a key move or from another object
  // within the content.
  if (!sel || !(inContent(before) || byKeys) || !inContent(sel) || sel == content->gameObject()) return;
  UiRect view, r;
  glm::ivec2 s = scr();
  const GameObject* v = viewport ? viewport->gameObject() : gameObject();
  if (!canvasRectOf(v, s.x, s.y, view) || !canvasRectOf(sel, s.x, s.y, r)) return;
  glm::vec2 d(0);
  for (int a = 0; a < 2; ++a) {
    float vmin = a ? view.y : view.x, vsize = a ? view.height : view.width;
    float rmin = a ? r.y : r.x, rsize = a ? r.height : r.width;
    if (rmin >= vmin && rmin + rsize <= vmin + vsize) continue;  // wholly in view already
    // Centres the widget: in a view from 0 to 100, one at 120 to 140 needs -80. This may overshoot
    // the content's end; the clamp in lateUpdate corrects that.
    d[a] = (vmin + vsize / 2) - (rmin + rsize / 2);
  }
  if (d == glm::vec2(0)) return;
  stopMovement();
  moveContent(d);
}

void ScrollRect::lateUpdate() {
  float dt = Time::unscaledDeltaTime();
  // The drag velocity below divides by dt.
  if (dt <= 0) return;
  if (followSelection && !dragging_) revealSelection();
  if (dragging_) {
    // Blends towards the pointer's speed to even out jerky input. With dt 0.02 and 10 units moved,
    // the speed is 500 and the weight 0.2, so a velocity of 0 becomes 100.
    if (inertia) velocity = velocity + (dragMoved_ / dt - velocity) * std::min(1.0f, dt * 10);
    dragMoved_ = glm::vec2(0);
    return;
  }
  if (!inertia) velocity = glm::vec2(0);
  if (velocity != glm::vec2(0)) {
    // The rate is the share of speed left after one second, whatever the frame rate: 0.25 over
    // half a second leaves half.
    velocity *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
    // The decay alone only approaches zero, so slow remainders are cut off to end the glide.
    if (std::abs(velocity.x) < 1) velocity.x = 0;
    if (std::abs(velocity.y) < 1) velocity.y = 0;
    moveContent(velocity * dt);
  }
  if (movementType != ScrollMovement::Unrestricted) {
    glm::vec2 off = clampOffset();
    for (int a = 0; a < 2; ++a)
      if (off[a] != 0) velocity[a] = 0;  // the edge stops the glide
    moveContent(off);
  }
}

}  // namespace engine
