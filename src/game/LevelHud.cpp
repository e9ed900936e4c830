/*
 * Drives the in-level display by pulling state from ZRGameHandler::instance, the shared way to the
 * player, the hitpoints and the current level. Player-dependent parts cope with a player that does
 * not exist yet: they look again each frame or wait in a sequence. UIAmmoHandler and BreathBar
 * register themselves with the game handler in start, and HealthBarHandler sets its own static
 * instance in awake. The character code reaches these displays through hooks installed during
 * static initialisation, so a hook finds nothing until the matching component has registered.
 */
#include "game/LevelHud.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "combat/Weapon.h"
#include "combat/WeaponKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/LevelInfo.h"
#include "game/Objective.h"
#include "game/ZRGameHandler.h"
#include "items/Item.h"
#include "persistence/ZRSaveData.h"
#include "player/CameraFollow.h"
#include "player/ZRCharacterController.h"
#include "player/ZRCharacterMovement.h"
#include "player/ZRPlayerController.h"

QUORK_REGISTER_COMPONENT(UIAmmoHandler);
QUORK_REGISTER_COMPONENT(HealthBarHeart);
QUORK_REGISTER_COMPONENT(HealthBarHandler);
QUORK_REGISTER_COMPONENT(BreathBar);
QUORK_REGISTER_COMPONENT(SmallObjectiveInfos);
QUORK_REGISTER_COMPONENT(PauseMenuObjectives);
QUORK_REGISTER_COMPONENT(Vignette);
QUORK_REGISTER_COMPONENT(GUIIngameScaleChanger);

namespace {

ZRGameHandler* handler() { return ZRGameHandler::instance; }

// Null until UIAmmoHandler::start has registered the display with the game handler, so callers
// must check the result.
UIAmmoHandler* liveAmmoHandler() {
  ZRGameHandler* h = handler();
  return h ? dynamic_cast<UIAmmoHandler*>(h->ammoHandler.get()) : nullptr;
}

// The character controller's couplings to the display: the weapons shown once they exist, the switch
// request with its notice, and the hearts rebuilt when the maximum changes.
[[maybe_unused]] const bool displayHooksInstalled = [] {
  ZRCharacterController::setWeaponsDisplay = [](ZRCharacterController&) {
    if (UIAmmoHandler* a = liveAmmoHandler()) a->setWeapons();
  };
  // The result tells the caller whether the display took the request. True means switchWeapons has
  // already asked the player to change weapons; false means nothing was done here.
  ZRCharacterController::switchWeaponsDisplay = [](ZRCharacterController&) {
    UIAmmoHandler* a = liveAmmoHandler();
    if (!a || !a->isActiveAndEnabled()) return false;
    a->switchWeapons();
    return true;
  };
  ZRCharacterMovement::refreshHealthDisplay = [] {
    if (HealthBarHandler* bar = HealthBarHandler::instance) bar->UpdateHp();
  };
  // BreathBar hides itself in start and never shows itself again, so showing it has to come from
  // outside through this hook.
  ZRCharacterMovement::showBreathDisplay = [] {
    ZRGameHandler* h = handler();
    if (auto* bar = h ? dynamic_cast<BreathBar*>(h->playerBreathBar.get()) : nullptr) bar->enableBar();
  };
  return true;
}();

// Takes the first renderer below the component that has a sprite, skipping those without one.
std::shared_ptr<engine::Sprite> spriteOf(engine::Component* c) {
  if (!c) return nullptr;
  for (auto* r : c->gameObject()->getComponentsInChildren<engine::SpriteRenderer>(true))
    if (r->sprite) return r->sprite;
  return nullptr;
}

// An icon with nothing to show is switched off, so no blank image stays on screen.
void showSprite(engine::Image* img, engine::Component* of) {
  if (!img) return;
  img->sprite = spriteOf(of);
  img->gameObject()->setActive(img->sprite != nullptr);
}

void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* text = t.get()) text->text = s;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// ---- ammunition ----

void UIAmmoHandler::start() {
  // Registration comes first because the weapon hooks find this display only through the handler.
  if (ZRGameHandler* h = handler()) h->ammoHandler = this;
  if (switchingWeaponText) switchingWeaponText->gameObject()->setActive(false);
  showCounters();
  // A player who already has weapons (this display made after the player) is shown at once.
  if (ZRGameHandler* h = handler(); h && h->player && h->player->getPrimaryWeapon()) setWeapons();
}

