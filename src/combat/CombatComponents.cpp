#include "combat/Hitpoints.h"

QUORK_REGISTER_COMPONENT(Hitpoints);
