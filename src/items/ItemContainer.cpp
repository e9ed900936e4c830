#include "items/ItemContainer.h"

#include "items/Item.h"
#include "persistence/SaveKeys.h"

QUORK_REGISTER_COMPONENT(ItemContainer);

const engine::TemplateRef* ItemContainer::findTemplateRef(const std::string& identifier) const {
  for (const engine::TemplateRef& t : items)
    if (engine::GameObject* o = t.get())
      if (Item* i = o->getComponent<Item>(); i && i->identifier == identifier) return &t;
  return nullptr;
}

std::vector<engine::GameObject*> ItemContainer::filterItemsByCategory(ItemInfo::CATEGORY category, bool onlyBought) const {
  std::vector<engine::GameObject*> out;
  for (const engine::TemplateRef& t : items) {
    engine::GameObject* o = t.get();
    ItemInfo* info = o ? o->getComponent<ItemInfo>() : nullptr;
    if (!info || info->category != category) continue;
    if (onlyBought) {
      Item* linked = info->linkedItem.get();
      auto id = ItemInfo::identityOf(linked);
      bool owned = id && (SaveKeys::getItemLevel(&*id) > 0 || id->identifier == Item::NONE_IDENTIFIER);
      if (!owned) continue;
    }
    out.push_back(o);
  }
  return out;
}
