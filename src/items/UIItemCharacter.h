#pragma once
// The catalogue record of a playable character: its numeric id, which keys the character's saved stat
// levels, and the character template the game handler spawns. Characters are not sold.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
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

  // The character template this record spawns: `linkedCharacter`, or, when that is empty, the template
  // the record sits on (a template cannot name itself).
  engine::GameObject* character() const;
  // The catalogue's reference to that template (what the game handler keeps); empty without one.
  engine::TemplateRef characterRef() const;
  // The picture of the character: the sprite its body is drawn with.
  std::shared_ptr<engine::Sprite> sprite() const;

  // The catalogue's character with this id, or none.
  static UIItemCharacter* findById(int id);
  // Every character of the catalogue, in catalogue order.
  static std::vector<UIItemCharacter*> all();
};
