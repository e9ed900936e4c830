#include "player/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

QUORK_REGISTER_COMPONENT(CameraFollow);

void CameraFollow::start() {
  if (engine::GameObject* player = engine::Engine::instance().findWithTag("Player")) target = player;
}

void CameraFollow::update() {
  // Without the player (after its death) the camera stays where it was.
  engine::GameObject* t = target.get();
  if (!t) return;
  glm::vec3 p = t->transform().position();
  placeAt(p.x, p.y + HEIGHT_ABOVE_TARGET, CAMERA_Z);
}

glm::vec2 CameraFollow::keepInside(glm::vec2 centre, glm::vec2 halfSize) const {
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = levelMin[axis], hi = levelMax[axis];
    if (!(hi > lo)) continue;
    if (2 * halfSize[axis] >= hi - lo)
      centre[axis] = (lo + hi) / 2;
    else
      centre[axis] = std::clamp(centre[axis], lo + halfSize[axis], hi - halfSize[axis]);
  }
  return centre;
}

void CameraFollow::placeAt(float x, float y, float z) {
  glm::vec2 c{x, y};
  if (const engine::Camera* cam = getComponent<engine::Camera>())
    c = keepInside(c, {cam->orthographicSize * cam->aspect, cam->orthographicSize});
  transform().setPosition({c.x, c.y, z});
}

void CameraFollow::shakeCamera(float power, float duration, float powerDecay) {
  // A shake that cannot end or that would throw the camera to nowhere is no shake.
  if (!std::isfinite(power) || !std::isfinite(duration) || !std::isfinite(powerDecay)) return;
  startSequence(shake(power, duration, powerDecay));
}

engine::Sequence CameraFollow::shake(float power, float duration, float powerDecay) {
  glm::vec2 lastOffset{0, 0};
  while (duration > 0) {
    duration -= engine::Time::deltaTime();
    lastOffset = engine::Random::insideUnitCircle() * power;
    glm::vec3 p = transform().position();
    // At a level's edge the shake is cut short on that side rather than showing what lies past it.
    placeAt(p.x + lastOffset.x, p.y + lastOffset.y, p.z);
    power *= powerDecay;
    co_await engine::nextFrame();
  }
}
