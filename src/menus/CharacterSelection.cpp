/*
 * Builds the list of playable characters and applies the one picked, and keeps the menu's
 * character picture in step with it. Character records come from the item container; each becomes
 * an entry whose click enlarges it and hands it to the list. The list then fills the description,
 * name and pictures, passes the character to the game handler and saves its id if it is unlocked.
 * When the list closes, or the menu button is shown, the saved id is read again, so a locked
 * character that was only looked at does not remain selected.
 */
#include "menus/CharacterSelection.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderers.h"
#include "engine/ui/RectTransform.h"
#include "game/ZRGameHandler.h"
#include "items/Item.h"
#include "items/ItemContainer.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(SelectCharacterList);
QUORK_REGISTER_COMPONENT(ButtonSelectCharacter);
QUORK_REGISTER_COMPONENT(ButtonChangeCharacterInit);

namespace {

engine::Color white() { return engine::Color::rgba(1, 1, 1, 1); }
engine::Color black() { return engine::Color::rgba(0, 0, 0, 1); }
engine::Color red() { return engine::Color::rgba(1, 0, 0, 1); }

// The character screen beside the list refreshes itself for the game handler's character; it sits on
// the list's grandparent and answers to "updateCharacterLevels".
void refreshCharacterLevels(engine::GameObject* list) {
  engine::GameObject* parent = list ? list->parent() : nullptr;
  engine::GameObject* grandparent = parent ? parent->parent() : nullptr;
  if (!grandparent) return;
  for (auto& c : grandparent->components())
    if (c->typeInfo().findOp("updateCharacterLevels")) c->callOperation("updateCharacterLevels");
}

}  // namespace

// --- the record ---

engine::GameObject* UIItemCharacter::character() const {
  // The linked object stands for the character; without a link the record's own object does.
  if (engine::GameObject* o = linkedCharacter.get()) return o;
  return gameObject();
}

engine::TemplateRef UIItemCharacter::characterRef() const {
  // The game handler keeps a template reference, not a bare pointer. Without a link, the
  // container's items are searched for the one whose object is this record's. The result can be
  // empty, so callers test it before they store it.
  if (linkedCharacter) return linkedCharacter;
  engine::GameObject* self = gameObject();
  if (ItemContainer* container = ItemContainer::current())
    for (const engine::TemplateRef& t : container->items)
      if (t.get() == self) return t;
  return {};
}

std::shared_ptr<engine::Sprite> UIItemCharacter::sprite() const {
  engine::GameObject* o = character();
  if (!o) return nullptr;
  // The object's own renderer comes first, then its direct children; deeper levels are not
  // searched. A renderer without a sprite is passed over.
  if (auto* r = o->getComponent<engine::SpriteRenderer>(); r && r->sprite) return r->sprite;
  for (auto& c : o->children())
    if (auto* r = c->getComponent<engine::SpriteRenderer>(); r && r->sprite) return r->sprite;
  return nullptr;
}

std::vector<UIItemCharacter*> UIItemCharacter::all() {
  std::vector<UIItemCharacter*> out;
  ItemContainer* container = ItemContainer::current();
  if (!container) return out;
  for (engine::GameObject* o : container->filterItemsByCategory(ItemInfo::CATEGORY::CHARACTER, false))
    if (auto* c = o->getComponent<UIItemCharacter>()) out.push_back(c);
  return out;
}

UIItemCharacter* UIItemCharacter::findById(int id) {
  // The first record with the id wins, and an unknown id or a missing container gives null.
  for (UIItemCharacter* c : all())
    if (c->characterID == id) return c;
  return nullptr;
}

// --- the list screen ---

template <class D>
void SelectCharacterList::describe(D& d) {
  d.field("buttonPrefab", &SelectCharacterList::buttonPrefab);
  d.field("characterName", &SelectCharacterList::characterName);
  d.field("characterDescription", &SelectCharacterList::characterDescription);
  d.field("characterImage", &SelectCharacterList::characterImage);
  d.field("selectCharacterButtonImage", &SelectCharacterList::selectCharacterButtonImage);
  d.field("selectCharacterButtonImageArena", &SelectCharacterList::selectCharacterButtonImageArena);
  d.field("selectCharacter", &SelectCharacterList::selectCharacter);
  d.field("spacing", &SelectCharacterList::spacing);
  d.op("initButtons", &SelectCharacterList::initButtons);
}

