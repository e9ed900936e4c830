#include "player/CameraFollow.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

QUORK_REGISTER_COMPONENT(CameraFollow);

void CameraFollow::start() {
  if (engine::GameObject* player = engine::Engine::instance().findWithTag("Player")) target = player;
}

void CameraFollow::update() {
  // Without the player (after its death) the camera stays where it was.
  engine::GameObject* t = target.get();
  if (!t) return;
  glm::vec3 p = t->transform().position();
  transform().setPosition({p.x, p.y + HEIGHT_ABOVE_TARGET, CAMERA_Z});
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
    transform().setPosition({p.x + lastOffset.x, p.y + lastOffset.y, p.z});
    power *= powerDecay;
    co_await engine::nextFrame();
  }
}
