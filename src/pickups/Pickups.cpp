/*
 * Turns the player's first touch into one reward with its feedback: the trigger handler plays the
 * sound, hides the sprite, lets collect pay out according to the type, and puts the returned
 * string on a floating text. The object itself lingers so the sound can finish, and a flag keeps
 * it from paying twice meanwhile. Separately, an interface text slides and fades on a countdown
 * that ignores the game's time scale.
 */
#include "pickups/Pickups.h"

#include <algorithm>
#include <cmath>

#include "combat/Hitpoints.h"
#include "combat/Weapon.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "player/ZRPlayerController.h"
#include "stats/Statistik.h"

using engine::Engine;
using engine::GameObject;

namespace {
constexpr const char* kPlayerTag = "Player";
const glm::vec3 kHoverTextOffset{0.5f, 2, 0};

// Credits two places: the stored cash, and the collected total in the statistics. The second is
// skipped when there is no handler or statistics object, but the cash is still paid.
void addCollectedCash(int value) {
  SaveKeys::addCash(value);
  ZRGameHandler* gh = ZRGameHandler::instance;
  if (gh && gh->statistikObject) gh->statistikObject->CashCollected(gh->statistikObject->CashCollected() + value);
}
}  // namespace

// ---- HoverText ----

void HoverText::start() {
  // Counts only children that have a TextMesh, so others take up no slot; slots left over stay
  // null, hence the checks in the loops.
  int n = 0;
  for (int i = 0; i < gameObject()->childCount() && n < MESHES; ++i)
    if (auto* m = gameObject()->child(i)->getComponent<engine::TextMesh>()) meshes[size_t(n++)] = m;
  for (auto& m : meshes)
    if (m) m->text = text;
  // Only the first mesh takes the colour, the others keep their own. Text and colour are copied
  // once here, so both must be set before start runs.
  if (meshes[0]) meshes[0]->color = color;
}

void HoverText::update() {
  float dt = engine::Time::deltaTime();
  transform().setPosition(transform().position() + glm::vec3(0, dt, 0));
  // Alpha drops by 1 per second, so a mesh that starts opaque is gone from sight after one second,
  // having risen one unit.
  for (auto& m : meshes)
    if (m) m->color.a -= dt;
}

// ---- Pickups ----

void Pickups::awake() {
  glm::vec3 p = transform().position();
  startPos = {p.x, p.y};
  src = getComponent<engine::AudioSource>();
  sprRend = getComponent<engine::SpriteRenderer>();
}

void Pickups::update() {
  glm::vec3 p = transform().position();
  // Computed from the stored height rather than added to the current one, so the bobbing cannot
  // drift. One swing takes 2π / 2.5, about 2.5 seconds, and pickups in a level move in step
  // because they share the clock.
  p.y = startPos.y + BOB_AMPLITUDE * std::cos(2.5f * engine::Time::timeSinceLevelLoad());
  transform().setPosition(p);
}

void Pickups::onTriggerEnter2D(engine::Collider2D* other) {
  // The object outlives the touch while its sound plays, so without the triggered test a second
  // contact would pay again.
  if (!other || triggered || !other->gameObject()->compareTag(kPlayerTag)) return;
  Engine& eng = Engine::instance();
  if (pickupSound && src) src->playOneShot(pickupSound);
  if (sprRend) sprRend->setEnabled(false);
  triggered = true;
  glm::vec3 here = transform().position();
  GameObject* hover = nullptr;
  if (GameObject* t = hoverTextPrefab.get()) {
    hover = eng.instantiate(t, here + kHoverTextOffset, glm::quat(1, 0, 0, 0));
    if (hover) {
      hoverscript = hover->getComponent<HoverText>();
      if (hoverscript) hoverscript->color = hoverTextColor;
      eng.destroy(hover, HOVER_TEXT_LIFETIME);
    }
  }
  std::string shown = collect();
  // An empty result, as for health, leaves the template's own text in place.
  if (hoverscript && !shown.empty()) hoverscript->text = shown;
  if (GameObject* t = pickupParticleSystem.get()) {
    if (GameObject* burst = eng.instantiate(t, here, glm::quat(1, 0, 0, 0)))
      if (auto* ps = burst->getComponent<engine::ParticleSystem>()) ps->play();
  }
  // The source playing the clip sits on this object, so destruction waits for the clip's length.
  if (pickupSound) eng.destroy(gameObject(), pickupSound->length);
}

