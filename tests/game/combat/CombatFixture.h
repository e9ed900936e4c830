#pragma once
// A running engine with a game handler and level statistics, and helpers that build hurtable objects
// the way content does: fields first, then the object comes alive.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/Death.h"
#include "combat/Hitpoints.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/ZRGameHandler.h"
#include "stats/Statistik.h"

class CombatTest : public ::testing::Test {
 protected:
  engine::Engine eng;
  ZRGameHandler handler;
  std::shared_ptr<Statistik> stats;

  // A hit sound of a third of a second, heard through the engine's null audio.
  std::shared_ptr<engine::AudioClip> hitSound = [] {
    auto c = std::make_shared<engine::AudioClip>();
    c->path = "Sounds/Test/hit";
    c->length = 0.3f;
    return c;
  }();

  void SetUp() override {
    engine::AudioSystem::instance().setBackend(std::make_unique<engine::NullAudioBackend>());
    ZRGameHandler::instance = &handler;
    stats = std::make_shared<Statistik>(&handler);
    handler.statistikObject = stats;
  }
  void TearDown() override {
    Hitpoints::playerResistance = nullptr;
    engine::AudioSystem::instance().setBackend(nullptr);
    handler.statistikObject.reset();
    ZRGameHandler::instance = nullptr;
  }

  // An object with hitpoints (and optionally Death) whose components wake with the given values.
  engine::GameObject* makeTarget(const std::string& tag, float hp, bool withDeath = true,
                                 float timeToLive = 0, bool withMovement = false, float breath = 0) {
    engine::GameObject* o = eng.createObject(tag + "Object");
    o->setTag(tag);
    o->setActive(false);
    if (withMovement) o->addComponent<ZRCharacterMovement>();
    o->addComponent<engine::AudioSource>()->playOnAwake = false;
    if (hp > 0) {
      auto* h = o->addComponent<Hitpoints>();
      h->hitpoints = hp;
      h->hitSound = hitSound;
      h->breathInSeconds = breath;
    }
    if (withDeath) o->addComponent<Death>()->timeToLive = timeToLive;
    o->setActive(true);
    return o;
  }
  engine::GameObject* makeSource(const std::string& name) { return eng.createObject(name); }
  void advance(int frames, float dt = 0.25f) {
    for (int i = 0; i < frames; ++i) eng.frame(dt);
  }
};
