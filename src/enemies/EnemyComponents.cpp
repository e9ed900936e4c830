// Registers the enemy components with the content loader.
#include "enemies/AIShieldman.h"
#include "enemies/AIStandingFatman.h"
#include "enemies/AIStandingFireman.h"
#include "enemies/AIStandingGrenademan.h"
#include "enemies/AIStandingRocketman.h"
#include "enemies/AIStandingSniperman.h"
#include "enemies/Ai.h"
#include "enemies/AiCrateman.h"
#include "enemies/AiFindEnemy.h"
#include "enemies/AiKnifeman.h"
#include "enemies/AiMoveAround.h"
#include "enemies/AiMoveToEnemy.h"
#include "enemies/AiRotateToEnemy.h"
#include "enemies/AiShootAtEnemy.h"
#include "enemies/BossHPBar.h"
#include "enemies/BossMegagunMan.h"
#include "enemies/BossMegarocketman.h"
#include "enemies/EntitySpawner.h"
#include "enemies/ExclamationMark.h"
#include "enemies/Hostage.h"
#include "enemies/HostageCage.h"
#include "enemies/ZRNpcController.h"

// Each line names a class from the headers above, so a new component needs its include as well as
// its line here.
QUORK_REGISTER_COMPONENT(ZRNpcController);
QUORK_REGISTER_COMPONENT(Ai);
QUORK_REGISTER_COMPONENT(AiFindEnemy);
QUORK_REGISTER_COMPONENT(AiMoveAround);
QUORK_REGISTER_COMPONENT(AiMoveToEnemy);
QUORK_REGISTER_COMPONENT(AiRotateToEnemy);
QUORK_REGISTER_COMPONENT(AiShootAtEnemy);
QUORK_REGISTER_COMPONENT(AiKnifeman);
QUORK_REGISTER_COMPONENT(ExclamationMark);
QUORK_REGISTER_COMPONENT(AIStandingRocketman);
QUORK_REGISTER_COMPONENT(AIStandingFireman);
QUORK_REGISTER_COMPONENT(AIStandingGrenademan);
QUORK_REGISTER_COMPONENT(AiCrateman);
QUORK_REGISTER_COMPONENT(AIStandingSniperman);
QUORK_REGISTER_COMPONENT(AIStandingFatman);
QUORK_REGISTER_COMPONENT(AIShieldman);
// Its describe() exposes the template, interval and amount, which have to be set by the time
// start() begins spawning.
QUORK_REGISTER_COMPONENT(EntitySpawner);
QUORK_REGISTER_COMPONENT(Hostage);
QUORK_REGISTER_COMPONENT(HostageCage);
QUORK_REGISTER_COMPONENT(BossHPBar);
// Its describe() also registers the op "Throw", the name its throwing phase uses for the delayed
// call.
QUORK_REGISTER_COMPONENT(BossMegagunMan);
QUORK_REGISTER_COMPONENT(BossMegarocketman);
// This class and RigOffset are declared in the Megarocketman header, which is why they have no
// include of their own. Both are components in their own right and need separate registration.
QUORK_REGISTER_COMPONENT(BossMegarocketmanKnockback);
QUORK_REGISTER_COMPONENT(RigOffset);
