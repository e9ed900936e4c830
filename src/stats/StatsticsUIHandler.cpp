/*
 * Fills the statistics screen with lifetime totals each time it is enabled. onEnable reads the
 * totals through a Statistik, turns them into strings and hands them to setText, which finds the
 * label's text field by reflection and so needs no particular text component.
 */
#include "stats/StatsticsUIHandler.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "game/ZRGameHandler.h"
#include "stats/Statistik.h"

QUORK_REGISTER_COMPONENT(StatsticsUIHandler);

// Gives the shortest digits that read back as the same float, independent of locale: 12.5 becomes
// "12.5". to_chars writes no terminator, so the string's end comes from result.ptr.
std::string StatsticsUIHandler::formatDamage(float damage) {
  char buf[64];
  auto result = std::to_chars(buf, buf + sizeof buf, damage);
  return std::string(buf, result.ptr);
}

std::string StatsticsUIHandler::formatPlaytime(float seconds) {
  // A damaged total (negative, not a number) shows as no time rather than garbage.
  double rounded = std::isfinite(seconds) && seconds > 0 ? std::round(double(seconds)) : 0.0;
  // Converting a double beyond the range of long long is undefined, and a finite float can be that
  // large, so the value is capped first.
  long long total = rounded > 9.2e18 ? 9200000000000000000LL : static_cast<long long>(rounded);
  // 90061 seconds gives 1 day, 1 hour, 1 minute and 1 second, shown as "1.01:01:01"; below one day
  // the day part is left out.
  long long days = total / 86400;
  int h = int(total / 3600 % 24), m = int(total / 60 % 60), s = int(total % 60);
  char buf[64];
  if (days > 0)
    std::snprintf(buf, sizeof buf, "%lld.%02d:%02d:%02d", days, h, m, s);
  else
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  return buf;
}

bool StatsticsUIHandler::setText(engine::GameObject* object, const std::string& text) {
  if (!object) return false;
  for (auto& c : object->components()) {
    // The kind check makes the cast below valid; only the first matching component is written.
    const engine::FieldInfo* f = c->typeInfo().findField("text");
    if (f && f->type->kind == engine::FieldKind::String) {
      *static_cast<std::string*>(f->address(c.get())) = text;
      return true;
    }
  }
  return false;
}

void StatsticsUIHandler::onEnable() {
  ZRGameHandler* handler = ZRGameHandler::instance;
  Statistik* st = handler ? handler->statistikObject.get() : nullptr;
  // The screen may be shown before the handler's first frame: the totals live in the save store anyway.
  Statistik fallback(nullptr);
  // Both objects read the same stored keys, so the figures do not depend on which one is used.
  if (!st) st = &fallback;
  setText(enemiesKilled.get(), std::to_string(st->totalEnemiesKilled()));
  setText(oilbarresDestroyed.get(), std::to_string(st->totalOilBarrelsDestroyed()));
  setText(levelsCompleted.get(), std::to_string(st->totalLevelsCompleted()));
  setText(hostagesFreed.get(), std::to_string(st->totalHostagesFreed()));
  setText(generatorsDestroyed.get(), std::to_string(st->totalGeneratorsDestroyed()));
  setText(damageTaken.get(), formatDamage(st->totalDamageTaken()));
  setText(totalPlaytime.get(), formatPlaytime(st->totalTimePlayed()));
}
