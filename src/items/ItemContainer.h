#pragma once
// The catalogue of every item template of the game, in catalogue order, on the persistent menu
// handler. The loadout finds its items here by identifier.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "items/Item.h"
#include "items/ItemInfo.h"

class Item;

class ItemContainer : public engine::Component {
  QUORK_COMPONENT(ItemContainer)
 public:
  std::vector<engine::TemplateRef> items;

  template <class D>
  static void describe(D& d) {
    d.field("items", &ItemContainer::items);
  }
  // The first template whose item has this identifier, or none.
  engine::GameObject* findTemplate(const std::string& identifier) const {
    const engine::TemplateRef* t = findTemplateRef(identifier);
    return t ? t->get() : nullptr;
  }
  const engine::TemplateRef* findTemplateRef(const std::string& identifier) const;
  // The templates of one category, in catalogue order; with onlyBought, only owned ones (and the
  // empty choice).
  std::vector<engine::GameObject*> filterItemsByCategory(ItemInfo::CATEGORY category, bool onlyBought) const;
};