// Called again whenever the weapons change hands. Without a player it returns early and leaves the
// icons as they were.
void UIAmmoHandler::setWeapons() {
  ZRGameHandler* h = handler();
  ZRPlayerController* p = h ? h->player.get() : nullptr;
  if (!p) return;
  primaryWeapon = p->getPrimaryWeapon();
  secondaryWeapon = p->getSecondaryWeapon();
  item = p->getItem();
  showSprite(imgPrimary.get(), primaryWeapon.get());
  showSprite(imgSecondary.get(), secondaryWeapon.get());
  showSprite(imgItem.get(), item.get());
  if (engine::Text* t = amountItem.get()) t->gameObject()->setActive(item != nullptr);
  showCounters();
}

void UIAmmoHandler::showCounters() {
  // the counters' panel (the icons' own parent) shows while the player holds a weapon
  engine::Image* icon = imgPrimary.get();
  engine::GameObject* panel = icon ? icon->gameObject()->parent() : nullptr;
  // When the icons sit directly under this object, the parent is this object itself; switching it
  // off would take the whole display down with it.
  if (panel && panel != gameObject()) panel->setActive(primaryWeapon != nullptr);
  for (engine::Image* img : {imgPrimary.get(), imgSecondary.get(), imgItem.get()})
    if (img && !img->sprite) img->gameObject()->setActive(false);
}

std::string UIAmmoHandler::secondaryText(Weapon* w) {
  if (!w) return "";
  // The infinite-ammo test precedes the bullet test, so a weapon that is both kinds shows "inf".
  // The chainsaw is recognised by its identifier, and weapons of other kinds get an empty counter.
  if (dynamic_cast<WeaponInfiniteAmmo*>(w) || w->identifier == "chainsaw") return "inf";
  if (auto* b = dynamic_cast<WeaponBullet*>(w)) return std::to_string(b->getAmmo());
  return "";
}

std::string UIAmmoHandler::itemText(Item* i) {
  if (auto* d = dynamic_cast<ItemDamage*>(i)) return std::to_string(d->amount);
  if (auto* c = dynamic_cast<ItemConsumable*>(i)) return std::to_string(c->Charges());
  return "not impl.";
}

void UIAmmoHandler::update() {
  if (Weapon* w = primaryWeapon.get()) {
    if (auto* b = dynamic_cast<WeaponBullet*>(w)) setText(ammoPrimary, std::to_string(b->getAmmo()));
    setText(ammoSecondary, secondaryText(secondaryWeapon.get()));
  }
  // The key goes through the on-screen button, so both ways of pausing run the same click
  // handlers, and a hidden or disabled button blocks the key as well.
  if (engine::Input::getButtonDown("Pause") && handler() && !handler()->isInMenu())
    if (engine::Button* b = pauseButton.get(); b && b->isActiveAndEnabled()) b->invokeClick();
  if (Item* i = item.get()) setText(amountItem, itemText(i));
}

void UIAmmoHandler::switchWeapons() {
  // Ends a notice still running from an earlier switch; otherwise two sequences would set the same
  // alpha against each other. The text is then hidden because the stopped sequence can no longer
  // do it.
  stopAllSequences();
  if (engine::Text* t = switchingWeaponText.get()) t->gameObject()->setActive(false);
  ZRGameHandler* h = handler();
  if (ZRPlayerController* p = h ? h->player.get() : nullptr) p->tryChangeWeapon();
  if (switchingWeaponText) startSequence(switchBanner());
}

// Fades the notice in, holds it for half a second and fades it out. The reference is tested again
// after each wait, since the text can disappear in between.
engine::Sequence UIAmmoHandler::switchBanner() {
  engine::Ref<engine::Text> ref = switchingWeaponText;
  if (!ref) co_return;
  ref->gameObject()->setActive(true);
  ref->setAlpha(0);
  while (ref && ref->alpha() < 1) {
    // Each frame covers a share of the remaining distance, which would only creep towards 1.
    // Aiming at 1.1 makes the loop end: at 60 frames per second the share is 1/6, and alpha
    // reaches 1 after 14 frames. The fade-out aims at -0.1 for the same reason.
    ref->setAlpha(std::min(1.0f, lerp(ref->alpha(), 1.1f, 10 * engine::Time::deltaTime())));
    co_await engine::nextFrame();
  }
  co_await engine::wait(0.5f);
  while (ref && ref->alpha() > 0) {
    ref->setAlpha(lerp(ref->alpha(), -0.1f, 10 * engine::Time::deltaTime()));
    co_await engine::nextFrame();
  }
  if (ref) ref->gameObject()->setActive(false);
}

