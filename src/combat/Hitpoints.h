#pragma once
// Hitpoints of a scene object. Only the component's identity exists so far.
#include "engine/core/Component.h"

class Hitpoints : public engine::Component {
  QUORK_COMPONENT(Hitpoints)
};
