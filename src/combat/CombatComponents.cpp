#include "combat/Bullet.h"
#include "combat/Death.h"
#include "combat/Explosion.h"
#include "combat/Hitpoints.h"
#include "combat/Missile.h"
#include "combat/ZRImpactHandler.h"

QUORK_REGISTER_COMPONENT(Hitpoints);
QUORK_REGISTER_COMPONENT(Death);
QUORK_REGISTER_COMPONENT(Bullet);
QUORK_REGISTER_COMPONENT(DamageTrigger);
QUORK_REGISTER_COMPONENT(BulletLauncherGrenade);
QUORK_REGISTER_COMPONENT(BulletTesla);
QUORK_REGISTER_COMPONENT(BulletQuorkblaster);
QUORK_REGISTER_COMPONENT(BulletEffectHandler);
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
