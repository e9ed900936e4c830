#pragma once
// One behaviour of a walking enemy. The Ai host on the same object calls UpdateAi once per physics
// step, in the order the behaviours sit on the object.
#include "engine/core/Component.h"

class AiComponents : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(AiComponents)
 public:
  virtual void UpdateAi() = 0;
};
