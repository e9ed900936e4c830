/*
 * Builds a tagged main camera, optionally with a follow component, and a tagged player in the test
 * engine. The returned pointers belong to objects the engine holds, so they are good only until
 * that engine is reset.
 */
#pragma once
// Small hand-built scenes for the camera tests: a main camera with its follow component and a player.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/TestWorld.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "player/CameraFollow.h"

class CameraScene : public testing_support::EngineTest {
 protected:
  engine::Camera* camera(glm::vec3 at = {0, 2, -10}, float halfHeight = 5.5f) {
    engine::GameObject* o = e().createObject("Main Camera");
    o->setTag("MainCamera");
    o->transform().setPosition(at);
    engine::Camera* cam = o->addComponent<engine::Camera>();
    cam->orthographicSize = halfHeight;
    return cam;
  }
  // Starts from camera(), so the follow component sits on a camera with the default half-height of
  // 5.5.
  CameraFollow* followingCamera(glm::vec3 at = {0, 2, -10}) {
    return camera(at)->gameObject()->addComponent<CameraFollow>();
  }
  engine::GameObject* player(glm::vec3 at) {
    engine::GameObject* o = e().createObject("Player");
    o->setTag("Player");
    o->transform().setPosition(at);
    return o;
  }
};
