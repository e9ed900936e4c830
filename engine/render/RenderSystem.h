#pragma once
// Draws the main camera's view each frame: clear to the camera's background, its full-view steps
// (the sky), every enabled renderer in sorting order, then the interface draw list on top. It also
// tells renderers' objects when they enter or leave the view (onBecameVisible / onBecameInvisible),
// with every back end, the null one included.
//
// The view keeps the camera's 16:9 aspect: a window of another shape is letterboxed (black bars), and
// the interface is laid out in the same letterboxed area.
#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

class Engine;
class Renderer;
class Camera;

class RenderSystem {
 public:
  static constexpr float kAspect = 16.0f / 9.0f;
  RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;

  // Adds an after-frame hook to the engine: visibility every frame, drawing when drawEveryFrame.
  void install(bool drawEveryFrame);
  // The letterboxed view inside the output, in pixels.
  struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;
  };
  Viewport viewport() const;
  void updateVisibility();
  void draw();  // one frame (no present)
  void present() { backend_->present(); }
  bool saveScreenshot(const std::string& file);
  RenderBackend& backend() { return *backend_; }
  // The running one (the last installed), or null.
  static RenderSystem* current();
  // Sorting layer index of a name; unknown names sort with "Default".
  int sortingLayerIndex(const std::string& name) const;

 private:
  void drawRenderer(Renderer* r, const Camera& cam, const Viewport& vp);
  void drawUi(const Viewport& vp);
  Engine& engine_;
  std::unique_ptr<RenderBackend> backend_;
  std::shared_ptr<RenderSystem*> token_;
  std::vector<std::string> sortingLayers_;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Installs the window loop, the headless set-up and the screenshot writer in the runner.
void installPresentation();

}  // namespace engine
