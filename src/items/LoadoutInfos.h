#pragma once
// The player's loadout: a primary and a secondary weapon, an item and a perk, as item templates. One
// record for the whole run; the values the designer gives it are the default loadout, owned from
// the start. The menu saves and restores it by item identifier; the player's controller equips it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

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

// The loadout shown in a menu: the picture of each slot's item, refreshed every 0.3 seconds.
class LoadoutButtonImages : public engine::Component {
  QUORK_COMPONENT(LoadoutButtonImages)
 public:
  static constexpr float REFRESH_SECONDS = 0.3f;
  static constexpr const char* NO_PERK_TEXT = "No perk";
  engine::Ref<engine::Image> imgPrimary;
  engine::Ref<engine::Image> imgSecondary;
  engine::Ref<engine::Image> imgItem;
  engine::Ref<engine::Image> imgPerk;
  // A perk has no picture: this text names the perk in the slot, or says that there is none.
  engine::Ref<engine::Text> textPerk;

  template <class D>
  static void describe(D& d) {
    d.field("imgPrimary", &LoadoutButtonImages::imgPrimary);
    d.field("imgSecondary", &LoadoutButtonImages::imgSecondary);
    d.field("imgItem", &LoadoutButtonImages::imgItem);
    d.field("imgPerk", &LoadoutButtonImages::imgPerk);
    d.field("textPerk", &LoadoutButtonImages::textPerk);
    d.op("UpdateImages", &LoadoutButtonImages::UpdateImages);
  }
  void onEnable() override { startSequence(refresh()); }
  void onDisable() override { stopAllSequences(); }
  // Each image shows its slot's item; an empty slot leaves its image as it is.
  void UpdateImages();

 private:
  engine::Sequence refresh();
};

// Opens the loadout and character overlays of the menu.
class LoadoutHandler : public engine::Component {
  QUORK_COMPONENT(LoadoutHandler)
 public:
  static inline LoadoutHandler* instance = nullptr;
  engine::Ref<engine::GameObject> infoOverlay;
  engine::Ref<engine::GameObject> charOverlay;
  engine::Ref<engine::Image> currentCharacterImage;

  template <class D>
  static void describe(D& d) {
    d.field("infoOverlay", &LoadoutHandler::infoOverlay);
    d.field("charOverlay", &LoadoutHandler::charOverlay);
    d.field("currentCharacterImage", &LoadoutHandler::currentCharacterImage);
    d.op("openLoadoutOverlay", &LoadoutHandler::openLoadoutOverlay);
    d.op("openCharacterOverlay", &LoadoutHandler::openCharacterOverlay);
  }
  ~LoadoutHandler() override;
  void awake() override;
  void start() override;
  // Switches off the back-key listener on the button's object and opens the overlay afresh.
  void openLoadoutOverlay(engine::GameObject* button);
  void openCharacterOverlay();
};
