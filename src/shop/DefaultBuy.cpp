/*
 * Sells numbered upgrades and keeps the wallet texts of a shop screen current. A button reads its
 * level from the save store and hands itself to the confirm window, which remembers it and shows
 * its texts and next prices. A purchase goes back through that remembered button: the window takes
 * the money, raises the stored level, writes the save and has the button present itself again. The
 * level is not cached in either component, so both follow the save store.
 */
#include "shop/DefaultBuy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"

QUORK_REGISTER_COMPONENT(DefaultBuyButton);
QUORK_REGISTER_COMPONENT(DefaultBuyConfirmWindow);
QUORK_REGISTER_COMPONENT(ShopInitializer);

namespace {
engine::Color white() { return engine::Color::rgba(1, 1, 1, 1); }
}  // namespace

// --- one upgrade ---

template <class D>
void DefaultBuyButton::describe(D& d) {
  d.field("saveString", &DefaultBuyButton::saveString);
  d.field("itemPriceCash", &DefaultBuyButton::itemPriceCash);
  d.field("itemPriceQuorkCoins", &DefaultBuyButton::itemPriceQuorkCoins);
  d.field("levelable", &DefaultBuyButton::levelable);
  d.field("priceIncreaseMultiplier", &DefaultBuyButton::priceIncreaseMultiplier);
  d.field("maxLevel", &DefaultBuyButton::maxLevel);
  d.field("isDefaultEnabled", &DefaultBuyButton::isDefaultEnabled);
  d.field("buttonDescString", &DefaultBuyButton::buttonDescString);
  d.field("buttonBigDescString", &DefaultBuyButton::buttonBigDescString);
  d.field("buttonSprite", &DefaultBuyButton::buttonSprite);
  d.field("buttonTextDesc", &DefaultBuyButton::buttonTextDesc);
  d.field("buttonImage", &DefaultBuyButton::buttonImage);
  d.field("buttonTextLevelInfo", &DefaultBuyButton::buttonTextLevelInfo);
  d.field("confirmWindow", &DefaultBuyButton::confirmWindow);
  d.op("onButtonPress", &DefaultBuyButton::onButtonPress);
}

void DefaultBuyButton::onEnable() {
  setButtonDescString();
  if (engine::Image* img = buttonImage.get()) img->sprite = buttonSprite;
  if (isDefaultEnabled) onButtonPress();
}

void DefaultBuyButton::onButtonPress() {
  if (DefaultBuyConfirmWindow* w = confirmWindow.get()) w->applyValues(*this);
}

void DefaultBuyButton::setButtonDescString() {
  // The stored level starts at 0 but is shown from 1, so an upgrade never bought reads "Lvl. 1".
  // levelable governs only this label; prices and the maximum do not look at it.
  if (engine::Text* t = buttonTextLevelInfo.get()) t->text = levelable ? "Lvl. " + std::to_string(getItemLevel() + 1) : "";
  if (engine::Text* t = buttonTextDesc.get()) t->text = buttonDescString;
}

int DefaultBuyButton::getItemLevel() const {
  ZRSaveData* s = ZRSaveData::instance;
  // Without a save store or a save key the level reads as 0, which makes the price the base price.
  return s && !saveString.empty() ? s->getValue<int32_t>(saveString, 0) : 0;
}

void DefaultBuyButton::setItemLevel(int level) {
  if (ZRSaveData* s = ZRSaveData::instance; s && !saveString.empty()) s->saveValue(saveString, int32_t(level));
}

int DefaultBuyButton::getItemPrice(int basePrice) const {
  // Worked out in double and cut towards zero: base 5 with multiplier 1.5 costs 5 at level 0, 7 at
  // level 1 (7.5) and 11 at level 2 (11.25).
  return int(std::trunc(double(basePrice) * std::pow(double(priceIncreaseMultiplier), getItemLevel())));
}

// --- the window ---

