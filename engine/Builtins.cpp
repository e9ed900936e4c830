#include "engine/core/Component.h"

namespace engine {

void registerPhysicsComponents();
void registerRenderComponents();

// The engine's own components live in a static library, so they are registered by hand.
void registerBuiltinComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  registerPhysicsComponents();
  registerRenderComponents();
}

}  // namespace engine
