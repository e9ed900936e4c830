#pragma once
// A scroll view: the content rectangle moves inside the viewport when dragged, keeps gliding
// after a flick, and stays within the viewport unless the movement is unrestricted.
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };
template <>
struct EnumNames<ScrollMovement> {
  static constexpr EnumEntry entries[] = {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}};
};

class ScrollRect : public Component, public PointerHandler {
  QUORK_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  ScrollMovement movementType = ScrollMovement::Elastic;
  bool inertia = true;
  float decelerationRate = 0.135f;  // of the speed left after one second
  glm::vec2 velocity{0};            // canvas units per second
  // When the selection moves from one element of the content to another (the keys walking a list or a
  // map), or keys or a pad move it into the content, the newly selected one is brought to the middle of
  // the view, as far as the edges allow.
  bool followSelection = false;

  template <class D>
  static void describe(D& d) {
    d.field("content", &ScrollRect::content);
    d.field("viewport", &ScrollRect::viewport);
    d.field("horizontal", &ScrollRect::horizontal);
    d.field("vertical", &ScrollRect::vertical);
    d.field("movementType", &ScrollRect::movementType);
    d.field("inertia", &ScrollRect::inertia);
    d.field("decelerationRate", &ScrollRect::decelerationRate);
    d.field("followSelection", &ScrollRect::followSelection);
    d.op("StopMovement", &ScrollRect::stopMovement);
  }

  // 0 = left/bottom edge of the content in view, 1 = right/top edge; set values are clamped to 0..1.
  // A content no larger than the viewport reads 0 and does not move.
  glm::vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void setNormalizedPosition(glm::vec2 p);
  float horizontalNormalizedPosition() const { return normalized(0); }
  float verticalNormalizedPosition() const { return normalized(1); }
  void setHorizontalNormalizedPosition(float v) { setNormalized(0, v); }
  void setVerticalNormalizedPosition(float v) { setNormalized(1, v); }
  void stopMovement() { velocity = glm::vec2(0); }
  bool dragging() const { return dragging_; }

  bool handlesDrag() const override { return true; }
  void onBeginDrag(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onEndDrag(PointerEventData& e) override;
  void lateUpdate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  bool bounds(UiRect& view, UiRect& contentRect) const;
  float normalized(int axis) const;
  void setNormalized(int axis, float v);
  // Moves the content by a canvas-space offset, along the enabled axes.
  void moveContent(glm::vec2 canvasDelta);
  glm::vec2 clampOffset() const;  // canvas-space move that brings the content back within bounds
  glm::vec2 pointerCanvas(glm::vec2 screen) const;
  bool inContent(const GameObject* o) const;
  void revealSelection();
  Ref<GameObject> lastSelected_;
  bool dragging_ = false;
  int followedMoves_ = 0;  // the event system's focus moves already followed
  glm::vec2 dragStartPointer_{0};
  glm::vec2 dragLastPointer_{0};
  glm::vec2 dragMoved_{0};  // canvas units moved since the last frame
};

// Clips the drawing of everything below its object to its rectangle, and lets no pointer reach the
// parts outside it (the viewport of a scroll view). Focus moves by keys still reach a widget hidden by
// it; a scroll view brings the focused widget into its viewport.
class RectMask2D : public Component {
  QUORK_COMPONENT(RectMask2D)
 public:
  template <class D>
  static void describe(D&) {}
};

}  // namespace engine
