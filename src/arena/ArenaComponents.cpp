/*
 * Registers the arena record as a component with the engine.
 */
#include "arena/ArenaInfo.h"

QUORK_REGISTER_COMPONENT(ArenaInfo);
