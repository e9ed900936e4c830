#pragma once
// Numbered upgrades: a button per upgrade whose level is only a counter in the save store, and the
// window that shows the pressed one with its next tier's prices and sells it. Each tier costs the base
// price times a factor to the power of the level bought so far.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

class DefaultBuyConfirmWindow;

class DefaultBuyButton : public engine::Component {
  QUORK_COMPONENT(DefaultBuyButton)
 public:
  std::string saveString;  // save key of the level (int)
  int itemPriceCash = 0;   // base prices; 0 or less: not sold for that currency
  int itemPriceQuorkCoins = 0;
  bool levelable = true;  // shows "Lvl. N"
  float priceIncreaseMultiplier = 1;
  int maxLevel = 1;
  bool isDefaultEnabled = false;  // shown in the window when the screen opens
  std::string buttonDescString;
  std::string buttonBigDescString;
  std::shared_ptr<engine::Sprite> buttonSprite;
  engine::Ref<engine::Text> buttonTextDesc;
  engine::Ref<engine::Image> buttonImage;
  engine::Ref<engine::Text> buttonTextLevelInfo;
  engine::Ref<DefaultBuyConfirmWindow> confirmWindow;

  template <class D>
  static void describe(D& d);

  void onEnable() override;
  // Shows this upgrade in the window.
  void onButtonPress();
  void setButtonDescString();
  int getItemLevel() const;
  void setItemLevel(int level);
  bool isMaxLevel() const { return getItemLevel() >= maxLevel; }
  // `basePrice` × multiplier ^ level, truncated.
  int getItemPrice(int basePrice) const;
};

class DefaultBuyConfirmWindow : public engine::Component {
  QUORK_COMPONENT(DefaultBuyConfirmWindow)
 public:
  engine::Ref<engine::Text> itemTitle;
  engine::Ref<engine::Text> itemBigDesc;
  engine::Ref<engine::Image> itemImage;
  engine::Ref<engine::Button> buttonBuyCash;
  engine::Ref<engine::Text> buttonPriceCash;
  engine::Ref<engine::Button> buttonBuyQuorkcoins;
  engine::Ref<engine::Text> buttonPriceQuorkcoins;
  int itemPriceCash = 0;  // the prices on show
  int itemPriceQuorkcoins = 0;
  engine::Ref<DefaultBuyButton> defBButton;

  template <class D>
  static void describe(D& d);

  void applyValues(DefaultBuyButton& button);
  // Pays the next tier of the upgrade on show with the chosen currency when the wallet covers it and the
  // upgrade is below its top tier; anything else changes nothing.
  void buyItem(bool quorkcoins);
};

// The wallet texts of a shop screen, refreshed every 0.3 s (real time) while the screen is shown.
class ShopInitializer : public engine::Component {
  QUORK_COMPONENT(ShopInitializer)
 public:
  static constexpr float REFRESH_SECONDS = 0.3f;
  engine::Ref<engine::Text> textCash;
  engine::Ref<engine::Text> textQuorkCoins;

  template <class D>
  static void describe(D& d) {
    d.field("textCash", &ShopInitializer::textCash);
    d.field("textQuorkCoins", &ShopInitializer::textQuorkCoins);
    d.op("RefreshCashValues", &ShopInitializer::RefreshCashValues);
  }
  // Opening the screen also runs time at its normal pace.
  void onEnable() override;
  void onDisable() override { stopAllSequences(); }
  void RefreshCashValues();

 private:
  engine::Sequence refreshLoop();
};
