#pragma once
// The character controllers: the shared base and the player's. For now only what the game flow
// needs to recognise a spawned player character.
#include "engine/core/Component.h"

class ZRCharacterController : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(ZRCharacterController)
};

class ZRPlayerController : public ZRCharacterController {
  QUORK_COMPONENT(ZRPlayerController)
};
