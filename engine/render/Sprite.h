#pragma once
// A sprite: a rectangle of a sheet image with a pivot and a scale in pixels per world unit.
// Content names one as "Sprites/<Sheet>/<name>" (a sheet PNG with a JSON of rectangles beside it) or
// "Sprites/<file>" for a lone PNG, which is one sprite pivoted at its centre at 64 pixels per unit.
// A sheet entry may give a "border" [left, bottom, right, top] in pixels for sliced interface images.
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Reflect.h"

namespace engine {

class Sprite : public Resource {
 public:
  static constexpr const char* resourceKind = "sprite";
  std::string imagePath;         // absolute path of the sheet PNG
  int x = 0, y = 0, w = 0, h = 0;  // pixels, y from the top of the image
  glm::vec2 pivot{0.5f, 0.5f};   // normalised, y from the bottom
  float pixelsPerUnit = 64;
  // The edges a sliced interface image keeps at their size, in pixels: left, bottom, right, top.
  glm::vec4 border{0};
  int imageWidth = 0, imageHeight = 0;  // of the whole sheet, in pixels
  glm::vec2 sizeInUnits() const { return {float(w) / pixelsPerUnit, float(h) / pixelsPerUnit}; }
  // Filled by the renderer that uploads the image; opaque to everyone else.
  std::shared_ptr<void> texture;
};

}  // namespace engine
