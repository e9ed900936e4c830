#pragma once
// An orthographic camera looking down -z at the xy plane. The one tagged "MainCamera" is the main camera.
#include "engine/core/Component.h"

namespace engine {

class Camera : public Component {
  QUORK_COMPONENT(Camera)
 public:
  float orthographicSize = 5;  // half the visible height in world units
  Color backgroundColor = Color::rgba(0.2f, 0.3f, 0.45f);
  float aspect = 16.0f / 9.0f;
  template <class D>
  static void describe(D& d) {
    d.field("orthographicSize", &Camera::orthographicSize);
    d.field("backgroundColor", &Camera::backgroundColor);
  }
};

}  // namespace engine
