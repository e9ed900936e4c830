/*
 * Turns a weapon's raw figures into the short texts of a statistics panel, and shows one of three
 * information groups at a time. A record goes through the installed hook, then the level and
 * unlock check, then the arithmetic that writes the texts.
 */
#include "items/WeaponStats.h"

#include <cmath>
#include <cstdio>

#include "persistence/SaveKeys.h"

namespace {
constexpr const char* kQuorkblaster = "quorkblaster";
constexpr const char* kShotgun = "shotgun";
constexpr const char* kUnknown = "?";
}  // namespace

std::string WeaponStats::oneDecimal(float value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", double(value));
  return buf;
}

void WeaponStats::setWeaponStats(ItemInfo& stats) {
  if (!weaponFiguresOf) return;
  std::optional<WeaponFigures> figures = weaponFiguresOf(stats);
  if (!figures) return;
  // the record's own level: an ammunition weapon is always owned (level 1) and is bought by the batch
  const int level = stats.getLevel();
  // A locked or unowned weapon shows "?" in every text, so nothing is worked out from level 0.
  if (level <= 0 || !stats.isUnlocked()) {
    damageText = speedText = sprayText = ammoText = distText = kUnknown;
    return;
  }
  showFigures(*figures, level, stats.category);
}

void WeaponStats::showFigures(const WeaponFigures& w, int level, ItemInfo::CATEGORY category) {
  float cooldown = w.cooldown;
  float damageRate = w.identifier == kQuorkblaster ? w.baseDamage * 2 / cooldown : w.baseDamage / cooldown;
  const float spray = w.isBulletWeapon ? w.sprayValue : 0;
  // Zero spray cannot be inverted; accuracy 0 marks that case and is shown as "max" below.
  float accuracy = spray == 0 ? 0 : 1 / spray;
  int magazine = w.isBulletWeapon ? w.maxAmmo : 0;
  float range = w.isBulletWeapon ? w.maxDistance : 0;
  if (w.modification) {
    const ModificationFactors& m = *w.modification;
    damageRate = w.baseDamage * m.damage * (w.identifier == kShotgun ? 3.0f : 1.0f) / (w.cooldown * m.cooldown);
    cooldown = w.cooldown * m.cooldown;
    accuracy = spray == 0 ? 0 : 1 / (spray * m.accuracy);
    // Cut down to whole rounds: 7 at a factor of 1.5 gives 10.
    magazine = int(std::trunc(float(magazine) * m.ammo));
    range = range * m.distance;
  }
  const float l = float(level);
  // With damageRate 20 and cooldown 0.5, level 3 gives 1.25 * 20 = "25.0/s" here and 1 / (0.5 /
  // 1.25) = "2.5/s" for the speed.
  damageText = oneDecimal((l * 0.15f + 0.8f) * damageRate) + "/s";
  speedText = oneDecimal(1 / (cooldown / ((l - 1) * 0.125f + 1))) + "/s";
  sprayText = oneDecimal(accuracy);
  ammoText = std::to_string(magazine);
  distText = oneDecimal(range) + "m";
  // The special texts replace the plain ones, so they must come after them.
  if (accuracy == 0) sprayText = "max";
  if (category == ItemInfo::CATEGORY::PISTOLS) ammoText = "inf";
  if (w.identifier == kQuorkblaster) ammoText = std::to_string(SaveKeys::getQuorkCoins());
}

void WeaponStats::disableAll() {
  for (auto* g : {weaponInfos.get(), perkInfos.get(), itemInfos.get()})
    if (g) g->setActive(false);
}

void WeaponStats::activateInfos(engine::GameObject* group) {
  disableAll();
  if (group) group->setActive(true);
}