template <class D>
void DefaultBuyConfirmWindow::describe(D& d) {
  d.field("itemTitle", &DefaultBuyConfirmWindow::itemTitle);
  d.field("itemBigDesc", &DefaultBuyConfirmWindow::itemBigDesc);
  d.field("itemImage", &DefaultBuyConfirmWindow::itemImage);
  d.field("buttonBuyCash", &DefaultBuyConfirmWindow::buttonBuyCash);
  d.field("buttonPriceCash", &DefaultBuyConfirmWindow::buttonPriceCash);
  d.field("buttonBuyQuorkcoins", &DefaultBuyConfirmWindow::buttonBuyQuorkcoins);
  d.field("buttonPriceQuorkcoins", &DefaultBuyConfirmWindow::buttonPriceQuorkcoins);
  d.field("itemPriceCash", &DefaultBuyConfirmWindow::itemPriceCash);
  d.field("itemPriceQuorkcoins", &DefaultBuyConfirmWindow::itemPriceQuorkcoins);
  d.field("defBButton", &DefaultBuyConfirmWindow::defBButton);
  d.op("buyItem", &DefaultBuyConfirmWindow::buyItem);
}

void DefaultBuyConfirmWindow::applyValues(DefaultBuyButton& b) {
  // buyItem sells whatever is remembered here, so this has to change together with the texts and
  // prices on show.
  defBButton = &b;
  const int level = b.getItemLevel();
  if (engine::Text* t = itemTitle.get()) t->text = b.buttonDescString + " tier " + std::to_string(level + 1);
  if (engine::Text* t = itemBigDesc.get()) t->text = b.buttonBigDescString;
  if (engine::Image* img = itemImage.get()) {
    img->sprite = b.buttonSprite;
    img->color = white();
  }
  itemPriceCash = b.getItemPrice(b.itemPriceCash);
  itemPriceQuorkcoins = b.getItemPrice(b.itemPriceQuorkCoins);
  const bool max = b.isMaxLevel();
  // The base price decides whether a currency's button appears at all, the current price and the
  // wallet whether it can be pressed. At the top level the button stays visible but disabled, and
  // its text reads "max".
  auto setup = [&](engine::Button* button, engine::Text* text, int base, int price, int wallet, const char* sign) {
    if (button) {
      button->gameObject()->setActive(base > 0);
      button->interactable = !max && price > 0 && wallet >= price;
    }
    if (text) text->text = max ? "max" : std::to_string(price) + sign;
  };
  setup(buttonBuyCash.get(), buttonPriceCash.get(), b.itemPriceCash, itemPriceCash, SaveKeys::getCash(), "$");
  setup(buttonBuyQuorkcoins.get(), buttonPriceQuorkcoins.get(), b.itemPriceQuorkCoins, itemPriceQuorkcoins,
        SaveKeys::getQuorkCoins(), "#");
}

void DefaultBuyConfirmWindow::buyItem(bool quorkcoins) {
  DefaultBuyButton* b = defBButton.get();
  // Levels 0 to maxLevel - 1 can be raised: with maxLevel 3 there are three purchases, and the
  // fourth call stops here.
  if (!b || b->isMaxLevel()) return;
  const int base = quorkcoins ? b->itemPriceQuorkCoins : b->itemPriceCash;
  // The price is worked out again from the stored level instead of being taken from the fields on
  // show, which may date from an earlier refresh.
  const int price = b->getItemPrice(base);
  if (base <= 0 || price <= 0) return;
  if (quorkcoins) {
    if (SaveKeys::getQuorkCoins() < price) return;
    SaveKeys::addQuorkCoins(-price);
  } else {
    if (SaveKeys::getCash() < price) return;
    SaveKeys::addCash(-price);
  }
  // The level is raised before the write below, so the payment and the level reach the disk
  // together. The label and the window are refreshed last because both read the new level.
  b->setItemLevel(b->getItemLevel() + 1);
  if (ZRSaveData* s = ZRSaveData::instance) s->writeDataToDisk();
  b->setButtonDescString();
  b->onButtonPress();
}

// --- the wallet texts ---

void ShopInitializer::onEnable() {
  engine::Time::setTimeScale(1);
  startSequence(refreshLoop());
}

engine::Sequence ShopInitializer::refreshLoop() {
  // The loop has no end of its own; onDisable stops it. The texts are written before the first
  // wait, so they do not lag a whole interval behind the opening.
  for (;;) {
    RefreshCashValues();
    co_await engine::waitRealtime(REFRESH_SECONDS);
  }
}

void ShopInitializer::RefreshCashValues() {
  if (engine::Text* t = textCash.get()) t->text = std::to_string(SaveKeys::getCash()) + "$";
  if (engine::Text* t = textQuorkCoins.get()) t->text = std::to_string(SaveKeys::getQuorkCoins()) + "#";
}
