/*
 * Runs a particle effect in one step per frame: it advances the cycle clock, spawns from bursts
 * and from a steady rate, then moves, collides and removes the particles. Emission comes before
 * movement, so a new particle is already aged and moved in the step that made it. Playing and
 * emitting are separate states: after emission ends, the system counts as playing until a step
 * finds no particles left. The bounds grow with each spawn and are rebuilt from the survivors in
 * each step.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace engine {

namespace {
// Plain comparisons: this runs for every live particle of every frame.
void addToBounds(RenderBounds& b, const Particle& p) {
  float h = p.size * 0.5f;
  float x0 = p.position.x - h, y0 = p.position.y - h, x1 = p.position.x + h, y1 = p.position.y + h;
  if (b.empty) {
    b.min = {x0, y0};
    b.max = {x1, y1};
    b.empty = false;
    return;
  }
  if (x0 < b.min.x) b.min.x = x0;
  if (y0 < b.min.y) b.min.y = y0;
  if (x1 > b.max.x) b.max.x = x1;
  if (y1 > b.max.y) b.max.y = y1;
}
}  // namespace

int ParticleBurst::drawCount() const {
  if (maxCount <= minCount) return std::max(0, minCount);
  return std::max(0, Random::range(minCount, maxCount + 1));
}

void ParticleSystem::start() {
  // room for a burst, made before the first frame rather than at the first emission
  if (particles_.capacity() == 0) particles_.reserve(std::min(size_t(std::max(0, maxParticles)), size_t(32)));
  if (playOnAwake && !playing_) play();
}

void ParticleSystem::play() {
  // Only a system that is still emitting ignores the call. One whose emission has ended starts a
  // new cycle and keeps its live particles.
  if (playing_ && emitting_) return;
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  emitCarry_ = 0;
  burstDone_.assign(bursts.size(), false);
}

void ParticleSystem::stop() {
  playing_ = false;
  emitting_ = false;
  clear();
}

void ParticleSystem::stopEmitting() { emitting_ = false; }

void ParticleSystem::emit(int count) { emit(count, startRotation); }

void ParticleSystem::emit(int count, float rotation) {
  for (int i = 0; i < count; ++i) spawn(rotation);
}

void ParticleSystem::spawn(float rotation) {
  if (int(particles_.size()) >= std::max(0, maxParticles)) return;
  // room for a burst at once rather than growing particle by particle
  if (particles_.size() == particles_.capacity()) particles_.reserve(std::min(size_t(maxParticles), std::max<size_t>(32, particles_.size() * 2)));
  Particle p;
  glm::vec3 pos = transform().position();
  p.position = {pos.x, pos.y};
  glm::vec3 up = transform().up();
  float base = std::atan2(up.y, up.x);
  float spread = glm::radians(shapeAngle);
  // With up at (0, 1) the base is 90 degrees, so a shapeAngle of 25 gives directions from 65 to
  // 115 degrees.
  float a = base + (spread > 0 ? Random::range(-spread, spread) : 0.0f);
  p.velocity = glm::vec2(std::cos(a), std::sin(a)) * startSpeed;
  p.rotation = rotation;
  p.size = startSize;
  p.color = startColor;
  // The floor keeps startLifetime above zero, because the fade divides by it.
  p.lifetime = p.startLifetime = std::max(1e-4f, startLifetime);
  particles_.push_back(p);
  addToBounds(bounds_, p);
}

void ParticleSystem::update() { simulate(Time::deltaTime()); }

void ParticleSystem::simulate(float dt) {
  if (dt <= 0) return;
  if (playing_ && emitting_) {
    time_ += dt;
    if (burstDone_.size() != bursts.size()) burstDone_.assign(bursts.size(), false);
    for (size_t i = 0; i < bursts.size(); ++i)
      if (!burstDone_[i] && time_ >= bursts[i].time) {
        burstDone_[i] = true;
        emit(bursts[i].drawCount());
      }
    // Fractions carry over: at 10 per second and a dt of 0.016 each step adds 0.16, so the seventh
    // reaches 1.12, spawns one and keeps 0.12.
    emitCarry_ += rateOverTime * dt;
    int n = int(std::floor(emitCarry_));
    emitCarry_ -= float(n);
    emit(n);
    if (time_ >= duration) {
      if (looping && duration > 0) {
        // Overshoot is kept: with a duration of 5, a time of 5.02 becomes 0.02, and a burst at 0
        // fires in this same step.
        time_ = std::fmod(time_, duration);
        burstDone_.assign(bursts.size(), false);
        for (size_t i = 0; i < bursts.size(); ++i)  // bursts early in the new cycle
          if (bursts[i].time <= time_) {
            burstDone_[i] = true;
            emit(bursts[i].drawCount());
          }
      } else {
        emitting_ = false;
      }
    }
  }
  glm::vec2 g = Physics2D::gravity() * gravityModifier;
  RenderBounds live;
  for (auto& p : particles_) {
    p.lifetime -= dt;
    if (p.lifetime <= 0) continue;
    p.velocity += g * dt;
    glm::vec2 next = p.position + p.velocity * dt;
    if (collision.enabled && next != p.position) {
      RaycastHit2D hit = Physics2D::linecast(p.position, next, collision.collidesWith);
      if (hit && !hit.collider->isTrigger) {
        p.lifetime -= collision.lifetimeLoss * p.startLifetime;
        if (p.lifetime <= 1e-6f) {
          p.lifetime = 0;
          continue;
        }
        glm::vec2 n = glm::length(hit.normal) > 0 ? glm::normalize(hit.normal) : glm::vec2(0, 1);
        glm::vec2 vn = glm::dot(p.velocity, n) * n, vt = p.velocity - vn;
        // The normal part is reversed and the part along the surface kept: (3, -4) on a floor with
        // bounce 0.5 and no dampen becomes (3, 2).
        p.velocity = (vt - vn * collision.bounce) * (1 - collision.dampen);
        // Set slightly off the surface, so the next cast does not start on it.
        next = hit.point + n * 1e-3f;
      }
    }
    p.position = next;
    addToBounds(live, p);
  }
  bounds_ = live;
  std::erase_if(particles_, [](const Particle& p) { return p.lifetime <= 0; });
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
