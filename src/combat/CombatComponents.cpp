/*
 * Registers the concrete combat components with the engine, all in one place. A new component of
 * this group needs its header included above and its own line below.
 */
#include "combat/AreaIntervallEffect.h"
#include "combat/AreaSelector.h"
#include "combat/Bullet.h"
#include "combat/Death.h"
#include "combat/DeathEffects.h"
#include "combat/Explosion.h"
#include "combat/Hitpoints.h"
#include "combat/Missile.h"
#include "combat/SpawnEffects.h"
#include "combat/SpriteChangers.h"
#include "combat/ZRImpactHandler.h"

QUORK_REGISTER_COMPONENT(Hitpoints);
QUORK_REGISTER_COMPONENT(Death);
QUORK_REGISTER_COMPONENT(Bullet);
QUORK_REGISTER_COMPONENT(DamageTrigger);
QUORK_REGISTER_COMPONENT(BulletLauncherGrenade);
QUORK_REGISTER_COMPONENT(BulletTesla);
QUORK_REGISTER_COMPONENT(BulletQuorkblaster);
QUORK_REGISTER_COMPONENT(BulletEffectHandler);
// Its base BulletEffectBase has no line: onCollision is pure virtual there, so no object of that
// class can be created.
QUORK_REGISTER_COMPONENT(BulletStatusEffect);
QUORK_REGISTER_COMPONENT(SpawnOnDestroyBullet);
QUORK_REGISTER_COMPONENT(DestroyOnCollide);
QUORK_REGISTER_COMPONENT(Missile);
QUORK_REGISTER_COMPONENT(AutoMissile);
QUORK_REGISTER_COMPONENT(Bogenrakete);
QUORK_REGISTER_COMPONENT(Explosion);
QUORK_REGISTER_COMPONENT(ZRImpactHandler);
QUORK_REGISTER_COMPONENT(ZRImpactEffect);
QUORK_REGISTER_COMPONENT(BloodSplatter);
QUORK_REGISTER_COMPONENT(Oildrum);
QUORK_REGISTER_COMPONENT(AreaSelector);
// The two area effects are registered but not their base AreaIntervallEffect, which leaves
// ApplyEffect open. Both act on the list of an AreaSelector, registered above.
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
