#pragma once
// The player's loadout: a primary and a secondary weapon, an item and a perk, as item templates. One
// record for the whole run; the values the designer gives it are the default loadout, owned from
// the start. The menu saves and restores it by item identifier; the player's controller equips it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class Item;

class LoadoutInfos : public engine::Component {
  QUORK_COMPONENT(LoadoutInfos)
 public:
  static inline LoadoutInfos* instance = nullptr;
  static constexpr const char* idPrimaryWeapon = "loadoutPrimary";
  static constexpr const char* idSecondaryWeapon = "loadoutSecondary";
  static constexpr const char* idItem = "loadoutItem";
  static constexpr const char* idPerk = "loadoutPerk";

  engine::TemplateRef primaryWeapon;
  engine::TemplateRef secondaryWeapon;
  engine::TemplateRef item;
  engine::TemplateRef perk;  // may be empty

  template <class D>
  static void describe(D& d) {
    d.field("primaryWeapon", &LoadoutInfos::primaryWeapon);
    d.field("secondaryWeapon", &LoadoutInfos::secondaryWeapon);
    d.field("item", &LoadoutInfos::item);
    d.field("perk", &LoadoutInfos::perk);
    d.op("LoadLoadout", &LoadoutInfos::LoadLoadout);
    d.op("SaveLoadout", &LoadoutInfos::SaveLoadout);
  }

  ~LoadoutInfos() override;
  void awake() override;
  void start() override { LoadLoadout(); }

  // The saved choice, slot by slot; a slot without a saved item that exists keeps its value, which
  // becomes owned.
  void LoadLoadout();
  void SaveLoadout();
  // The item of the catalogue's first template with this identifier, or none.
  Item* getCorrespondingItemFromString(const std::string& identifier) const;

 private:
  static const engine::TemplateRef* catalogueEntry(const std::string& identifier);
  bool duplicate_ = false;
};
