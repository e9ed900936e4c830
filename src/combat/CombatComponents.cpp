#include "combat/Death.h"
#include "combat/Hitpoints.h"

QUORK_REGISTER_COMPONENT(Hitpoints);
QUORK_REGISTER_COMPONENT(Death);
