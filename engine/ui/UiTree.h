#pragma once
// The graphics of every canvas in drawing order (back to front), shared by drawing and hit testing.
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;

struct UiGraphicEntry {
  Graphic* graphic;
  Canvas* root;     // the canvas that lays it out and sorts it
  Canvas* nearest;  // the canvas whose raycaster decides whether pointers reach it
  const GameObject* mask;  // the nearest object at or above it with a RectMask2D, or none
};
// Fills out (cleared first), reusing its storage.
void collectUiGraphics(std::vector<UiGraphicEntry>& out);

}  // namespace engine
