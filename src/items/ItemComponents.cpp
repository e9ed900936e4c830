/*
 * Registers the instantiable item components; the abstract bases Item, ItemDamage and
 * ItemConsumable stay out.
 */
#include "items/Item.h"
#include "items/ItemInfo.h"
#include "items/WeaponStats.h"

QUORK_REGISTER_COMPONENT(ItemInfoSingle);
QUORK_REGISTER_COMPONENT(ItemInfoAmmo);
QUORK_REGISTER_COMPONENT(ItemMedipack);
QUORK_REGISTER_COMPONENT(ItemPerk);
QUORK_REGISTER_COMPONENT(WeaponStats);