// The list is built a frame after the screen opens, not while the screen is being switched on.
void SelectCharacterList::onEnable() {
  // Old entries go at once, so they are not seen during the frame before the new list is built.
  destroyAllChildren();
  startSequence(openLater());
}

engine::Sequence SelectCharacterList::openLater() {
  co_await engine::nextFrame();
  initButtons();
}

void SelectCharacterList::onDisable() {
  // Stopping the sequences keeps a list that closes within its first frame from being built
  // afterwards. The restore then puts back the saved character, in the picture and in the game
  // handler.
  stopAllSequences();
  ButtonChangeCharacterInit::restore(menuButtonImage());
}

engine::Image* SelectCharacterList::menuButtonImage() const {
  engine::Image* level = selectCharacterButtonImage.get();
  engine::Image* arena = selectCharacterButtonImageArena.get();
  // A visible picture wins, the level menu's before the arena's, then that of a shown character
  // button. The last line returns a hidden picture rather than none, so that it is already right
  // when its menu opens.
  if (level && level->gameObject()->activeInHierarchy()) return level;
  if (arena && arena->gameObject()->activeInHierarchy()) return arena;
  if (ButtonChangeCharacterInit* b = ButtonChangeCharacterInit::shown()) return b->charImg.get();
  return level ? level : arena;
}

void SelectCharacterList::destroyAllChildren() {
  // Cleared first, because hightlightButton would otherwise reach through it to an entry that is
  // about to be destroyed.
  ButtonSelectCharacter::lastSelectedButton = nullptr;
  // the entries go at the end of the frame; until then they are hidden and nameless, so neither a path
  // nor a click finds them
  for (auto& c : gameObject()->children()) {
    // An empty name marks an entry already on its way out. Opening the screen clears the list
    // twice, here and again from initButtons, and this test keeps an entry from being destroyed a
    // second time.
    if (c->name().empty()) continue;
    c->setName("");
    c->setActive(false);
    engine::Engine::instance().destroy(c.get());
  }
}

void SelectCharacterList::initButtons() {
  destroyAllChildren();
  itemList_.clear();
  ItemContainer* container = ItemContainer::current();
  engine::GameObject* prefab = buttonPrefab.get();
  if (!container || !prefab) return;
  itemList_ = container->filterItemsByCategory(ItemInfo::CATEGORY::CHARACTER, false);

  const int saved = SaveKeys::getCurrentCharacterID();
  auto* prefabRect = prefab->getComponent<engine::RectTransform>();
  const float w = prefabRect ? prefabRect->sizeDelta.x : 0;
  ButtonSelectCharacter* chosen = nullptr;
  for (size_t i = 0; i < itemList_.size(); ++i) {
    auto* info = itemList_[i]->getComponent<UIItemCharacter>();
    if (!info) continue;
    engine::GameObject* o = engine::Engine::instance().instantiate(prefab, gameObject(), false);
    o->setName("Entry_" + std::to_string(info->characterID));
    o->transform().setLocalScale({1, 1, 1});
    // Entries stand in a row by their place in the list: with a width of 200 and a spacing of 20,
    // the third one (i = 2) moves 440 to the right.
    if (auto* r = o->getComponent<engine::RectTransform>()) r->anchoredPosition.x += float(i) * (w + spacing);
    auto* entry = o->getComponent<ButtonSelectCharacter>();
    if (!entry) entry = o->addComponent<ButtonSelectCharacter>();
    entry->applyButtonValues(info->sprite(), info);
    // The listener holds a bare pointer to the entry, which is on the same object as the button,
    // so the two go away together.
    if (auto* b = o->getComponent<engine::Button>()) b->addClickListener([entry] { entry->applySelectedCharacter(); });
    if (info->characterID == saved && !chosen) chosen = entry;
  }
  // Applied only after the loop, when all entries exist. If no record has the saved id, nothing is
  // selected.
  if (chosen) chosen->applySelectedCharacter();
}

