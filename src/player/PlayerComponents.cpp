/*
 * Registers the player's controller and the character movement with the engine.
 */
#include "player/ZRCharacterMovement.h"
#include "player/ZRPlayerController.h"

QUORK_REGISTER_COMPONENT(ZRPlayerController);
QUORK_REGISTER_COMPONENT(ZRCharacterMovement);
