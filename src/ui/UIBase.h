#pragma once
// The base of the star displays: up to three star images that show a count of stars, lit or unlit.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

class UIBase : public engine::Component {
  QUORK_COMPONENT(UIBase)
 public:
  std::shared_ptr<engine::Sprite> starOn;
  std::shared_ptr<engine::Sprite> starOff;
  engine::Ref<engine::Image> star1;
  engine::Ref<engine::Image> star2;  // optional
  engine::Ref<engine::Image> star3;  // optional

  template <class D>
  static void describe(D& d) {
    d.field("starOn", &UIBase::starOn);
    d.field("starOff", &UIBase::starOff);
    d.field("star1", &UIBase::star1);
    d.field("star2", &UIBase::star2);
    d.field("star3", &UIBase::star3);
  }

  // Every present star off, then the first `stars` lit for 1 to 3; any other count leaves all off.
  virtual void setStarImages(int stars);
};
