/*
 * Plays the roll of weapon modifications after a chest is opened and then lets the player keep or
 * replace the current one. The result is fixed before the roll starts: the bar fills its tiles
 * with random entries, plants the result in the tile that will stop at the right place, scrolls
 * and brakes. It then passes the same modification to the comparison window, which computes
 * figures for the old and new versions at the weapon's saved level. The window holds the offer
 * until it is saved or declined, and closing discards it.
 */
#include "items/ModificationWindows.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "combat/Weapon.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "items/ItemInfo.h"

QUORK_REGISTER_COMPONENT(RollbarContainer);
QUORK_REGISTER_COMPONENT(Rollbar);
QUORK_REGISTER_COMPONENT(WindowItemCompare);

namespace {

using Rarity = ItemContainer::Rarity;

void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* text = t.get()) text->text = s;
}

// The buffer holds any float with the few decimals used here, since the largest has 39 digits
// before the point; a longer text would be cut, not overrun.
std::string fixed(float v, int dec) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", dec, double(v));
  return buf;
}

engine::RectTransform* rectOf(const engine::Ref<RollbarContainer>& c) {
  RollbarContainer* r = c.get();
  return r ? r->getComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

// --- tiles ---

void RollbarContainer::start() {
  if (!bgImg) bgImg = getComponent<engine::Image>();
}

void RollbarContainer::setContent(const ItemContainer::Modification& mod) {
  content_ = mod;
  // Content can be set before start has run, so the background is looked up here as well.
  if (!bgImg) bgImg = getComponent<engine::Image>();
  if (engine::Image* bg = bgImg.get()) {
    switch (mod.rarity) {
      case Rarity::COMMON: bg->color = engine::Color::rgba(0.5f, 0.5f, 0.5f); break;
      case Rarity::UNCOMMON: bg->color = engine::Color::rgba(106 / 255.0f, 123 / 255.0f, 172 / 255.0f); break;
      case Rarity::RARE: bg->color = engine::Color::rgba(1, 0.922f, 0.016f); break;
      case Rarity::EPIC: bg->color = engine::Color::rgba(1, 0, 1); break;
    }
  }
  if (engine::Image* w = weaponImg.get()) w->sprite = mod.sprite;
}

// --- roll bar ---

template <class D>
void Rollbar::describe(D& d) {
  d.field("imgs", &Rollbar::imgs);
  d.field("widthPerTile", &Rollbar::widthPerTile);
  d.field("windowItemCompare", &Rollbar::windowItemCompare);
  d.field("chestclick", &Rollbar::chestclick);
  d.field("animator", &Rollbar::animator);
}

void Rollbar::startRollingModification(const ItemContainer::Modification& modification, bool golden) {
  // A roll still under way is abandoned, so two sequences never move the same tiles. The abandoned
  // one no longer reaches the line that clears rolling_, which the new roll does in its place.
  stopAllSequences();
  rolling_ = true;
  startSequence(opening(modification, golden));
}

// The modification is taken by value because the sequence outlives the call that started it; a
// reference to the caller's object could dangle after the first wait. Tiles are filled and lined
// up before rolling, since the roll finds its target by index and relies on that order.
engine::Sequence Rollbar::opening(ItemContainer::Modification modification, bool golden) {
  co_await engine::nextFrame();
  populateRandomItems(golden);
  sortChildren();
  // The upper bound is excluded, so the bar travels 24 to 31 tiles.
  int amount = engine::Random::range(24, 32);
  co_await startRolling(amount, std::move(modification));
}

void Rollbar::populateRandomItems(bool golden) {
  ItemContainer* c = ItemContainer::current();
  if (!c) return;
  // The number of tiles that may be drawn as epic: up to 4 on a golden roll, otherwise 2.
  int epicBudget = golden ? 4 : 2;
  for (auto& ref : imgs) {
    RollbarContainer* tile = ref.get();
    if (!tile) continue;
    std::optional<ItemContainer::Modification> pick;
    // a table without an acceptable entry would never end; after enough draws the last one stands
    for (int tries = 0; tries < 1000; ++tries) {
      auto m = c->getRandomModification(false, engine::Random::range(INT_MIN, INT_MAX));
      if (!m) break;
      // Stored before the checks below, so that the last draw is there to fall back on when none
      // is accepted.
      pick = m;
      if (m->rarity == Rarity::EPIC) {
        // With the budget used up, a further epic is drawn again instead of shown.
        if (epicBudget <= 0) continue;
        --epicBudget;
        break;
      }
      // Golden rolls draw again for common and uncommon entries, which leaves rare and epic ones
      // on the tiles.
      if (golden && (m->rarity == Rarity::COMMON || m->rarity == Rarity::UNCOMMON)) continue;
      break;
    }
    if (pick) tile->setContent(*pick);
  }
  // A budget of 2 or more means no epic on a normal roll, or at most two on a golden one. One
  // random tile is then overwritten with an epic, so a normal roll shows at least one if the
  // catalogue has any and the chosen tile exists.
  if (epicBudget >= 2 && !imgs.empty()) {
    RollbarContainer* tile = imgs[size_t(engine::Random::range(0, int(imgs.size())))].get();
    if (auto m = c->getRandomModificationWithRarity(Rarity::EPIC); m && tile) tile->setContent(*m);
  }
}

void Rollbar::sortChildren() {
  // Tile i starts i widths to the right of LEFT_END, in list order. This also undoes the shifts
  // left by an earlier roll.
  for (size_t i = 0; i < imgs.size(); ++i)
    if (engine::RectTransform* r = rectOf(imgs[i])) r->anchoredPosition.x = float(i) * float(widthPerTile) + LEFT_END;
}

void Rollbar::moveTiles(float dx) {
  // The length of the whole strip. A tile that passes the left end jumps by this much to the
  // right, which keeps the spacing and the cyclic order.
  float wrap = float(widthPerTile) * float(imgs.size());
  for (auto& ref : imgs) {
    engine::RectTransform* r = rectOf(ref);
    if (!r) continue;
    r->anchoredPosition.x += dx;
    // A loop and not a single test, because a long frame can carry a tile past the end by more
    // than one strip. The check on wrap stops it from running forever when the tile width is 0.
    // Each jump plays the click.
    while (r->anchoredPosition.x < LEFT_END && wrap > 0) {
      if (auto* a = getComponent<engine::AudioSource>(); a && chestclick) a->playOneShot(chestclick, 1);
      r->anchoredPosition.x += wrap;
    }
  }
}

engine::Sequence Rollbar::startRolling(int amount, ItemContainer::Modification mod) {
  co_await engine::nextFrame();
  // After amount tiles of travel, the tile at this index stands three widths right of LEFT_END.
  // With 10 tiles and amount 24 it is index 7: it starts seven widths in, moves 24 to the left and
  // wraps twice, and 7 - 24 + 20 is 3.
  if (!imgs.empty())
    if (RollbarContainer* tile = imgs[size_t((amount + 3) % int(imgs.size()))].get()) tile->setContent(mod);
  float toTravel = float(amount) * float(widthPerTile);
  // A random head start of up to 28 units either way makes the bar stop off the tile's exact
  // place, so rolls do not all end alike. With a head start of 10 the strip moves 10 units less
  // than toTravel.
  float travelled = engine::Random::range(-28.0f, 28.0f);
  float speed = 180;
  while (travelled <= toTravel) {
    float step = engine::Time::deltaTime() * speed;
    travelled += step;
    moveTiles(-step);
    // Runs at 500 until fewer than 495 units remain, then brakes with the distance: 95 units left
    // give a speed of 100. The added 5 keeps the bar moving, or it would creep towards the end
    // without passing it. The 180 above applies to the first step alone.
    speed = std::min(500.0f, toTravel - travelled + 5);
    co_await engine::nextFrame();
  }
  // The last step overshoots the target; this moves the strip back to the right by the excess, so
  // the resting place does not depend on the frame rate.
  moveTiles(travelled - toTravel);
  co_await engine::wait(1);
  if (engine::Animator* a = animator.get()) a->setTrigger("TriggerItemCompare");
  co_await engine::nextFrame();
  // Cleared before the window is filled, so the bar no longer counts as rolling when the
  // comparison appears.
  rolling_ = false;
  if (WindowItemCompare* w = windowItemCompare.get()) w->applyWeaponCompare(mod);
}

RollbarContainer* Rollbar::tileUnderMarker() const {
  for (auto& ref : imgs) {
    engine::RectTransform* r = rectOf(ref);
    if (!r) continue;
    float x = r->anchoredPosition.x;
    // The marker sits at x = 0. The left edge belongs to a tile and the right edge does not, so a
    // marker exactly between two neighbours picks just one of them.
    if (x - float(widthPerTile) / 2 <= 0 && 0 < x + float(widthPerTile) / 2) return ref.get();
  }
  return nullptr;
}

// --- comparison window ---

template <class D>
void WindowItemCompare::describe(D& d) {
  d.field("textNewWeapon", &WindowItemCompare::textNewWeapon);
  d.field("textOldWeapon", &WindowItemCompare::textOldWeapon);
  d.field("imgNewWeapon", &WindowItemCompare::imgNewWeapon);
  d.field("imgOldWeapon", &WindowItemCompare::imgOldWeapon);
  d.field("textDescNewWeapon", &WindowItemCompare::textDescNewWeapon);
  d.field("textDescOldWeapon", &WindowItemCompare::textDescOldWeapon);
  d.field("textDmgNewWeapon", &WindowItemCompare::textDmgNewWeapon);
  d.field("textDmgNewWeaponIncrease", &WindowItemCompare::textDmgNewWeaponIncrease);
  d.field("textDmgOldWeapon", &WindowItemCompare::textDmgOldWeapon);
  d.field("textCooldwnNewWeapon", &WindowItemCompare::textCooldwnNewWeapon);
  d.field("textCooldwnNewWeaponIncrease", &WindowItemCompare::textCooldwnNewWeaponIncrease);
  d.field("textCooldwnOldWeapon", &WindowItemCompare::textCooldwnOldWeapon);
  d.field("textAmmoNewWeapon", &WindowItemCompare::textAmmoNewWeapon);
  d.field("textAmmoNewWeaponIncrease", &WindowItemCompare::textAmmoNewWeaponIncrease);
  d.field("textAmmoOldWeapon", &WindowItemCompare::textAmmoOldWeapon);
  d.field("textAccNewWeapon", &WindowItemCompare::textAccNewWeapon);
  d.field("textAccNewWeaponIncrease", &WindowItemCompare::textAccNewWeaponIncrease);
  d.field("textAccOldWeapon", &WindowItemCompare::textAccOldWeapon);
  d.field("textDistanceNewWeapon", &WindowItemCompare::textDistanceNewWeapon);
  d.field("textDistanceNewWeaponIncrease", &WindowItemCompare::textDistanceNewWeaponIncrease);
  d.field("textDistanceOldWeapon", &WindowItemCompare::textDistanceOldWeapon);
  d.field("textRarityNewWeapon", &WindowItemCompare::textRarityNewWeapon);
  d.field("textRarityOldWeapon", &WindowItemCompare::textRarityOldWeapon);
  d.field("windowReplaceAnyway", &WindowItemCompare::windowReplaceAnyway);
  d.field("buttonReplace", &WindowItemCompare::buttonReplace);
  d.field("animator", &WindowItemCompare::animator);
  d.op("replaceWeapon", &WindowItemCompare::replaceWeapon);
  d.op("replaceWeaponAnyway", &WindowItemCompare::replaceWeaponAnyway);
  d.op("keepOld", &WindowItemCompare::keepOld);
}

void WindowItemCompare::applyWeaponCompare(const ItemContainer::Modification& modNew) {
  ItemContainer* c = ItemContainer::current();
  WeaponBullet* w = modNew.oldWeapon;
  // Without a catalogue or a weapon to compare with, the window stays as it was and no offer is
  // stored.
  if (!c || !w) return;
  // A copy is kept because the buttons act on it long after this call has returned.
  newModification = modNew;
  ItemContainer::Modification old = c->loadCurrentModification(*w);
  auto id = ItemInfo::identityOf(w);
  // A weapon that is not owned reads below 1; its figures are shown as for level 1.
  int level = std::max(1, id ? SaveKeys::getItemLevel(&*id) : 1);

  struct Figures {
    float damage, rate, ammo, acc, dist;
  };
  // Both versions use the same weapon and level. Each figure is built so that larger is better,
  // which lets one colour rule serve them all.
  auto figures = [&](const ItemContainer::Modification& m) {
    Figures f;
    float cooldown = w->cooldown * m.getCooldownPerc();
    // Damage per second. At level 1 the level factor is 0.95, at level 2 it is 1.1. A base damage
    // of 10, a cooldown of 0.5 and neutral percentages give 0.95 * 10 / 0.5 = 19 at level 1, or 57
    // for the shotgun.
    f.damage = (float(level) * 0.15f + 0.8f) * w->baseDamage * m.getDMGPerc() * (m.identifier == "shotgun" ? 3.0f : 1.0f) /
               cooldown;
    f.rate = 1.0f / (cooldown / Item::cooldownLevelFactor(level));
    f.ammo = float(w->maxAmmo) * m.getAmmoPerc();
    // The inverse of the spray, so a tighter weapon scores higher. No spray at all gives infinity,
    // which form shows as "max".
    f.acc = 1.0f / (w->sprayValue * m.getAccPerc());
    f.dist = w->maxDistance * m.getDistPerc();
    return f;
  };
  Figures o = figures(old), n = figures(modNew);

  auto coloured = [](Rarity r, const std::string& text) {
    return std::string("<color=") + ItemContainer::rarityColor(r) + ">" + text + "</color>";
  };
  setText(textOldWeapon, "Current Weapon:\n" + coloured(old.rarity, old.Name()));
  setText(textNewWeapon, "New Weapon:\n" + coloured(modNew.rarity, modNew.Name()));
  if (engine::Image* i = imgOldWeapon.get()) i->sprite = old.sprite;
  if (engine::Image* i = imgNewWeapon.get()) i->sprite = modNew.sprite;
  setText(textDescOldWeapon, old.desc);
  setText(textDescNewWeapon, modNew.desc);
  setText(textDmgOldWeapon, form(o.damage, 1) + "/s");
  setText(textDmgNewWeapon, form(n.damage, 1) + "/s");
  setText(textDmgNewWeaponIncrease, getPercentWithDiff(o.damage, n.damage, 1));
  setText(textCooldwnOldWeapon, form(o.rate, 1) + "/s");
  setText(textCooldwnNewWeapon, form(n.rate, 1) + "/s");
  setText(textCooldwnNewWeaponIncrease, getPercentWithDiff(o.rate, n.rate, 1));
  // The count is cut to whole rounds, so 12.9 shows as 12, while the percentage below uses the
  // uncut values.
  setText(textAmmoOldWeapon, std::to_string(int(o.ammo)));
  setText(textAmmoNewWeapon, std::to_string(int(n.ammo)));
  setText(textAmmoNewWeaponIncrease, getPercentWithDiff(o.ammo, n.ammo, 1));
  setText(textAccOldWeapon, form(o.acc, 1));
  setText(textAccNewWeapon, form(n.acc, 1));
  setText(textAccNewWeaponIncrease, getPercentWithDiff(o.acc, n.acc, 1));
  setText(textDistanceOldWeapon, form(o.dist, 1) + "m");
  setText(textDistanceNewWeapon, form(n.dist, 1) + "m");
  setText(textDistanceNewWeaponIncrease, getPercentWithDiff(o.dist, n.dist, 1));
  setText(textRarityOldWeapon, coloured(old.rarity, std::string(ItemContainer::rarityName(old.rarity)) + " Weapon"));
  setText(textRarityNewWeapon, coloured(modNew.rarity, std::string(ItemContainer::rarityName(modNew.rarity)) + " Weapon"));
  // An earlier refused replacement may have left the question open and the button locked, so both
  // are reset before the window is shown.
  if (engine::GameObject* o2 = windowReplaceAnyway.get()) o2->setActive(false);
  if (engine::Button* b = buttonReplace.get()) b->interactable = true;
  gameObject()->setActive(true);
}

void WindowItemCompare::replaceWeapon() {
  if (!newModification) return;
  ItemContainer* c = ItemContainer::current();
  WeaponBullet* w = newModification->oldWeapon;
  // The stored modification is read again at the time of the press, so the decision rests on what
  // would actually be overwritten.
  int current = c && w ? c->loadCurrentModification(*w).parentModification : 0;
  // A lower parentModification than the stored one is not saved straight away: the extra question
  // opens and the button locks until the player decides. An equal value passes.
  if (newModification->parentModification < current) {
    if (engine::GameObject* o = windowReplaceAnyway.get()) o->setActive(true);
    if (engine::Button* b = buttonReplace.get()) b->interactable = false;
    return;
  }
  replaceWeaponAnyway();
}

void WindowItemCompare::replaceWeaponAnyway() {
  if (!newModification) return;
  // Saving has to come before close, which empties the offer.
  newModification->saveModification();
  close();
}

void WindowItemCompare::keepOld() { close(); }

void WindowItemCompare::close() {
  // With the offer gone, a further press on either replace button does nothing.
  newModification.reset();
  if (engine::Animator* a = animator.get()) a->setTrigger("TriggerItemCompare");
  if (engine::GameObject* o = windowReplaceAnyway.get()) o->setActive(false);
  gameObject()->setActive(false);
}

std::string WindowItemCompare::form(float val, int decPlaces) {
  // Also catches infinity. A value that is not a number fails the comparison and is formatted as
  // it is.
  if (val > 999999) return "max";
  return fixed(val, decPlaces);
}

std::string WindowItemCompare::getPercentWithDiff(float oldValue, float newValue, int decPlaces) {
  // From 20 to 25 this gives 25 and the text +25.0% in lime; from 20 to 15 it gives -25.0% in red.
  float p = (newValue / oldValue - 1) * 100;
  // Changes too small for the shown decimals count as none: with one decimal, anything under 0.1
  // percent. Two zeros or two infinite values give NaN and also read as 0%, so this test comes
  // before the one for huge values.
  if (std::isnan(p) || std::fabs(p) < 1.0f / std::pow(10.0f, float(decPlaces))) return "<color=white>0%</color>";
  // An old value of 0 with a positive new one divides to infinity and ends here.
  if (std::fabs(p) > 999999) return "<color=fuchsia>inf%</color>";
  return getDiff(oldValue, newValue) + fixed(p, decPlaces) + "%</color>";
}

std::string WindowItemCompare::getDiff(float oldValue, float newValue) {
  // The tag is left open for the caller to close. Red gets no sign because the negative number
  // brings its own.
  return oldValue > newValue ? "<color=red>" : "<color=lime>+";
}

std::string WindowItemCompare::getRarityString(ItemContainer::Rarity r) { return ItemContainer::rarityName(r); }
