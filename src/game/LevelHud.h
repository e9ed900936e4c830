#pragma once
// The heads-up display of a level: ammunition and item counters with the weapon-switch notice, the
// heart bar, the breath bar, the objective list, the pause menu's objective block, the damage flash
// and the control-size setting.
#include <memory>
#include <string>
#include <vector>

#include "combat/Hitpoints.h"
#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class Item;
class Weapon;
class ZRCharacterController;
class ZRCharacterMovement;

class UIAmmoHandler : public engine::Component {
  QUORK_COMPONENT(UIAmmoHandler)
 public:
  engine::Ref<engine::Text> ammoPrimary;
  engine::Ref<engine::Text> ammoSecondary;
  engine::Ref<engine::Image> imgPrimary;
  engine::Ref<engine::Image> imgSecondary;
  engine::Ref<engine::Text> switchingWeaponText;
  engine::Ref<engine::Text> amountItem;
  engine::Ref<engine::Image> imgItem;
  engine::Ref<engine::Button> pauseButton;
  engine::Ref<Weapon> primaryWeapon;
  engine::Ref<Weapon> secondaryWeapon;
  engine::Ref<Item> item;

  template <class D>
  static void describe(D& d) {
    d.field("ammoPrimary", &UIAmmoHandler::ammoPrimary);
    d.field("ammoSecondary", &UIAmmoHandler::ammoSecondary);
    d.field("imgPrimary", &UIAmmoHandler::imgPrimary);
    d.field("imgSecondary", &UIAmmoHandler::imgSecondary);
    d.field("switchingWeaponText", &UIAmmoHandler::switchingWeaponText);
    d.field("amountItem", &UIAmmoHandler::amountItem);
    d.field("imgItem", &UIAmmoHandler::imgItem);
    d.field("pauseButton", &UIAmmoHandler::pauseButton);
    d.op("setWeapons", &UIAmmoHandler::setWeapons);
    d.op("switchWeapons", &UIAmmoHandler::switchWeapons);
  }

  void start() override;
  void update() override;
  // Reads the player's weapons and item and shows their sprites.
  void setWeapons();
  // The player asked to switch: the controller changes weapons and the notice fades in and out.
  void switchWeapons();
  // What the secondary counter shows for a weapon.
  static std::string secondaryText(Weapon* weapon);
  static std::string itemText(Item* item);

 private:
  engine::Sequence switchBanner();
  void showCounters();
};

class HealthBarHeart : public engine::Component {
  QUORK_COMPONENT(HealthBarHeart)
 public:
  std::shared_ptr<engine::Sprite> spriteEmpty;
  std::shared_ptr<engine::Sprite> spriteHalf;
  std::shared_ptr<engine::Sprite> spriteFull;
  engine::Ref<engine::Image> heartImg;
  int state = 2;

  template <class D>
  static void describe(D& d) {
    d.field("spriteEmpty", &HealthBarHeart::spriteEmpty);
    d.field("spriteHalf", &HealthBarHeart::spriteHalf);
    d.field("spriteFull", &HealthBarHeart::spriteFull);
    d.field("state", &HealthBarHeart::state);
  }
  void awake() override;
  void start() override;
  // 0 empty, 1 half, 2 full.
  void setHeart(int state);
};

class HealthBarHandler : public engine::Component {
  QUORK_COMPONENT(HealthBarHandler)
 public:
  engine::TemplateRef heartPrefab;
  float heartSpacing = 4;  // the gap between two hearts in a row, in interface units
  // As many hearts as fit in a row before the ammunition panel; more go on in a second row below, and
  // beyond `maxRows` full rows all of them shrink so that they still fit in that many rows.
  int heartsPerRow = 16;
  int maxRows = 2;
  engine::Ref<Hitpoints> playerHP;
  std::vector<engine::Ref<HealthBarHeart>> hearts;
  int hp = 0;

  template <class D>
  static void describe(D& d) {
    d.field("heartPrefab", &HealthBarHandler::heartPrefab);
    d.field("heartSpacing", &HealthBarHandler::heartSpacing);
    d.field("heartsPerRow", &HealthBarHandler::heartsPerRow);
    d.field("maxRows", &HealthBarHandler::maxRows);
    d.field("playerHP", &HealthBarHandler::playerHP);
    d.field("hp", &HealthBarHandler::hp);
    d.op("findPlayer", &HealthBarHandler::findPlayer);
    d.op("UpdateHp", &HealthBarHandler::UpdateHp);
  }
  static inline HealthBarHandler* instance = nullptr;  // the bar of the running level
  ~HealthBarHandler() override;
  void awake() override;
  void update() override;
  void findPlayer();
  void UpdateHp();
  // The state of heart i for a hitpoint count: full, half (a remainder of 0.5 or less) or empty.
  static int heartState(int i, float hitpoints);
  // Where heart i of `count` goes: its column, its row and the scale of all of them.
  struct HeartPlace {
    int column = 0, row = 0;
    float scale = 1;
  };
  static HeartPlace heartPlace(int i, int count, int perRow, int rows);

