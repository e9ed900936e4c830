#include "items/PlayerLevels.h"

#include "combat/Hitpoints.h"

QUORK_REGISTER_COMPONENT(PlayerLevels);

namespace {
// The player's armour is its resistance level (not the raw value).
[[maybe_unused]] const bool resistanceInstalled = [] {
  Hitpoints::playerResistance = [](engine::GameObject& object) -> float {
    PlayerLevels* levels = object.getComponent<PlayerLevels>();
    return levels ? float(levels->resistance) : 0.0f;
  };
  return true;
}();
}  // namespace
