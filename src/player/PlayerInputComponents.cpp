/*
 * Registers the animation feeder, the animator trigger and the on-screen button.
 */
#include "player/CharacterAnimations.h"
#include "player/IngameButton.h"

QUORK_REGISTER_COMPONENT(CharacterAnimations);
QUORK_REGISTER_COMPONENT(AnimatorReference);
QUORK_REGISTER_COMPONENT(IngameButton);
