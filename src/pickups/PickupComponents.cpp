/*
 * Registers the pickup component types with the engine and connects the bullet kinds to the
 * shooting code. During static initialisation a lambda stores a provider function in
 * BulletEffectHandler::activePickupsBullet. Each call to that provider reads the current
 * PickupHandler's list and returns one callback per live pickup, in list order. Running a callback
 * hands the bullet, its sprite changer and its object to the pickup's onActivatedBullet.
 */
#include "combat/Bullet.h"
#include "combat/SpriteChangers.h"
#include "pickups/PickupBase.h"
#include "pickups/PickupKindsBullet.h"
#include "pickups/PickupKindsPlayer.h"
#include "pickups/Pickups.h"

QUORK_REGISTER_COMPONENT(PickupHandler);
QUORK_REGISTER_COMPONENT(PickupPosition);
QUORK_REGISTER_COMPONENT(StartWithPickup);
QUORK_REGISTER_COMPONENT(Pickups);
QUORK_REGISTER_COMPONENT(HoverText);
QUORK_REGISTER_COMPONENT(PickupTextEffect);

// Kept in step with PickupKindsBullet.h: each class declared there has a line here.
QUORK_REGISTER_COMPONENT(PickupBloodyBullets);
QUORK_REGISTER_COMPONENT(PickupBullethead);
QUORK_REGISTER_COMPONENT(PickupBulletSpeed);
QUORK_REGISTER_COMPONENT(PickupC4Bullet);
QUORK_REGISTER_COMPONENT(PickupDoubleDamagePercent);
QUORK_REGISTER_COMPONENT(PickupDoublePercentageShot);
QUORK_REGISTER_COMPONENT(PickupDoubleShot);
QUORK_REGISTER_COMPONENT(PickupEvolution);
QUORK_REGISTER_COMPONENT(PickupFatBullets);
QUORK_REGISTER_COMPONENT(PickupGhostBullets);
QUORK_REGISTER_COMPONENT(PickupMagicMirror);
QUORK_REGISTER_COMPONENT(PickupPercentInstakill);
QUORK_REGISTER_COMPONENT(PickupPiercingBullet);
QUORK_REGISTER_COMPONENT(PickupStatusEffect);
QUORK_REGISTER_COMPONENT(PickupStoneBullet);
QUORK_REGISTER_COMPONENT(PickupTheSpiral);
QUORK_REGISTER_COMPONENT(PickupTheStair);
QUORK_REGISTER_COMPONENT(PickupTheWave);
QUORK_REGISTER_COMPONENT(PickupTrippleShot);

// These kinds do their work in onActivated when taken, not bullet by bullet.
QUORK_REGISTER_COMPONENT(PickupAmmoRefill);
QUORK_REGISTER_COMPONENT(PickupBarbedWireImmune);
QUORK_REGISTER_COMPONENT(PickupCactusVest);
QUORK_REGISTER_COMPONENT(PickupChangeEnemyStats);
QUORK_REGISTER_COMPONENT(PickupChest);
QUORK_REGISTER_COMPONENT(PickupFinBoots);
QUORK_REGISTER_COMPONENT(PickupFlashbang);
QUORK_REGISTER_COMPONENT(PickupHaste);
QUORK_REGISTER_COMPONENT(PickupHpOnKill);
QUORK_REGISTER_COMPONENT(PickupImmunePercentage);
QUORK_REGISTER_COMPONENT(PickupImproveStats);
QUORK_REGISTER_COMPONENT(PickupInstantiate);
QUORK_REGISTER_COMPONENT(PickupJetpack);
QUORK_REGISTER_COMPONENT(PickupPayToWin);
QUORK_REGISTER_COMPONENT(PickupRage);
QUORK_REGISTER_COMPONENT(PickupShrink);
QUORK_REGISTER_COMPONENT(PickupSpawnGameobject);
QUORK_REGISTER_COMPONENT(PickupStubbi);
QUORK_REGISTER_COMPONENT(PickupTheGlitch);
QUORK_REGISTER_COMPONENT(PickupTimeDialation);

namespace {
// Every new player bullet passes through the bullet power-ups of the running level, in the order taken.
[[maybe_unused]] const bool hooksInstalled = [] {
  // The handler is looked up on every call, so a new level's pickups are used without installing
  // the hook again. With no handler the list is empty.
  BulletEffectHandler::activePickupsBullet = [] {
    std::vector<BulletEffectHandler::BulletPickup> out;
    PickupHandler* h = PickupHandler::current();
    if (!h) return out;
    for (auto& ref : h->activePickupsBullet) {
      if (!ref) continue;
      // The callback holds its own Ref and tests it again when run, because the pickup may be gone
      // by then. The cast yields null for another sprite component type.
      engine::Ref<PickupBaseBullet> pickup = ref;
      out.push_back([pickup](engine::Component* spr, Bullet* bullet, engine::GameObject* obj) {
        if (pickup) pickup->onActivatedBullet(dynamic_cast<SpriteAfterTickChanger*>(spr), bullet, obj);
      });
    }
    return out;
  };
  return true;
}();
}  // namespace
