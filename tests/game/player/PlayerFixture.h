#pragma once
// The Playground level with its spawned player, driven through the real input layer: named axes and
// buttons, on-screen buttons held by a finger, one physics step per frame when asked.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/UiInput.h"
#include "game/GameFixture.h"
#include "player/ZRCharacterController.h"
#include "player/ZRCharacterMovement.h"
#include "player/ZRInput.h"
#include "player/ZRPlayerController.h"

using PS = ZRCharacterMovement::PHYS_STATE;

// A character whose wishes a test sets directly: the enemies and bystanders of the scenarios.
class ScriptedController : public ZRCharacterController {
  QUORK_COMPONENT(ScriptedController)
 public:
  float move = 0;
  bool jump = false;
  float updateHorizontalMovement() override { return move; }
  bool wantsJump() override { return jump; }
  bool shouldShoot() override { return false; }
  bool wantUseItem() override { return false; }
  bool wantSwitchWeapon() override { return false; }
};

class PlayerFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    ZRInput::resetInstance();
    engine::Input::reset();
    engine::Input::configure(eng->project().rawInput, "");
    eng->frameHooks().insert(eng->frameHooks().begin(), engine::Engine::FrameHooks{[] { engine::Input::beginFrame(); }, {}});
  }
  void TearDown() override {
    for (const char* b : {"buttonLeft", "buttonRight", "buttonJump", "buttonShoot", "buttonItem"}) engine::UiInput::hold(b, false);
    engine::UiInput::releaseAll();
    engine::Input::reset();
    ZRInput::resetInstance();
    ZRInput::enabled = true;
    GameFixture::TearDown();
  }

  // The level as the first scene, then a few frames: the player stands at the start.
  void openPlayground(int settleSteps = 10) {
    eng->loadSceneNow("Playground");
    steps(settleSteps);
    playerObject = eng->findWithTag("Player");
    ASSERT_NE(playerObject, nullptr);
    mv = playerObject->getComponent<ZRCharacterMovement>();
    rb = playerObject->getComponent<engine::Rigidbody2D>();
    pc = playerObject->getComponent<ZRPlayerController>();
    ASSERT_TRUE(mv && rb && pc);
  }
  // Frames of exactly one physics step each.
  void steps(int n = 1) {
    for (int i = 0; i < n; ++i) eng->frame(engine::Time::fixedDeltaTime());
  }
  void seconds(float s) { steps(int(s / engine::Time::fixedDeltaTime() + 0.5f)); }
  void place(glm::vec2 p, glm::vec2 v = {0, 0}) {
    rb->setPosition(p);
    rb->setVelocity(v);
  }
  glm::vec2 vel() const { return rb->velocity(); }
  glm::vec2 pos() const { return rb->position(); }

  // A character of the player's build with a scripted controller, alive once its fields are set.
  engine::GameObject* makeCharacter(const std::string& name, glm::vec2 at, const std::string& tag = "Enemy") {
    engine::GameObject* o = eng->createObject(name);
    o->setTag(tag);
    o->setActive(false);
    o->transform().setPosition({at.x, at.y, 0});
    auto* body = o->addComponent<engine::Rigidbody2D>();
    body->mass = 15;
    body->gravityScale = 1.5f;
    body->constraints = engine::FreezeRotation;
    body->material = "Character";
    auto* box = o->addComponent<engine::BoxCollider2D>();
    box->size = {0.9f, 1.9f};
    box->offset = {0, 0.95f};
    box->material = "Character";
    o->addComponent<ScriptedController>();
    o->addComponent<ZRCharacterMovement>();
    o->setActive(true);
    return o;
  }
  engine::GameObject* makeBlock(const std::string& name, const std::string& layer, glm::vec2 center, glm::vec2 size) {
    engine::GameObject* o = eng->createObject(name);
    o->setLayer(eng->layerFromName(layer));
    o->transform().setPosition({center.x, center.y, 0});
    o->addComponent<engine::BoxCollider2D>()->setSize(size);
    return o;
  }

  engine::GameObject* playerObject = nullptr;
  ZRCharacterMovement* mv = nullptr;
  engine::Rigidbody2D* rb = nullptr;
  ZRPlayerController* pc = nullptr;
};