std::string Pickups::collect() {
  ZRGameHandler* gh = ZRGameHandler::instance;
  switch (pickupType) {
    case PickupType::MONEY: {
      // The cast drops the fraction: an amount of 25 at difficulty 1.5 pays 37. Without a handler
      // the factor is 1.
      int value = int(float(amount) * (gh ? gh->globalDifficulty : 1));
      addCollectedCash(value);
      return std::to_string(value) + "$";
    }
    case PickupType::HEALTH:
      if (gh && gh->playerHP) gh->playerHP->ApplyHeal(float(amount), gameObject());
      return "";
    case PickupType::AMMO: {
      ZRPlayerController* p = gh ? gh->player.get() : nullptr;
      Weapon* primary = p ? p->getPrimaryWeapon() : nullptr;
      if (!primary) return "";
      // This weapon gets the plain amount as cash, not scaled by difficulty, in place of rounds.
      if (primary->identifier == "quorkblaster") {
        addCollectedCash(amount);
        return std::to_string(amount) + "$";
      }
      auto* w = dynamic_cast<WeaponBullet*>(primary);
      if (!w) return "";
      // Other bullet weapons get an eighth of their maximum, rounded down: 30 gives 3, and
      // anything below 8 gives 0.
      int rounds = primary->identifier == "cbow"           ? ammoCbowAmount
                   : primary->identifier == "flamethrower" ? ammoFlameThrowerAmount
                                                           : w->maxAmmo / 8;
      w->Ammo(w->Ammo() + rounds);
      return std::to_string(rounds) + " Ammo";
    }
  }
  return "";
}

// ---- PickupTextEffect ----

void PickupTextEffect::start() {
  fixedPos = transform().position();
  if (!text) text = getComponent<engine::Text>();
  if (!outline) outline = getComponent<engine::Outline>();
}

void PickupTextEffect::startScrolling(float time) {
  moveCounter = time;
  if (text) text->color = engine::Color::rgba(1, 1, 1, 1);
  if (outline) outline->effectColor = engine::Color::rgba(0, 0, 0, 1);
}

void PickupTextEffect::update() {
  if (moveCounter <= 0) return;
  float scale = engine::Time::timeScale();
  // Dividing by the scale recovers real time: 0.008 at scale 0.5 counts as 0.016. At scale 0 that
  // division is impossible, so the unscaled time is used.
  moveCounter -= scale > 0 ? engine::Time::deltaTime() / scale : engine::Time::unscaledDeltaTime();
  // the last step ends at its place rather than one step past it
  moveCounter = std::max(0.0f, moveCounter);
  // The distance shrinks with the counter: at speed 200 with 2 seconds left the text is 400 units
  // from its resting place, and at 0 it stands at offsetX from fixedPos.
  transform().setPosition({fixedPos.x + moveSpeed * moveCounter + offsetX, fixedPos.y, fixedPos.z});
  // Fading covers the last fadeOutTime seconds, so 0.25 left of 0.5 gives alpha 0.5. The second
  // test avoids dividing by zero; with no fade time the text stays opaque.
  if (moveCounter <= fadeOutTime && fadeOutTime > 0) {
    float a = std::max(0.0f, moveCounter / fadeOutTime);
    if (text) text->color = engine::Color::rgba(1, 1, 1, a);
    if (outline) outline->effectColor = engine::Color::rgba(0, 0, 0, a);
  }
}
