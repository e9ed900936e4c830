/*
 * Passes a shake on to the CameraFollow of the main camera and does nothing when the engine, the
 * camera or that component is absent.
 */
#include "combat/CharacterEffects.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "player/CameraFollow.h"

void CharacterEffects::shakeCamera(float power, float duration, float powerDecay) {
  engine::Engine* eng = engine::Engine::current();
  engine::Camera* cam = eng ? eng->mainCamera() : nullptr;
  if (!cam) return;
  if (auto* follow = cam->getComponent<CameraFollow>()) follow->shakeCamera(power, duration, powerDecay);
}
