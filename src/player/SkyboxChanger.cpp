#include "player/SkyboxChanger.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

QUORK_REGISTER_COMPONENT(SkyboxChanger);

void SkyboxChanger::onTriggerEnter2D(engine::Collider2D* other) {
  if (!other || !other->gameObject() || !other->gameObject()->compareTag("Player")) return;
  ZRSkybox* sky = skybox.get();
  if (!sky) return;
  sky->skyboxTexture = goalSprite;
  // A sky switched off stays off; it shows the new picture once it is switched on.
  if (!sky->isActiveAndEnabled()) return;
  // Switching the sky's object off and on again rebuilds its drawing step with the new picture.
  engine::GameObject* o = sky->gameObject();
  o->setActive(false);
  o->setActive(true);
}
