/*
 * Turns a rectangle's stored fields into its laid-out extents, and turns edits of its edges or
 * size back into those fields. Measuring goes through the canvas helpers at a given screen size.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiInput.h"

namespace engine {

UiRect RectTransform::rect() const {
  glm::ivec2 s = UiInput::screenSize();
  UiFrame f;
  if (!gameObject() || !uiFrameOf(gameObject(), s.x, s.y, f)) {
    // under no canvas: the size is what the fields say
    glm::vec2 size = sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  }
  return {f.min.x, f.min.y, f.max.x - f.min.x, f.max.y - f.min.y};
}

void RectTransform::setOffsetMin(glm::vec2 v) {
  glm::vec2 d = v - offsetMin();
  sizeDelta -= d;
  // The pivot's share of the move keeps offsetMax still: with pivot 0.5, size 100 and position 0,
  // raising the lower edge from -50 to -30 gives size 80 and position 10.
  anchoredPosition += d * (glm::vec2(1) - pivot);
}

void RectTransform::setOffsetMax(glm::vec2 v) {
  glm::vec2 d = v - offsetMax();
  sizeDelta += d;
  anchoredPosition += d * pivot;
}

void RectTransform::setSizeWithCurrentAnchors(glm::vec2 size) {
  glm::vec2 current(rect().width, rect().height);
  // Adds only the difference, because the laid-out size may also contain the anchors' span.
  sizeDelta += size - current;
}

glm::vec2 RectTransform::localScale() const {
  glm::vec3 s = transform().localScale();
  return {s.x, s.y};
}

void RectTransform::setLocalScale(glm::vec2 s) {
  glm::vec3 old = transform().localScale();
  transform().setLocalScale({s.x, s.y, old.z});
}

UiRect RectTransform::screenRect(int w, int h) const {
  if (w <= 0 || h <= 0) {
    glm::ivec2 s = UiInput::screenSize();
    w = s.x;
    h = s.y;
  }
  UiRect r;
  if (gameObject()) screenRectOf(gameObject(), w, h, r);
  return r;
}

}  // namespace engine
