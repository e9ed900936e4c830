#include "enemies/BossHPBar.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"

void BossHPBar::awake() {
  thisRect = getComponent<engine::RectTransform>();
  img = getComponent<engine::Image>();
  if (engine::RectTransform* r = thisRect.get()) width = r->sizeDelta.x;
  if (ZRGameHandler* h = ZRGameHandler::instance) h->bossHPBar = this;
  disableBar();
}

void BossHPBar::onEnable() { subscribe(); }

void BossHPBar::onDisable() { hitConnection_.disconnect(); }

void BossHPBar::onDestroy() {
  if (ZRGameHandler* h = ZRGameHandler::instance; h && h->bossHPBar.get() == this) h->bossHPBar = nullptr;
}

void BossHPBar::subscribe() {
  hitConnection_.disconnect();
  if (Hitpoints* hp = hitpointsToTrack.get())
    hitConnection_ = hp->HitEvent.connect([this](Hitpoints* s, const HitpointsEventArgs& e) { onHit(s, e); });
}

void BossHPBar::update() {
  Hitpoints* hp = hitpointsToTrack.get();
  engine::RectTransform* r = thisRect.get();
  if (!hp || !r || maxHP <= 0) return;
  r->sizeDelta.x = std::max(0.0f, width * hp->hitpoints / maxHP);
}

void BossHPBar::setBossName(const std::string& name) {
  if (engine::Text* t = textName.get()) t->text = name;
}

void BossHPBar::setHitpointsToTrack(Hitpoints* hp) {
  if (hitpointsToTrack || !hp) return;
  hitpointsToTrack = hp;
  maxHP = hp->hitpoints;
  if (isActiveAndEnabled()) subscribe();
  update();
}

void BossHPBar::onHit(Hitpoints*, const HitpointsEventArgs& e) {
  if (!gameObject()->activeInHierarchy() || e.currentHitpoints <= 0) return;
  startSequence(flash());
}

engine::Sequence BossHPBar::flash() {
  if (engine::Image* i = img.get()) i->color = flashColor;
  co_await engine::wait(FLASH_TIME);
  if (engine::Image* i = img.get()) i->color = fillColor;
}

engine::GameObject* BossHPBar::panel() const {
  engine::GameObject* parent = gameObject()->parent();
  return parent ? parent->parent() : nullptr;
}

bool BossHPBar::shown() const {
  engine::GameObject* p = panel();
  return p && p->activeInHierarchy();
}

void BossHPBar::disableBar() {
  if (engine::GameObject* p = panel()) p->setActive(false);
  if (engine::Image* i = img.get()) i->color = fillColor;
}

BossHPBar* BossHPBar::ofLevel() {
  ZRGameHandler* h = ZRGameHandler::instance;
  return h ? dynamic_cast<BossHPBar*>(h->bossHPBar.get()) : nullptr;
}

// ---- fight music ----

namespace {
engine::AudioSource* music() {
  ZRGameHandler* h = ZRGameHandler::instance;
  return h ? h->mainSource.get() : nullptr;
}
}  // namespace

void BossFightMusic::begin(const std::shared_ptr<engine::AudioClip>& fight) {
  engine::AudioSource* m = music();
  if (running_ || !m || !fight) return;
  running_ = true;
  fight_ = fight;
  before_ = m->clip;
  m->stop();
  m->clip = fight;
  m->loop = true;
  if (!SaveKeys::getOptionsMusic()) m->play();
}

void BossFightMusic::end() {
  if (!running_) return;
  running_ = false;
  engine::AudioSource* m = music();
  // something else changed the music meanwhile (the player's death): that stays
  if (!m || m->clip != fight_) return;
  m->stop();
  m->clip = before_;
  m->loop = true;
  if (before_ && !SaveKeys::getOptionsMusic()) m->play();
}
