#include "engine/core/Component.h"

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
}

}  // namespace engine
