#pragma once
// Particles in world space: emitted over time and in bursts while playing, moved by their speed and
// gravity, and optionally colliding with the world (Physics2D line casts against a layer mask). Each
// collision takes `lifetimeLoss` of the start lifetime away (1 = the particle dies at its first hit).
// Particles age in scaled time, so they freeze at time scale 0.
#include <vector>

#include "engine/render/Renderers.h"

namespace engine {

struct ParticleBurst {
  float time = 0;  // seconds after the start of a cycle
  int minCount = 30;
  int maxCount = 30;  // included
  template <class D>
  static void describe(D& d) {
    d.field("time", &ParticleBurst::time);
    d.field("minCount", &ParticleBurst::minCount);
    d.field("maxCount", &ParticleBurst::maxCount);
  }
  // A count from minCount to maxCount, both included.
  int drawCount() const;
};

struct ParticleCollision {
  bool enabled = false;
  LayerMask collidesWith{0xffffffffu};
  float lifetimeLoss = 0;  // fraction of the start lifetime lost per hit, 0..1
  float bounce = 0.5f;     // fraction of the normal speed kept
  float dampen = 0;        // fraction of the speed lost per hit
  template <class D>
  static void describe(D& d) {
    d.field("enabled", &ParticleCollision::enabled);
    d.field("collidesWith", &ParticleCollision::collidesWith);
    d.field("lifetimeLoss", &ParticleCollision::lifetimeLoss);
    d.field("bounce", &ParticleCollision::bounce);
    d.field("dampen", &ParticleCollision::dampen);
  }
};

struct Particle {
  glm::vec2 position{0};
  glm::vec2 velocity{0};
  float rotation = 0;  // radians
  float size = 1;
  Color color;
  float lifetime = 1;       // what is left, seconds
  float startLifetime = 1;
};

class ParticleSystem : public Renderer {
  QUORK_COMPONENT(ParticleSystem)
 public:
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 0.2f;
  Color startColor;
  float startRotation = 0;      // radians
  float gravityModifier = 0;    // times the physics gravity
  float rateOverTime = 10;      // particles per second while playing
  float shapeAngle = 25;        // degrees of spread around the object's up axis
  int maxParticles = 1000;
  bool fadeOut = true;          // alpha falls to 0 over each particle's life
  std::shared_ptr<Sprite> sprite;  // empty: plain squares
  std::vector<ParticleBurst> bursts;
  ParticleCollision collision;
  template <class D>
  static void describe(D& d) {
    Renderer::describe(d);
    d.field("duration", &ParticleSystem::duration);
    d.field("looping", &ParticleSystem::looping);
    d.field("playOnAwake", &ParticleSystem::playOnAwake);
    d.field("startLifetime", &ParticleSystem::startLifetime);
    d.field("startSpeed", &ParticleSystem::startSpeed);
    d.field("startSize", &ParticleSystem::startSize);
    d.field("startColor", &ParticleSystem::startColor);
    d.field("startRotation", &ParticleSystem::startRotation);
    d.field("gravityModifier", &ParticleSystem::gravityModifier);
    d.field("rateOverTime", &ParticleSystem::rateOverTime);
    d.field("shapeAngle", &ParticleSystem::shapeAngle);
    d.field("maxParticles", &ParticleSystem::maxParticles);
    d.field("fadeOut", &ParticleSystem::fadeOut);
    d.field("sprite", &ParticleSystem::sprite);
    d.field("bursts", &ParticleSystem::bursts);
    d.field("collision", &ParticleSystem::collision);
    d.op("Play", &ParticleSystem::play);
    d.op("Stop", &ParticleSystem::stop);
    d.op("StopEmitting", &ParticleSystem::stopEmitting);
  }

  void play();
  void stop();          // stops emitting and clears every particle
  void stopEmitting();  // stops emitting; live particles run out their lifetime
  void emit(int count);
  void emit(int count, float startRotationRadians);
  void clear() {
    particles_.clear();
    bounds_ = {};
  }
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }

  void start() override;
  void update() override;
  // Kept as the particles move, so that asking (every frame, for the view) costs nothing.
  RenderBounds bounds() const override { return bounds_; }

 private:
  friend class Component;
  // A copy kept for reuse keeps the storage of its particles.
  void keepStorage(ParticleSystem& from) {
    particles_.swap(from.particles_);
    particles_.clear();
    burstDone_.swap(from.burstDone_);
    burstDone_.clear();
  }
  void spawn(float rotation);
  void simulate(float dt);
  std::vector<Particle> particles_;
  RenderBounds bounds_;  // of the live particles
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;        // in the current cycle
  float emitCarry_ = 0;   // fractional particles owed by the rate
  std::vector<bool> burstDone_;
};

}  // namespace engine
