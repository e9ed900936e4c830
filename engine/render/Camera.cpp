/*
 * Holds the screen size shared by the whole program, works out the world rectangle a camera sees
 * and manages the steps a camera draws before its renderers. The screen size is 1280 by 720 at 96
 * dpi until Screen::set replaces it. The registration function at the end makes the render
 * components known to the engine.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
struct ScreenState {
  int width = 1280, height = 720;
  float dpi = 96;
} screenState;
}  // namespace

int Screen::width() { return screenState.width; }
int Screen::height() { return screenState.height; }
float Screen::dpi() { return screenState.dpi; }
void Screen::set(int width, int height, float dpi) { screenState = {width, height, dpi}; }

glm::vec2 Camera::position() const {
  glm::vec3 p = transform().position();
  return {p.x, p.y};
}
// At size 5 and aspect 16/9 the view reaches about 8.89 units sideways and 5 up and down.
glm::vec2 Camera::viewMin() const { return position() - glm::vec2(orthographicSize * aspect, orthographicSize); }
glm::vec2 Camera::viewMax() const { return position() + glm::vec2(orthographicSize * aspect, orthographicSize); }

int Camera::addDrawStep(std::shared_ptr<Sprite> texture, Color color) {
  // Ids count up from 1, and a removed step's id is not handed out again.
  int id = ++nextStep_;
  steps_.push_back({id, std::move(texture), color});
  return id;
}
void Camera::removeDrawStep(int id) {
  std::erase_if(steps_, [id](const CameraDrawStep& s) { return s.id == id; });
}

void registerSpriteLoader();

void registerRenderComponents() {
  registerComponent<Camera>();
  registerComponent<SpriteRenderer>();
  registerComponent<MeshFilter>();
  registerComponent<MeshRenderer>();
  registerComponent<LineRenderer>();
  registerComponent<TextMesh>();
  registerComponent<SkyRenderer>();
  registerComponent<ParticleSystem>();
  registerSpriteLoader();
  installPresentation();
}

}  // namespace engine
