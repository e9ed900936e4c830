#pragma once
// The rectangle of an interface object inside its parent's rectangle: two anchors (fractions of the
// parent), a pivot (fraction of itself), the pivot's offset from the anchors and the size beyond the
// anchors' span. The object's engine Transform still exists; its local scale scales the rectangle
// about the pivot, and scales everything below it.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 center() const { return {x + width / 2, y + height / 2}; }
  bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
  QUORK_COMPONENT(RectTransform)
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0, 0};
  glm::vec2 sizeDelta{100, 100};

  template <class D>
  static void describe(D& d) {
    d.field("anchorMin", &RectTransform::anchorMin);
    d.field("anchorMax", &RectTransform::anchorMax);
    d.field("pivot", &RectTransform::pivot);
    d.field("anchoredPosition", &RectTransform::anchoredPosition);
    d.field("sizeDelta", &RectTransform::sizeDelta);
  }

  // The rectangle in its own units, relative to the pivot (x, y = lower left corner), laid out
  // for the current screen size (UiInput::screenSize).
  UiRect rect() const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  // Lower-left and upper-right corners relative to the anchors.
  glm::vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  glm::vec2 offsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1) - pivot); }
  void setOffsetMin(glm::vec2 v);
  void setOffsetMax(glm::vec2 v);
  // The lower and upper edges in y, leaving x alone.
  void setLowerEdgeY(float y) { setOffsetMin({offsetMin().x, y}); }
  void setUpperEdgeY(float y) { setOffsetMax({offsetMax().x, y}); }
  void setSizeWithCurrentAnchors(glm::vec2 size);
  glm::vec2 localScale() const;
  void setLocalScale(glm::vec2 s);

  // The rectangle on the screen in pixels, y down from the top-left corner, for a screen of w x h
  // (the current screen size when w or h is 0). Empty when the object is under no canvas.
  UiRect screenRect(int w = 0, int h = 0) const;
};

}  // namespace engine
