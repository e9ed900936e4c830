#pragma once
// The catalogue record of a playable character: its numeric id, which keys the character's saved stat
// levels, and the character template the game handler spawns. Characters are not sold.
#include "engine/core/GameObject.h"
#include "items/Item.h"
#include "items/ItemInfo.h"

class UIItemCharacter : public ItemInfo {
  QUORK_COMPONENT(UIItemCharacter)
 public:
  int characterID = 0;
  engine::TemplateRef linkedCharacter;

  template <class D>
  static void describe(D& d) {
    ItemInfo::describe(d);
    d.field("characterID", &UIItemCharacter::characterID);
    d.field("linkedCharacter", &UIItemCharacter::linkedCharacter);
  }

  // A character has no price: asking for one is logged as an error and answers 0.
  int getItemPrice(bool quorkCoins) override;
};
