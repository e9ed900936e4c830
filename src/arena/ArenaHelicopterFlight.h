#pragma once
// The helicopter's flight path for its animation: the clip moves `progress` from 0 to 1 and the object
// follows the straight line from `from` to `to`.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class ArenaHelicopterFlight : public engine::Component {
  QUORK_COMPONENT(ArenaHelicopterFlight)
 public:
  glm::vec3 from{0};
  glm::vec3 to{0};
  float progress = 0;

  template <class D>
  static void describe(D& d) {
    d.field("from", &ArenaHelicopterFlight::from);
    d.field("to", &ArenaHelicopterFlight::to);
    d.field("progress", &ArenaHelicopterFlight::progress);
  }
  void onEnable() override;
  void lateUpdate() override;

 private:
  void place();
};