// ---- hearts ----

void HealthBarHeart::awake() {
  if (!heartImg) heartImg = getComponent<engine::Image>();
}

void HealthBarHeart::start() {
  if (!heartImg) heartImg = getComponent<engine::Image>();
}

// Looks up the image itself if it is still missing, so it does not depend on awake having found
// it. The state is stored even without an image.
void HealthBarHeart::setHeart(int s) {
  state = s;
  if (!heartImg) heartImg = getComponent<engine::Image>();
  if (engine::Image* img = heartImg.get()) img->sprite = s <= 0 ? spriteEmpty : s == 1 ? spriteHalf : spriteFull;
}

HealthBarHandler::~HealthBarHandler() {
  // A newer bar may have taken over the instance before this one is destroyed; its registration
  // must stay.
  if (instance == this) instance = nullptr;
}

void HealthBarHandler::awake() { instance = this; }

// With 2.5 hitpoints, hearts 0 and 1 are full, heart 2 has 0.5 left and is half, and heart 3 is
// empty. With 2.7, heart 2 has 0.7 left and already counts as full.
int HealthBarHandler::heartState(int i, float hitpoints) {
  if (float(i) >= hitpoints) return 0;
  return hitpoints - float(i) <= 0.5f ? 1 : 2;
}

// For 40 hearts, 16 per row and 2 rows, 40 exceeds 32, so rows widen to 20 and the scale becomes
// 16/20 = 0.8; heart 25 lands in column 5 of row 1. The division rounds up so that no extra row is
// needed, and the lower limits of 1 prevent a division by zero.
HealthBarHandler::HeartPlace HealthBarHandler::heartPlace(int i, int count, int perRow, int rows) {
  perRow = std::max(1, perRow);
  rows = std::max(1, rows);
  HeartPlace p;
  if (count > perRow * rows) {
    int wider = (count + rows - 1) / rows;
    p.scale = float(perRow) / float(wider);
    perRow = wider;
  }
  p.column = i % perRow;
  p.row = i / perRow;
  return p;
}

// The old hearts are destroyed at once, so they are gone before findPlayer places new ones under
// the same parent.
void HealthBarHandler::clearHearts() {
  for (auto& h : hearts)
    if (HealthBarHeart* heart = h.get()) engine::Engine::instance().destroyImmediate(heart->gameObject());
  hearts.clear();
}

// Appends one heart per whole maximum hitpoint, so the list must be empty beforehand: UpdateHp
// clears it, and update calls this only when it is empty. A maximum of 4.5 gives 4 hearts. Without
// a player nothing is made and update tries again next frame.
void HealthBarHandler::findPlayer() {
  ZRGameHandler* h = handler();
  Hitpoints* hpComp = h ? h->playerHP.get() : nullptr;
  if (!hpComp) return;
  playerHP = hpComp;
  hp = int(hpComp->maxHitpoints);
  engine::GameObject* prefab = heartPrefab.get();
  if (!prefab) return;
  for (int i = 0; i < hp; ++i) {
    engine::GameObject* o = engine::Engine::instance().instantiate(prefab, gameObject(), false);
    // in rows, in order
    if (auto* r = o->getComponent<engine::RectTransform>()) {
      HeartPlace at = heartPlace(i, hp, heartsPerRow, maxRows);
      // shrunk hearts keep the top edge of the row
      r->anchoredPosition.y += r->sizeDelta.y * (1 - at.scale) / 2;
      // The shift above needs the full height, so the size shrinks only after it, and the steps
      // below use the shrunken size. A 20-unit heart at scale 0.8 becomes 16 wide with a gap of
      // 3.2, so 20 hearts take the same 384 units as 16 full-sized ones with a gap of 4.
      r->sizeDelta *= at.scale;
      r->anchoredPosition.x += float(at.column) * (r->sizeDelta.x + heartSpacing * at.scale);
      r->anchoredPosition.y -= float(at.row) * (r->sizeDelta.y + heartSpacing * at.scale);
    }
    if (HealthBarHeart* heart = o->getComponent<HealthBarHeart>()) hearts.emplace_back(heart);
  }
}

