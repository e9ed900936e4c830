#pragma once
// A playable character's three stats (hitpoints, resistance, physique), each a level that starts at
// the designer's start value and is raised level by level for quorkCoins on the character screen. The
// raw level of a stat is its level minus its start value; prices[raw] is the price of the next level,
// and a stat is at its maximum once raw reaches the length of its price list. The levels are saved per
// character id (the UIItemCharacter on the same object; 0 without one).
#include <vector>

#include "engine/core/Component.h"

class PlayerLevels : public engine::Component {
  QUORK_COMPONENT(PlayerLevels)
 public:
  enum Stat { HEALTH = 0, RESISTANCE = 1, PHYSIQUE = 2 };

  int startHealth = 0;
  int levelHealth = 0;
  std::vector<int> pricesHealth;
  int startResistance = 0;
  int resistance = 0;
  std::vector<int> pricesResistance;
  int startPhysique = 0;
  int levelPhysique = 0;
  std::vector<int> pricesPhysique;

  template <class D>
  static void describe(D& d) {
    d.field("startHealth", &PlayerLevels::startHealth);
    d.field("levelHealth", &PlayerLevels::levelHealth);
    d.field("pricesHealth", &PlayerLevels::pricesHealth);
    d.field("startResistance", &PlayerLevels::startResistance);
    d.field("resistance", &PlayerLevels::resistance);
    d.field("pricesResistance", &PlayerLevels::pricesResistance);
    d.field("startPhysique", &PlayerLevels::startPhysique);
    d.field("levelPhysique", &PlayerLevels::levelPhysique);
    d.field("pricesPhysique", &PlayerLevels::pricesPhysique);
  }

  void onEnable() override { loadPlayerLevels(); }
  void onDisable() override { savePlayerLevels(); }

  // Each level := max(start value, the saved level of this character).
  void loadPlayerLevels();
  void savePlayerLevels() const;
  int characterID() const;

  int getRawHealth() const { return levelHealth - startHealth; }
  int getRawResistance() const { return resistance - startResistance; }
  int getRawPhysique() const { return levelPhysique - startPhysique; }
  // The price of the next level in quorkCoins; 0 at the maximum.
  int getPriceHealth() const { return priceAt(pricesHealth, getRawHealth()); }
  int getPriceResistance() const { return priceAt(pricesResistance, getRawResistance()); }
  int getPricePhysique() const { return priceAt(pricesPhysique, getRawPhysique()); }
  bool isMaxHealth() const { return getRawHealth() >= int(pricesHealth.size()); }
  bool isMaxResistance() const { return getRawResistance() >= int(pricesResistance.size()); }
  bool isMaxPhysique() const { return getRawPhysique() >= int(pricesPhysique.size()); }

  // By stat number (0 health, 1 resistance, 2 physique).
  int getPrice(int stat) const;
  bool isMax(int stat) const;
  int level(int stat) const;
  // Pays the next level of `stat` from the quorkCoins, raises it and saves the levels. Refused (false,
  // nothing changed) at the maximum or when the wallet holds less than the price.
  bool levelUp(int stat);

 private:
  static int priceAt(const std::vector<int>& prices, int raw) {
    return raw >= 0 && raw < int(prices.size()) ? prices[size_t(raw)] : 0;
  }
};
