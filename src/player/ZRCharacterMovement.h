#pragma once
// Platformer movement of a character. Only the component's identity exists so far.
#include "engine/core/Component.h"

class ZRCharacterMovement : public engine::Component {
  QUORK_COMPONENT(ZRCharacterMovement)
};
