/*
 * Writes the wave and kill counts into the run's texts and fades the banner in and out over many
 * frames. Count updates apply at once, while showMoreHP() starts moreHPRoutine() and keeps its id
 * in bannerSequence_, so a new call replaces a banner that is still running.
 */
#include "arena/ArenaCanvas.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

QUORK_REGISTER_COMPONENT(ArenaCanvas);

void ArenaCanvas::start() {
  updateKills(0);
  updateWave(0);
  if (engine::Text* t = moreHPText.get()) t->gameObject()->setActive(false);
}

void ArenaCanvas::updateWave(int wave) {
  // Waves count from zero in code but from one on screen: updateWave(0) shows "Wave 1".
  if (engine::Text* t = waveText.get()) t->text = "Wave " + std::to_string(wave + 1);
}

void ArenaCanvas::updateKills(int amount) {
  if (engine::Text* t = killsText.get()) t->text = "Kills: " + std::to_string(amount);
}

void ArenaCanvas::showMoreHP() {
  if (bannerSequence_) stopSequence(bannerSequence_);
  bannerSequence_ = startSequence(moreHPRoutine());
}

engine::Sequence ArenaCanvas::moreHPRoutine() {
  engine::Text* t = moreHPText.get();
  if (!t) co_return;
  engine::Ref<engine::Text> text(t);
  t->gameObject()->setActive(true);
  float alpha = 0;
  t->color = engine::Color::rgba(1, 1, 1, alpha);
  while (alpha < 1) {
    co_await engine::nextFrame();
    // The text may be destroyed between frames, so the reference is tested again after every wait
    // for a frame.
    if (!text) co_return;
    // At 2 per second a frame of 0.1 s adds 0.2, so the fade takes about half a second; min()
    // keeps the last step from passing 1.
    alpha = std::min(1.0f, alpha + BANNER_FADE_PER_SECOND * engine::Time::deltaTime());
    text->color = engine::Color::rgba(1, 1, 1, alpha);
  }
  co_await engine::wait(BANNER_HOLD);
  while (alpha > 0) {
    co_await engine::nextFrame();
    if (!text) co_return;
    alpha = std::max(0.0f, alpha - BANNER_FADE_PER_SECOND * engine::Time::deltaTime());
    text->color = engine::Color::rgba(1, 1, 1, alpha);
  }
  text->gameObject()->setActive(false);
  bannerSequence_ = 0;
}
