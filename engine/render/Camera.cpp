#include "engine/render/Camera.h"

namespace engine {
void registerRenderComponents() { registerComponent<Camera>(); }
}  // namespace engine
