#pragma once
// The character screen's levels: for the selected character, its hitpoints, resistance and physique
// levels and a level-up button for each, which pays the next level in quorkCoins. While the character
// is locked every figure reads "?" and no button takes a press.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class PlayerLevels;
class UIEffectBase;

class UILevelCharacter : public engine::Component {
  QUORK_COMPONENT(UILevelCharacter)
 public:
  engine::Ref<engine::Button> buttonBuyHealth;  // each button's text is its child 0
  engine::Ref<engine::Button> buttonBuyResistance;
  engine::Ref<engine::Button> buttonBuyPhysique;
  engine::Ref<engine::Text> txtHitpoints;
  engine::Ref<engine::Text> txtResistance;
  engine::Ref<engine::Text> txtPhysique;
  engine::Ref<engine::Text> txtQuorkCoins;  // the wallet, when the screen shows it
  // Started when a stat goes up, one list per stat (health, resistance, physique): the level-up
  // animation of that row.
  std::vector<engine::Ref<UIEffectBase>> levelUpHealthEffects;
  std::vector<engine::Ref<UIEffectBase>> levelUpResistanceEffects;
  std::vector<engine::Ref<UIEffectBase>> levelUpPhysiqueEffects;

  template <class D>
  static void describe(D& d) {
    d.field("buttonBuyHealth", &UILevelCharacter::buttonBuyHealth);
    d.field("buttonBuyResistance", &UILevelCharacter::buttonBuyResistance);
    d.field("buttonBuyPhysique", &UILevelCharacter::buttonBuyPhysique);
    d.field("txtHitpoints", &UILevelCharacter::txtHitpoints);
    d.field("txtResistance", &UILevelCharacter::txtResistance);
    d.field("txtPhysique", &UILevelCharacter::txtPhysique);
    d.field("txtQuorkCoins", &UILevelCharacter::txtQuorkCoins);
    d.field("levelUpHealthEffects", &UILevelCharacter::levelUpHealthEffects);
    d.field("levelUpResistanceEffects", &UILevelCharacter::levelUpResistanceEffects);
    d.field("levelUpPhysiqueEffects", &UILevelCharacter::levelUpPhysiqueEffects);
    d.op("updateCharacterLevels", &UILevelCharacter::updateCharacterLevels);
    d.op("levelUp", &UILevelCharacter::levelUp);
  }

  void onEnable() override { updateCharacterLevels(); }
  void updateCharacterLevels();
  // Text "???" while locked, "Max Level" at the maximum, else "Level up: " + price + "#"; the button
  // takes a press only when unlocked, below the maximum and the wallet covers the price.
  static void setupButton(engine::Button* b, int price, bool max, bool unlocked);
  // 0 health, 1 resistance, 2 physique.
  void levelUp(int id);

  // The levels of the game handler's selected character, or none.
  static PlayerLevels* selectedLevels();
  static bool selectedUnlocked();
};
