#pragma once
// An orthographic camera looking down -z at the xy plane. The one tagged "MainCamera" is the main camera.
// The view is always 16:9 (the window letterboxes), orthographicSize is half its height in world units.
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

class Sprite;

// The drawable area: the letterboxed view in pixels, and the display's dots per inch.
class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static void set(int width, int height, float dpi);  // the renderer keeps this current
};

// A step the camera runs after clearing and before any renderer: copies a texture over the whole view.
struct CameraDrawStep {
  int id = 0;
  std::shared_ptr<Sprite> texture;  // empty: the colour alone
  Color color;
};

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

  glm::vec2 position() const;
  // The world rectangle the camera sees.
  glm::vec2 viewMin() const;
  glm::vec2 viewMax() const;
  static int pixelWidth() { return Screen::width(); }
  static int pixelHeight() { return Screen::height(); }

  // Full-view drawing steps, run in the order they were added.
  int addDrawStep(std::shared_ptr<Sprite> texture, Color color = {});
  void removeDrawStep(int id);
  const std::vector<CameraDrawStep>& drawSteps() const { return steps_; }

 private:
  std::vector<CameraDrawStep> steps_;
  int nextStep_ = 0;
};

}  // namespace engine
