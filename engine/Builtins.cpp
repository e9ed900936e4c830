#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"

namespace engine {

void registerPhysicsComponents();
void registerRenderComponents();
void registerAnimationComponents();
void registerAudioComponents();
void registerUiComponents();

// The engine's own components live in a static library, so they are registered by hand.
void registerBuiltinComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  registerPhysicsComponents();
  registerRenderComponents();
  registerAnimationComponents();
  registerAudioComponents();
  registerUiComponents();
  // An animation's sprite frames land on the sprite renderer of the clip's target.
  Animator::setSpriteSetter([](GameObject* o, const std::shared_ptr<Sprite>& sprite) {
    SpriteRenderer* r = o ? o->getComponent<SpriteRenderer>() : nullptr;
    if (!r) return false;
    r->sprite = sprite;
    return true;
  });
}

}  // namespace engine
