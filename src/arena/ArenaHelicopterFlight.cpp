/*
 * Puts the object on its flight line when enabled and in each late update, with progress held
 * within 0 to 1.
 */
#include "arena/ArenaHelicopterFlight.h"

#include <glm/glm.hpp>

#include "engine/core/Transform.h"

QUORK_REGISTER_COMPONENT(ArenaHelicopterFlight);

void ArenaHelicopterFlight::onEnable() {
  progress = 0;
  place();
}

void ArenaHelicopterFlight::lateUpdate() { place(); }

void ArenaHelicopterFlight::place() { transform().setPosition(glm::mix(from, to, glm::clamp(progress, 0.0f, 1.0f))); }
