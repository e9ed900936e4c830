#pragma once
// The weapon shop of the menu: one list screen for the four loadout slots (primary weapon, secondary
// weapon, item, perk). Each slot lists its entries of the catalogue in three sections (ordinary,
// ammunition, special) with picture and level stars; the entry on show can be bought or upgraded with
// cash or quorkCoins, or refilled, and an owned entry goes into its loadout slot when selected.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "items/ItemContainer.h"
#include "items/ItemInfo.h"

class WeaponStats;
class ButtonSelectWeapon;

class SelectWeaponList : public engine::Component {
  QUORK_COMPONENT(SelectWeaponList)
 public:
  // Button-event numbers: the four slots, and 10 when an entry was bought.
  static constexpr int SLOT_PRIMARY = 0, SLOT_SECONDARY = 1, SLOT_ITEM = 2, SLOT_PERK = 3, BOUGHT = 10;
  static constexpr float LOCKED_BG[3] = {162 / 255.f, 137 / 255.f, 84 / 255.f};

  engine::Ref<engine::Text> textWeaponName;
  engine::Ref<engine::Text> textWeaponDesc;
  engine::Ref<engine::Image> imgWeapon;
  engine::Ref<engine::GameObject> starsShop;
  engine::Ref<engine::Button> buttonBuyCash;
  engine::Ref<engine::Text> buttonBuyCashText;
  engine::Ref<engine::Button> buttonBuyQuorkCoins;
  engine::Ref<engine::Text> buttonBuyQuorkCoinsText;
  engine::Ref<engine::Text> descriptionWhatToDo;
  engine::Ref<engine::Text> ammoIndicator;
  engine::Ref<WeaponStats> weaponStats;
  engine::Ref<engine::Text> statsText;  // the statistics panel's figures, one per line
  engine::Ref<engine::RectTransform> scrollbarWeapons;  // the list's content
  engine::Ref<engine::Text> textCash;
  engine::Ref<engine::Text> textQuorkCoins;
  std::shared_ptr<engine::Sprite> starOn, starOff, buttonSprite;

  template <class D>
  static void describe(D& d);

  void onEnable() override;
  void onDisable() override;
  // A slot number opens that slot's list; 10 refreshes the entry on show; anything else rebuilds.
  void handleButtonPress(int buttonID);
  void buttonPress(int buttonID);
  void initButtons();
  // The list's scroll view back to its top (a slot's list opens at its first section).
  void scrollToTop();
  // Shows the entry: name, description, picture, stars, statistics and the buy buttons, and equips it
  // when it is owned and unlocked.
  void select(ButtonSelectWeapon& button);
  void applyShopValues(ItemInfo& info);
  void applyLoadoutValues(ItemInfo& info);
  void refreshCashValues();
  static bool isEquipable(ItemInfo& info);
  // The modification a weapon that takes them carries now (its plain entry when none was stored);
  // none for other equipment.
  static std::optional<ItemContainer::Modification> currentModification(ItemInfo& info);
  static bool isNoneIdentifierItem(ItemInfo& info);

  ItemInfo* shown() const { return lastInfo_.get(); }
  int currentSlot() const { return slot_; }
  const std::vector<engine::GameObject*>& itemList() const { return itemList_; }

  // Stars of a level: `amount` spawned under `holder`, star i on when i < lvl.
  void setupStars(engine::GameObject* holder, int amount, int lvl, float size);

 private:
  engine::Sequence openLater();
  engine::GameObject* makeEntry(engine::GameObject* parent, engine::GameObject* itemTemplate, glm::vec2 at);
  void showStats(ItemInfo& info);

  int slot_ = SLOT_PRIMARY;
  std::vector<engine::GameObject*> itemList_;
  engine::Ref<ItemInfo> lastInfo_;
  std::string headNormal_, headAmmo_, headSpecial_;
};

// One entry of the list: the record it shows, its picture and its stars or rounds.
class ButtonSelectWeapon : public engine::Component {
  QUORK_COMPONENT(ButtonSelectWeapon)
 public:
  static inline engine::Ref<ButtonSelectWeapon> lastSelectedButton;  // empty once its button is gone
  engine::Ref<engine::Image> weaponImage;
  engine::Ref<engine::GameObject> starsIndicator;
  engine::Ref<engine::Text> ammoIndicator;
  engine::Ref<ItemInfo> linkedInfo;

  template <class D>
  static void describe(D& d);

  void applyButtonValues(SelectWeaponList& list);
  void hightlightButton();
  void applySelectedWeapon();
  std::string getDisplayDesc() const;
  // A modification's description, or the unlock message while the entry is locked.
  std::string getModDisplayDesc(const std::string& text) const;
};

// On each of the two buy buttons: buys, upgrades or refills the entry on show.
class BuyItem : public engine::Component {
  QUORK_COMPONENT(BuyItem)
 public:
  static constexpr const char* TRIGGER_LEVELED_UP_STAR = "LeveledUpStar";
  static constexpr const char* TRIGGER_LEVELED_UP_AMMO = "LeveledUpAmmo";

  bool payInQuorkCoins = false;
  std::shared_ptr<engine::AudioClip> quorkCoinsBoughtSound;  // played on the game handler's main source
  // The level-up animation: a trigger on the entry picture's animator ("LeveledUpStar" for a level,
  // "LeveledUpAmmo" for a refill) and a burst of particles for a level.
  engine::Ref<engine::Animator> animVomItemImage;
  engine::Ref<engine::ParticleSystem> pSystem;

  template <class D>
  static void describe(D& d);

  void buyItem();
  // Pays `price` from the wallet when it holds enough; false (and nothing changed) otherwise.
  static bool BuyItem_(ItemInfo& info, int price, bool quorkCoins);
  static void applyBought(ItemInfo& info);
  // The animation of a purchase just made: a level step or a refill.
  void playBought(bool ammo);
};
