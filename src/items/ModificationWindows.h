#pragma once
// The reveal of a chest's modification: the roll bar runs a row of decoy tiles past a marker and
// stops with the real result under it, then the comparison window sets the new modification against
// the weapon's current one and lets the player replace it or keep the old.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "items/ItemContainer.h"

class RollbarContainer : public engine::Component {
  QUORK_COMPONENT(RollbarContainer)
 public:
  engine::Ref<engine::Image> bgImg;
  engine::Ref<engine::Image> weaponImg;

  template <class D>
  static void describe(D& d) {
    d.field("bgImg", &RollbarContainer::bgImg);
    d.field("weaponImg", &RollbarContainer::weaponImg);
  }
  void start() override;
  void setContent(const ItemContainer::Modification& mod);
  // What the tile shows.
  const std::optional<ItemContainer::Modification>& content() const { return content_; }

 private:
  std::optional<ItemContainer::Modification> content_;
};

class WindowItemCompare;

class Rollbar : public engine::Component {
  QUORK_COMPONENT(Rollbar)
 public:
  std::vector<engine::Ref<RollbarContainer>> imgs;
  int widthPerTile = 62;
  engine::Ref<WindowItemCompare> windowItemCompare;
  std::shared_ptr<engine::AudioClip> chestclick;
  engine::Ref<engine::Animator> animator;

  static constexpr float LEFT_END = -186;

  template <class D>
  static void describe(D& d);

  void startRollingModification(const ItemContainer::Modification& modification, bool golden);
  void populateRandomItems(bool golden);
  void sortChildren();
  bool rolling() const { return rolling_; }
  // The tile whose span covers the marker at x = 0.
  RollbarContainer* tileUnderMarker() const;

 private:
  engine::Sequence opening(ItemContainer::Modification modification, bool golden);
  engine::Sequence startRolling(int amount, ItemContainer::Modification mod);
  void moveTiles(float dx);
  bool rolling_ = false;
};

class WindowItemCompare : public engine::Component {
  QUORK_COMPONENT(WindowItemCompare)
 public:
  engine::Ref<engine::Text> textNewWeapon, textOldWeapon;
  engine::Ref<engine::Image> imgNewWeapon, imgOldWeapon;
  engine::Ref<engine::Text> textDescNewWeapon, textDescOldWeapon;
  engine::Ref<engine::Text> textDmgNewWeapon, textDmgNewWeaponIncrease, textDmgOldWeapon;
  engine::Ref<engine::Text> textCooldwnNewWeapon, textCooldwnNewWeaponIncrease, textCooldwnOldWeapon;
  engine::Ref<engine::Text> textAmmoNewWeapon, textAmmoNewWeaponIncrease, textAmmoOldWeapon;
  engine::Ref<engine::Text> textAccNewWeapon, textAccNewWeaponIncrease, textAccOldWeapon;
  engine::Ref<engine::Text> textDistanceNewWeapon, textDistanceNewWeaponIncrease, textDistanceOldWeapon;
  engine::Ref<engine::Text> textRarityNewWeapon, textRarityOldWeapon;
  engine::Ref<engine::GameObject> windowReplaceAnyway;
  engine::Ref<engine::Button> buttonReplace;
  engine::Ref<engine::Animator> animator;
  std::optional<ItemContainer::Modification> newModification;

  template <class D>
  static void describe(D& d);

  // Shows the window with the new modification against the weapon's current one.
  void applyWeaponCompare(const ItemContainer::Modification& modNew);
  // A step down the table asks first; otherwise the new modification is stored and the window closes.
  void replaceWeapon();
  void replaceWeaponAnyway();
  // Closes the window; the rolled modification is lost.
  void keepOld();

  static std::string form(float val, int decPlaces);
  static std::string getPercentWithDiff(float oldValue, float newValue, int decPlaces);
  static std::string getDiff(float oldValue, float newValue);
  static std::string getRarityString(ItemContainer::Rarity r);
  static std::string getRarityColor(ItemContainer::Rarity r) { return ItemContainer::rarityColor(r); }

 private:
  void close();
};