void HealthBarHandler::UpdateHp() {
  clearHearts();
  findPlayer();
}

void HealthBarHandler::update() {
  // Hearts destroyed elsewhere leave empty references; once none remain, the bar is built anew.
  std::erase_if(hearts, [](const engine::Ref<HealthBarHeart>& r) { return !r; });
  if (hearts.empty()) {
    findPlayer();
    if (hearts.empty()) return;
  }
  Hitpoints* p = playerHP.get();
  float current = p ? p->hitpoints : 0;
  for (size_t i = 0; i < hearts.size(); ++i) {
    int s = heartState(int(i), current);
    // Writes only on a change. The sprite test is needed because a new heart already starts in
    // state 2: at full health its state would match and it would never be given its sprite.
    if (HealthBarHeart* heart = hearts[i].get(); heart && (heart->state != s || !heart->heartImg || !heart->heartImg->sprite))
      heart->setHeart(s);
  }
}

// ---- breath ----

engine::GameObject* BreathBar::frame() const {
  engine::GameObject* parent = gameObject()->parent();
  return parent ? parent->parent() : nullptr;
}

// Fills only the missing references, so update can call it each frame until the player exists.
void BreathBar::takePlayer() {
  ZRGameHandler* h = handler();
  if (!h) return;
  if (!zrmov) zrmov = h->playerMovementComponent.get();
  if (!hitp) hitp = h->playerHP.get();
}

void BreathBar::start() {
  thisRect = getComponent<engine::RectTransform>();
  // The full width must be read before update starts shrinking the rectangle, as later widths are
  // computed from it.
  if (engine::RectTransform* r = thisRect.get()) width = r->sizeDelta.x;
  if (ZRGameHandler* h = handler()) h->playerBreathBar = this;
  takePlayer();
  disableBar();
}

void BreathBar::update() {
  takePlayer();
  ZRCharacterMovement* m = zrmov.get();
  Hitpoints* h = hitp.get();
  if (!m || !h) return;
  maxBreath = h->breathInSeconds;
  currentBreath = maxBreath - m->timeUnderWater;
  // With 20 seconds of breath, 5 spent under water and a width of 100, the bar is 75 wide. The
  // clamp keeps it at 0 once the time under water exceeds the breath.
  if (engine::RectTransform* r = thisRect.get(); r && maxBreath > 0)
    r->sizeDelta.x = std::clamp(currentBreath * width / maxBreath, 0.0f, width);
  // Leaving the water is not enough to hide the bar: it stays until the time under water is back
  // to zero.
  if (m->physicsState != ZRCharacterMovement::PHYS_STATE::PHYS_Water && m->timeUnderWater <= 0) disableBar();
}

void BreathBar::disableBar() {
  if (engine::GameObject* f = frame()) f->setActive(false);
}

void BreathBar::enableBar() {
  if (engine::GameObject* f = frame()) f->setActive(true);
}

// ---- objectives ----

namespace {
LevelInfo* currentLevel() {
  ZRGameHandler* h = handler();
  return h ? h->currentLevel.get() : nullptr;
}
}  // namespace

void SmallObjectiveInfos::onEnable() {
  ZRGameHandler* h = handler();
  LevelInfo* level = currentLevel();
  bool shown = h && h->isInLevel() && !h->isWarehouseLevel() && level && level->worldID != 2;
  // Outside the levels that show this list the object switches itself off and returns before the
  // refresh sequence starts.
  if (!shown) {
    gameObject()->setActive(false);
    return;
  }
  if (starSide1) starSide1->gameObject()->setActive(level->sideObjective1 != nullptr);
  if (starSide2) starSide2->gameObject()->setActive(level->sideObjective2 != nullptr);
  startSequence(refreshEverySecond());
}

// Ends the endless refresh loop, so enabling the list again does not leave two running.
void SmallObjectiveInfos::onDisable() { stopAllSequences(); }

// Polls the objectives, so a star can light up to a second after its objective completes. A
// missing objective shows a dash and the unlit star.
void SmallObjectiveInfos::refresh() {
  LevelInfo* level = currentLevel();
  if (!level) return;
  auto line = [](Objective* o) { return o ? o->getShortenedName() : std::string("-"); };
  auto star = [this](engine::Image* img, Objective* o) {
    if (img) img->sprite = o && o->complete ? starOn : starOff;
  };
  setText(textMainObjective, line(level->mainObjective.get()));
  setText(textSideObjective1, line(level->sideObjective1.get()));
  setText(textSideObjective2, line(level->sideObjective2.get()));
  star(starMain.get(), level->mainObjective.get());
  star(starSide1.get(), level->sideObjective1.get());
  star(starSide2.get(), level->sideObjective2.get());
}

