#pragma once
// A playable character's three stats (hitpoints, resistance, physique), each a level that starts at
// the designer's start value. The raw level of a stat is its level minus its start value. Loading the
// levels from the save and buying new ones belong to the character screen; until then the levels are
// the template's values.
#include <vector>

#include "engine/core/Component.h"

class PlayerLevels : public engine::Component {
  QUORK_COMPONENT(PlayerLevels)
 public:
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

  int getRawHealth() const { return levelHealth - startHealth; }
  int getRawResistance() const { return resistance - startResistance; }
  int getRawPhysique() const { return levelPhysique - startPhysique; }
};
