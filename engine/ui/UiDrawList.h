#pragma once
// What the interface toolkit hands the renderer each frame: screen-space images and texts in draw
// order (back to front). The toolkit owns layout and input; the renderer only paints these.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Reflect.h"

namespace engine {

class Sprite;

struct UiTextRun {
  std::string text;  // plain text of one colour (rich-text tags already resolved)
  Color color;
};

struct UiDrawItem {
  enum class Kind { Image, Text } kind = Kind::Image;
  // Screen rectangle in pixels, origin at the top-left of the window, before rotation.
  glm::vec2 min{0}, max{0};
  Color color;                     // tint for images; multiplied into every text run
  std::shared_ptr<Sprite> sprite;  // may be empty: a plain coloured rectangle
  // Sliced images: the screen pixels the sprite's border takes (left, bottom, right, top); all zero
  // draws the sprite stretched over the rectangle.
  glm::vec4 border{0};
  // Text
  std::vector<UiTextRun> runs;
  float fontSize = 24;  // pixels
  enum class Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight }
      align = Align::MiddleCenter;
  bool outline = false;
  Color outlineColor{0, 0, 0, 1};
  bool wrap = true;
  // Drawn only inside this screen rectangle (a scroll view's viewport), when clipped.
  bool clipped = false;
  glm::vec2 clipMin{0}, clipMax{0};
};

// Implemented by the interface toolkit; the renderer calls it once a frame with the window size.
// The list is rebuilt in place by the next call.
const std::vector<UiDrawItem>& collectUiDrawList(int screenWidth, int screenHeight);

}  // namespace engine
