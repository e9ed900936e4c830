#include "player/ZRSkybox.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

QUORK_REGISTER_COMPONENT(ZRSkybox);

void ZRSkybox::onEnable() {
  engine::Camera* cam = engine::Engine::instance().mainCamera();
  target = engine::Ref<engine::Camera>(cam);
  if (!cam) {
    engine::logWarning("ZRSkybox on '" + name() + "': no main camera to draw the sky with");
    return;
  }
  // Without a picture there is nothing to copy; a step without one would paint the view in plain white.
  if (!skyboxTexture) return;
  buffer = cam->addDrawStep(skyboxTexture);
}

void ZRSkybox::onDisable() {
  if (engine::Camera* cam = target.get(); cam && buffer >= 0) cam->removeDrawStep(buffer);
  buffer = -1;
  target = {};
}
