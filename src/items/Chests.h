#pragma once
// The chest window of the menu: the chests and keys the player owns, the button that opens a chest
// with the oldest key (the roll bar then reveals the modification), the badge that points at unopened
// chests, and the button that takes one free key per day of the date server.
#include <optional>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/net/Http.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "services/DateTimeService.h"
#include "ui/UIEffects.h"

class ChestIndicator;
class Rollbar;
class WindowItemCompare;

class ChestWindow : public engine::Component {
  QUORK_COMPONENT(ChestWindow)
 public:
  engine::Ref<engine::Text> textAmountNormalChest;
  engine::Ref<ImageZoomInOut> normalChest;  // the chest picture's zoom, running while a chest is owned
  engine::Ref<engine::Text> textAmountKeys;
  engine::Ref<engine::GameObject> infoGetMore;
  engine::Ref<engine::Button> openFree;
  engine::Ref<engine::Button> openKey;
  engine::Ref<WindowItemCompare> itemCompareWindow;
  engine::Ref<ChestIndicator> chestIndicator;
  engine::Ref<Rollbar> rollbar;
  engine::Ref<engine::Animator> animator;
  // The window's close button (the back key presses it too). It takes no press while the roll bar runs:
  // closing then would end the roll after the key and the chest were spent, with nothing given.
  engine::Ref<engine::Button> buttonClose;

  template <class D>
  static void describe(D& d);

  void onEnable() override { updateChestCount(); }
  void update() override;
  void updateChestCount();
  static int getAmountKeys();
  // Bound to openKey: with a key and a chest, spends both and rolls the key's modification.
  void openChestWithKey();
  void rollNormalChest();
};

class ChestIndicator : public engine::Component {
  QUORK_COMPONENT(ChestIndicator)
 public:
  engine::Ref<engine::GameObject> neverClickedObj;

  template <class D>
  static void describe(D& d);

  void start() override;
  void setHasClicked();
  void Open() {}
};

class ButtonOpenFree : public engine::Component {
  QUORK_COMPONENT(ButtonOpenFree)
 public:
  engine::Ref<engine::Text> buttonText;
  engine::Ref<engine::Button> button;
  float t = 0;       // seconds until the server's day changes
  int daysPast = 0;  // the server's day counter in its last reply

  static constexpr const char* TEXT_NO_CONNECTION = "No internet connection...";
  static constexpr const char* TEXT_OPEN_FREE = "Open free";

  template <class D>
  static void describe(D& d);

  void onEnable() override;
  void onDisable() override;
  // Bound to the button: the day's free key, once per server day.
  void openChest();
  // True while the last reply allows the day's key.
  bool canTakeKey() const { return canTake_; }
  // "hh:mm:ss".
  static std::string formatTime(int seconds);

 private:
  engine::Sequence checkTime();
  void setInteractable(bool on);

  engine::HttpRequest request_;
  std::optional<DateResult> reply_;
  long long highestDay_ = -1;  // days never count backwards while the window is open
  bool canTake_ = false;
};