engine::Sequence SmallObjectiveInfos::refreshEverySecond() {
  for (;;) {
    refresh();
    co_await engine::wait(1);
  }
}

// Filled once each time the block is enabled; a missing level or objective clears its line, so no
// text from an earlier level remains.
void PauseMenuObjectives::onEnable() {
  LevelInfo* level = currentLevel();
  auto name = [](Objective* o) { return o ? o->getDisplayName() : std::string(); };
  setText(textMainObjective, level ? name(level->mainObjective.get()) : std::string());
  setText(textSideObjective1, level ? name(level->sideObjective1.get()) : std::string());
  setText(textSideObjective2, level ? name(level->sideObjective2.get()) : std::string());
}

// ---- damage flash ----

void Vignette::onEnable() {
  if (!vignetteImage) vignetteImage = getComponent<engine::Image>();
  startSequence(waitForPlayer());
}

// Drops the hit connection, which waitForPlayer makes again after the next onEnable.
void Vignette::onDisable() {
  hitConnection_.disconnect();
  stopAllSequences();
}

// The player's hitpoints may not exist yet when this is enabled, so the connection is made in the
// first frame that has them.
engine::Sequence Vignette::waitForPlayer() {
  while (!(handler() && handler()->playerHP)) co_await engine::nextFrame();
  playerHP = handler()->playerHP.get();
  hitConnection_ = playerHP->HitEvent.connect([this](Hitpoints* s, const HitpointsEventArgs& a) { damagePlayer(s, a); });
}

void Vignette::damagePlayer(Hitpoints*, const HitpointsEventArgs&) {
  // A new hit restarts the flash at full strength. Stopping everything does not cut off
  // waitForPlayer here, because a hit arrives only through the connection made at its end.
  stopAllSequences();
  if (engine::Image* img = vignetteImage.get()) img->gameObject()->setActive(true);
  startSequence(fade());
  if (ZRGameHandler* h = handler())
    if (CameraFollow* cam = h->cameraFollow.get()) cam->shakeCamera(0.1f, 0.1f);
}

// Only the red, green and blue of vignetteColor are used; its alpha is replaced by the fading
// value. The decay never quite reaches 0, so it is cut at 0.1, after about three quarters of a
// second, and the image is then switched off.
engine::Sequence Vignette::fade() {
  alpha = 1;
  while (alpha > 0.1f) {
    alpha = lerp(alpha, 0, 3 * engine::Time::deltaTime());
    if (engine::Image* img = vignetteImage.get()) {
      engine::Color c = vignetteColor;
      c.a = alpha;
      img->color = c;
    }
    co_await engine::nextFrame();
  }
  alpha = 0;
  if (engine::Image* img = vignetteImage.get()) {
    img->color.a = 0;
    img->gameObject()->setActive(false);
  }
}

// ---- control size ----

float GUIIngameScaleChanger::scaleFactor() const {
  ZRSaveData* s = ZRSaveData::instance;
  return s ? s->getValue<float>(saveString, 1.0f) : 1.0f;
}

void GUIIngameScaleChanger::scaleFactor(float value) {
  // Values outside 0.5 to 2 are neither saved nor applied. The negated form also rejects NaN, for
  // which both comparisons are false.
  if (!(value <= 2 && value >= 0.5f)) return;
  if (ZRSaveData* s = ZRSaveData::instance) s->saveValue(saveString, value);
  applyScale(value);
}

void GUIIngameScaleChanger::applyScale(float value) {
  for (engine::RectTransform* p : {LeftPanel.get(), RightPanel.get()})
    if (p) p->setLocalScale({value, value});
}

void GUIIngameScaleChanger::onEnable() {
  float f = scaleFactor();
  applyScale(f);
  // Set without notification, so showing the stored value does not come back through OnScaleChange
  // and save it again.
  if (engine::Slider* s = slider.get()) s->setValueWithoutNotify(f);
}

void GUIIngameScaleChanger::resetScale() {
  scaleFactor(1);
  if (engine::Slider* s = slider.get()) s->setValueWithoutNotify(1);
}