void SelectCharacterList::select(ButtonSelectCharacter& button) {
  UIItemCharacter* info = button.linkedCharInfo.get();
  if (!info) return;
  const bool unlocked = button.unlocked();
  const engine::Color textColor = button.getColor();
  if (engine::Text* t = characterDescription.get()) {
    t->text = unlocked ? info->displayDesc : info->getUnlockText();
    t->color = textColor;
  }
  if (engine::Text* t = characterName.get()) {
    t->text = unlocked ? info->displayName : "Locked";
    t->color = textColor;
  }
  // The sprite is taken from the entry's own picture, so the large image and the menu's image
  // match what was clicked. A locked character keeps its sprite but is tinted black, which leaves
  // a silhouette.
  engine::Image* pic = button.picture();
  std::shared_ptr<engine::Sprite> sprite = pic ? pic->sprite : nullptr;
  if (engine::Image* img = characterImage.get()) {
    img->sprite = sprite;
    img->color = unlocked ? white() : black();
  }
  if (engine::Button* b = selectCharacter.get()) b->interactable = unlocked;

  if (engine::Image* menuImage = menuButtonImage()) {
    menuImage->sprite = sprite;
    menuImage->color = unlocked ? white() : black();
  }

  // a locked character is taken too, so that its levels can be looked at; only an unlocked one is saved
  if (ZRGameHandler* h = ZRGameHandler::instance)
    if (engine::TemplateRef ref = info->characterRef()) h->currentSelectedCharacter = ref;
  // Building the list applies the saved character again; comparing the ids first avoids a disk
  // write each time the screen opens.
  if (unlocked && SaveKeys::getCurrentCharacterID() != info->characterID) {
    SaveKeys::saveCurrentCharacterID(info->characterID);
    if (ZRSaveData* s = ZRSaveData::instance) s->writeDataToDisk();
  }
  // Comes last, because the character screen reads the game handler's character, which was set
  // just above.
  refreshCharacterLevels(gameObject());
}

// --- one entry ---

template <class D>
void ButtonSelectCharacter::describe(D& d) {
  d.field("linkedCharInfo", &ButtonSelectCharacter::linkedCharInfo);
  d.op("applySelectedCharacter", &ButtonSelectCharacter::applySelectedCharacter);
}

engine::Image* ButtonSelectCharacter::picture() const {
  // The picture is the Image on the first child, so the prefab's child order matters.
  const auto& kids = gameObject()->children();
  return kids.empty() ? nullptr : kids.front()->getComponent<engine::Image>();
}

bool ButtonSelectCharacter::unlocked() const {
  // An entry without a record counts as locked.
  const UIItemCharacter* info = linkedCharInfo.get();
  return info && info->isUnlocked();
}

engine::Color ButtonSelectCharacter::getColor() const { return unlocked() ? white() : red(); }

void ButtonSelectCharacter::applyButtonValues(std::shared_ptr<engine::Sprite> sprite, UIItemCharacter* info) {
  // The record must be linked before the tint is chosen, since unlocked() reads it.
  linkedCharInfo = info;
  if (engine::Image* pic = picture()) {
    pic->sprite = std::move(sprite);
    pic->color = unlocked() ? white() : black();
  }
}

void ButtonSelectCharacter::hightlightButton() {
  // The static pointer lets the newly picked entry shrink the previous one, so one entry is
  // enlarged at a time.
  if (lastSelectedButton && lastSelectedButton != this)
    lastSelectedButton->gameObject()->transform().setLocalScale({1, 1, 1});
  gameObject()->transform().setLocalScale({1.07f, 1.07f, 1});
  lastSelectedButton = this;
}

void ButtonSelectCharacter::applySelectedCharacter() {
  hightlightButton();
  if (SelectCharacterList* list = getComponentInParent<SelectCharacterList>()) list->select(*this);
}

// --- the menu's character button ---

ButtonChangeCharacterInit::~ButtonChangeCharacterInit() { std::erase(all_, this); }

// Each button joins the shared list once and leaves it in its destructor, so shown() does not meet
// a dead pointer.
void ButtonChangeCharacterInit::awake() { all_.push_back(this); }

ButtonChangeCharacterInit* ButtonChangeCharacterInit::shown() {
  for (ButtonChangeCharacterInit* b : all_)
    if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

void ButtonChangeCharacterInit::onEnable() { restore(charImg.get()); }

bool ButtonChangeCharacterInit::restore(engine::Image* img) {
  // An id without a record changes nothing and returns false. A null image is allowed: the game
  // handler still gets the character. The tint is plain white because select saves only unlocked
  // characters.
  UIItemCharacter* info = UIItemCharacter::findById(SaveKeys::getCurrentCharacterID());
  if (!info) return false;
  if (img) {
    img->sprite = info->sprite();
    img->color = white();
  }
  if (ZRGameHandler* h = ZRGameHandler::instance)
    if (engine::TemplateRef ref = info->characterRef()) h->currentSelectedCharacter = ref;
  return true;
}