 private:
  void clearHearts();
};

class BreathBar : public engine::Component {
  QUORK_COMPONENT(BreathBar)
 public:
  float maxBreath = 0;
  float currentBreath = 0;
  float width = 0;
  engine::Ref<engine::RectTransform> thisRect;
  engine::Ref<ZRCharacterMovement> zrmov;
  engine::Ref<Hitpoints> hitp;

  template <class D>
  static void describe(D& d) {
    d.field("maxBreath", &BreathBar::maxBreath);
    d.field("currentBreath", &BreathBar::currentBreath);
    d.field("width", &BreathBar::width);
    d.op("disableBar", &BreathBar::disableBar);
  }
  void start() override;
  void update() override;
  // Hides the bar's frame: the object two levels above it.
  void disableBar();
  // Shows it again (the water does this when anything enters it).
  void enableBar();

 private:
  void takePlayer();
  engine::GameObject* frame() const;
};

class SmallObjectiveInfos : public engine::Component {
  QUORK_COMPONENT(SmallObjectiveInfos)
 public:
  std::shared_ptr<engine::Sprite> starOn;
  std::shared_ptr<engine::Sprite> starOff;
  engine::Ref<engine::Text> textMainObjective;
  engine::Ref<engine::Text> textSideObjective1;
  engine::Ref<engine::Text> textSideObjective2;
  engine::Ref<engine::Image> starMain;
  engine::Ref<engine::Image> starSide1;
  engine::Ref<engine::Image> starSide2;

  template <class D>
  static void describe(D& d) {
    d.field("starOn", &SmallObjectiveInfos::starOn);
    d.field("starOff", &SmallObjectiveInfos::starOff);
    d.field("textMainObjective", &SmallObjectiveInfos::textMainObjective);
    d.field("textSideObjective1", &SmallObjectiveInfos::textSideObjective1);
    d.field("textSideObjective2", &SmallObjectiveInfos::textSideObjective2);
    d.field("starMain", &SmallObjectiveInfos::starMain);
    d.field("starSide1", &SmallObjectiveInfos::starSide1);
    d.field("starSide2", &SmallObjectiveInfos::starSide2);
  }
  void onEnable() override;
  void onDisable() override;
  // One refresh of the texts and stars.
  void refresh();

 private:
  engine::Sequence refreshEverySecond();
};

class PauseMenuObjectives : public engine::Component {
  QUORK_COMPONENT(PauseMenuObjectives)
 public:
  engine::Ref<engine::Text> textMainObjective;
  engine::Ref<engine::Text> textSideObjective1;
  engine::Ref<engine::Text> textSideObjective2;

  template <class D>
  static void describe(D& d) {
    d.field("textMainObjective", &PauseMenuObjectives::textMainObjective);
    d.field("textSideObjective1", &PauseMenuObjectives::textSideObjective1);
    d.field("textSideObjective2", &PauseMenuObjectives::textSideObjective2);
  }
  void onEnable() override;
};

class Vignette : public engine::Component {
  QUORK_COMPONENT(Vignette)
 public:
  engine::Ref<engine::Image> vignetteImage;
  engine::Color vignetteColor = engine::Color::rgba(0.8f, 0, 0, 0.6f);
  engine::Ref<Hitpoints> playerHP;
  float alpha = 0;

  template <class D>
  static void describe(D& d) {
    d.field("vignetteImage", &Vignette::vignetteImage);
    d.field("vignetteColor", &Vignette::vignetteColor);
    d.field("alpha", &Vignette::alpha);
  }
  void onEnable() override;
  void onDisable() override;
  void damagePlayer(Hitpoints* source, const HitpointsEventArgs& args);

 private:
  engine::Sequence waitForPlayer();
  engine::Sequence fade();
  engine::ScopedConnection hitConnection_;
};

class GUIIngameScaleChanger : public engine::Component {
  QUORK_COMPONENT(GUIIngameScaleChanger)
 public:
  static constexpr const char* saveString = "GUIScale";
  engine::Ref<engine::RectTransform> LeftPanel;
  engine::Ref<engine::RectTransform> RightPanel;
  engine::Ref<engine::Slider> slider;

  template <class D>
  static void describe(D& d) {
    d.field("LeftPanel", &GUIIngameScaleChanger::LeftPanel);
    d.field("RightPanel", &GUIIngameScaleChanger::RightPanel);
    d.field("slider", &GUIIngameScaleChanger::slider);
    d.op("OnScaleChange", &GUIIngameScaleChanger::OnScaleChange);
    d.op("resetScale", &GUIIngameScaleChanger::resetScale);
  }
  float scaleFactor() const;
  void scaleFactor(float value);
  void onEnable() override;
  void OnScaleChange(float newScale) { scaleFactor(newScale); }
  void resetScale();

 private:
  void applyScale(float value);
};
