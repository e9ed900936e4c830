#include "combat/AreaIntervallEffect.h"
#include "combat/AreaSelector.h"
#include "combat/Death.h"
#include "combat/DeathEffects.h"
#include "combat/Hitpoints.h"
#include "combat/SpawnEffects.h"
#include "combat/SpriteChangers.h"

QUORK_REGISTER_COMPONENT(Hitpoints);
QUORK_REGISTER_COMPONENT(Death);
QUORK_REGISTER_COMPONENT(AreaSelector);
QUORK_REGISTER_COMPONENT(DamageArea);
QUORK_REGISTER_COMPONENT(HealArea);
QUORK_REGISTER_COMPONENT(SpawnEffectOnHitEvent);
QUORK_REGISTER_COMPONENT(SpawnOnDestroy);
QUORK_REGISTER_COMPONENT(SpawnParticleOnDestroy);
QUORK_REGISTER_COMPONENT(UnparentOnDeath);
QUORK_REGISTER_COMPONENT(UnparentOnStart);
QUORK_REGISTER_COMPONENT(SpriteAfterHPChange);
QUORK_REGISTER_COMPONENT(SpriteAfterTickChanger);
QUORK_REGISTER_COMPONENT(DestroyObjectAfter);
QUORK_REGISTER_COMPONENT(DestroyOnSpawn);
