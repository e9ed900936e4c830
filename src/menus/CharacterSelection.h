#pragma once
// Choosing the playable character in the menu. Each character is a template of the catalogue whose
// record (`UIItemCharacter`) gives its id; the list screen shows every character, locked ones black and
// red, and the chosen one becomes the game handler's character for the next level. The id of the last
// unlocked choice is saved; the menu's character button brings it back whenever it is shown.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "items/UIItemCharacter.h"

class ButtonSelectCharacter;

// The list screen: one entry per character, the chosen one's name, picture and description, and the
// confirm button.
class SelectCharacterList : public engine::Component {
  QUORK_COMPONENT(SelectCharacterList)
 public:
  engine::TemplateRef buttonPrefab;
  engine::Ref<engine::Text> characterName;
  engine::Ref<engine::Text> characterDescription;
  engine::Ref<engine::Image> characterImage;
  // The pictures of the menu's character buttons; when none is set, the picture of the character button
  // that is shown (the screen is a template of its own and cannot name the menu's objects).
  engine::Ref<engine::Image> selectCharacterButtonImage;
  engine::Ref<engine::Image> selectCharacterButtonImageArena;
  engine::Ref<engine::Button> selectCharacter;
  float spacing = 12;  // between two entries of the row

  template <class D>
  static void describe(D& d);

  void onEnable() override;
  // Leaving the screen takes back a locked character that was only looked at: the saved choice is the
  // one the next level spawns.
  void onDisable() override;
  void initButtons();
  void destroyAllChildren();
  // Shows the entry's character and makes it the game handler's (saved only when unlocked).
  void select(ButtonSelectCharacter& button);

  const std::vector<engine::GameObject*>& itemList() const { return itemList_; }
  // The picture of the menu's character button that is in the scene now.
  engine::Image* menuButtonImage() const;

 private:
  engine::Sequence openLater();
  std::vector<engine::GameObject*> itemList_;
};

// One entry of the list; its child 0 holds the character picture.
class ButtonSelectCharacter : public engine::Component {
  QUORK_COMPONENT(ButtonSelectCharacter)
 public:
  static inline engine::Ref<ButtonSelectCharacter> lastSelectedButton;  // empty once its button is gone
  engine::Ref<UIItemCharacter> linkedCharInfo;

  template <class D>
  static void describe(D& d);

  void applyButtonValues(std::shared_ptr<engine::Sprite> sprite, UIItemCharacter* info);
  void hightlightButton();
  void applySelectedCharacter();
  // White when the character is unlocked, red otherwise.
  engine::Color getColor() const;
  bool unlocked() const;
  engine::Image* picture() const;
};

// The menu's character button: shows the saved character and makes it the game handler's.
class ButtonChangeCharacterInit : public engine::Component {
  QUORK_COMPONENT(ButtonChangeCharacterInit)
 public:
  engine::Ref<engine::Image> charImg;

  template <class D>
  static void describe(D& d) {
    d.field("charImg", &ButtonChangeCharacterInit::charImg);
  }
  ~ButtonChangeCharacterInit() override;
  void awake() override;
  void onEnable() override;
  // The first character button that is shown, or none.
  static ButtonChangeCharacterInit* shown();
  // The saved character into the game handler and onto `img` (when given); false when the catalogue has
  // no character with the saved id.
  static bool restore(engine::Image* img);

 private:
  static inline std::vector<ButtonChangeCharacterInit*> all_;
};
