/*
 * Checks that a player entering a zone swaps the sky's picture and that the main camera then draws
 * the new one. The fixture builds a camera, a sky showing one sprite and a zone at x 5 holding the
 * other; the tests move bodies in from x -5. They compare both the sky's own field and the
 * camera's draw step, since the step keeps a picture of its own.
 */
#include <memory>

#include "CameraScene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/SkyboxChanger.h"

namespace {

class SkyboxChangerScene : public CameraScene {
 protected:
  void SetUp() override {
    CameraScene::SetUp();
    e().physics();
    cam = camera();
    desert = load("Sprites/Backgrounds/sky_desert");
    other = load("Sprites/Backgrounds/desert_far");
    skyObject = e().createObject("Sky");
    // The object stays inactive until its picture is set, so the sky first becomes active with the
    // desert sprite already in place.
    skyObject->setActive(false);
    sky = skyObject->addComponent<ZRSkybox>();
    sky->skyboxTexture = desert;
    skyObject->setActive(true);
    engine::GameObject* zone = box("Changer", {5, 0}, {2, 2}, false, "Default", true);
    changer = zone->addComponent<SkyboxChanger>();
    changer->goalSprite = other;
    changer->skybox = sky;
  }
  std::shared_ptr<engine::Sprite> load(const std::string& path) {
    // The cast yields null when the loaded resource is not a sprite.
    return std::dynamic_pointer_cast<engine::Sprite>(e().loadResource("sprite", path));
  }
  // A falling-free body placed on the zone or away from it.
  engine::GameObject* walker(const std::string& tag, glm::vec2 at) {
    engine::GameObject* o = box("Walker", at, {1, 1}, true, "Default");
    // Without gravity the body stays at the height it was given, so only moveTo brings it into the
    // zone.
    o->getComponent<engine::Rigidbody2D>()->gravityScale = 0;
    if (!tag.empty()) o->setTag(tag);
    return o;
  }
  void moveTo(engine::GameObject* o, glm::vec2 at) {
    o->transform().setPosition({at.x, at.y, 0});
    // The body is set down at its goal without crossing the space between; the frames afterwards
    // give physics time to notice the new overlap.
    frames(3);
  }
  std::shared_ptr<engine::Sprite> shownSky() const {
    // Null stands for no step as well as for several, so a comparison with a loaded sprite also
    // demands that there is exactly one.
    return cam->drawSteps().size() == 1 ? cam->drawSteps()[0].texture : nullptr;
  }

  engine::Camera* cam = nullptr;
  std::shared_ptr<engine::Sprite> desert, other;
  engine::GameObject* skyObject = nullptr;
  ZRSkybox* sky = nullptr;
  SkyboxChanger* changer = nullptr;
};

}  // namespace

TEST_F(SkyboxChangerScene, ThePlayerWalkingInSwapsThePictureTheCameraCopies) {
  frames(1);
  ASSERT_EQ(shownSky(), desert);
  engine::GameObject* p = walker("Player", {-5, 0});
  frames(2);
  EXPECT_EQ(shownSky(), desert);
  moveTo(p, {5, 0});
  EXPECT_EQ(sky->skyboxTexture, other);
  EXPECT_EQ(shownSky(), other) << "the step was rebuilt with the new picture";
  EXPECT_TRUE(skyObject->activeSelf());
  EXPECT_TRUE(sky->isActiveAndEnabled());
}

TEST_F(SkyboxChangerScene, OnlyThePlayerChangesTheSky) {
  engine::GameObject* enemy = walker("Enemy", {-5, 0});
  engine::GameObject* untagged = walker("", {-5, 3});
  frames(1);
  moveTo(enemy, {5, 0});
  moveTo(untagged, {5, 0.5f});
  EXPECT_EQ(shownSky(), desert);
  EXPECT_EQ(sky->skyboxTexture, desert);
}

TEST_F(SkyboxChangerScene, TouchingTwiceWithTheSamePictureLeavesTheSkyUnchanged) {
  engine::GameObject* p = walker("Player", {-5, 0});
  frames(1);
  moveTo(p, {5, 0});
  moveTo(p, {-5, 0});
  // On this second entry the sky already shows the goal picture; the swap must not add another
  // draw step.
  moveTo(p, {5, 0});
  EXPECT_EQ(shownSky(), other);
  EXPECT_EQ(cam->drawSteps().size(), 1u) << "one sky, one step";
}

TEST_F(SkyboxChangerScene, ASkySwitchedOffTakesThePictureButStaysOff) {
  engine::GameObject* p = walker("Player", {-5, 0});
  frames(1);
  sky->setEnabled(false);
  moveTo(p, {5, 0});
  EXPECT_EQ(sky->skyboxTexture, other);
  EXPECT_TRUE(cam->drawSteps().empty());
  // Enabling the sky is what brings the draw step back, now with the picture it was given while
  // off.
  sky->setEnabled(true);
  EXPECT_EQ(shownSky(), other);
}

TEST_F(SkyboxChangerScene, AChangerWhoseSkyIsGoneDoesNothing) {
  e().destroy(skyObject);
  engine::GameObject* p = walker("Player", {-5, 0});
  frames(1);
  moveTo(p, {5, 0});
  EXPECT_TRUE(cam->drawSteps().empty());
}
