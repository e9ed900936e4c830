/*
 * Moves a mark upward at a steady speed, first at full strength and then fading, until it destroys
 * its own object.
 */
#include "enemies/ExclamationMark.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderers.h"

void ExclamationMark::start() { startSequence(riseAndFade()); }

engine::Sequence ExclamationMark::riseAndFade() {
  float elapsed = 0;
  while (elapsed < SOLID_TIME) {
    float dt = engine::Time::deltaTime();
    elapsed += dt;
    transform().translate({0, RISE_SPEED * dt, 0}, engine::Space::World);
    co_await engine::nextFrame();
  }
  engine::SpriteRenderer* sprite = getComponent<engine::SpriteRenderer>();
  // The fade starts from the sprite's own alpha; without a sprite a default colour is counted down
  // instead, so the loop needs no second exit.
  engine::Color color = sprite ? sprite->color : engine::Color{};
  for (;;) {
    float dt = engine::Time::deltaTime();
    transform().translate({0, RISE_SPEED * dt, 0}, engine::Space::World);
    color.a -= FADE_SPEED * dt;
    if (sprite) sprite->color = color;
    if (color.a <= 0) {
      engine::Engine::instance().destroy(gameObject());
      co_return;
    }
    co_await engine::nextFrame();
  }
}
