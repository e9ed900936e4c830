/*
 * Checks that an enabled ZRSkybox with a picture keeps one drawing step on the main camera and
 * takes it away when disabled. Two tests read the camera's step list and the component's buffer
 * id; the third renders offscreen and compares pixels with and without the sky. The step is added
 * on enabling, so the tests create the object inactive, set the texture and only then activate it.
 */
#include <memory>

#include "CameraScene.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "player/ZRSkybox.h"

namespace {

std::shared_ptr<engine::Sprite> sprite(engine::Engine& e, const std::string& path) {
  return std::dynamic_pointer_cast<engine::Sprite>(e.loadResource("sprite", path));
}

}  // namespace

TEST_F(CameraScene, TheSkyIsADrawingStepOfTheMainCameraWhileItsComponentIsEnabled) {
  engine::Camera* cam = camera();
  engine::GameObject* o = e().createObject("Sky");
  o->setActive(false);
  auto* sky = o->addComponent<ZRSkybox>();
  sky->skyboxTexture = sprite(e(), "Sprites/Backgrounds/sky_desert");
  EXPECT_TRUE(cam->drawSteps().empty());

  o->setActive(true);
  ASSERT_EQ(cam->drawSteps().size(), 1u);
  EXPECT_EQ(cam->drawSteps()[0].texture, sky->skyboxTexture);
  // The buffer field holds the id of the registered step, and -1 while there is none.
  EXPECT_EQ(cam->drawSteps()[0].id, sky->buffer);
  EXPECT_EQ(sky->target.get(), cam);

  sky->setEnabled(false);
  EXPECT_TRUE(cam->drawSteps().empty());
  EXPECT_EQ(sky->buffer, -1);
  sky->setEnabled(true);
  sky->setEnabled(false);
  sky->setEnabled(true);
  EXPECT_EQ(cam->drawSteps().size(), 1u) << "switching on and off never leaves a second step behind";
}

TEST_F(CameraScene, ASkyOutlivesItsCameraAndASkyWithoutPictureAddsNoStep) {
  engine::Camera* cam = camera();
  // This object is active from the start, so its component is enabled before it has a texture.
  engine::GameObject* o = e().createObject("Sky");
  auto* blank = o->addComponent<ZRSkybox>();
  EXPECT_TRUE(cam->drawSteps().empty()) << "no picture: nothing would be copied but white";
  EXPECT_EQ(blank->buffer, -1);

  engine::GameObject* o2 = e().createObject("Sky2");
  o2->setActive(false);
  o2->addComponent<ZRSkybox>()->skyboxTexture = sprite(e(), "Sprites/Backgrounds/sky_desert");
  o2->setActive(true);
  ASSERT_EQ(cam->drawSteps().size(), 1u);
  e().destroy(cam->gameObject());
  frames(1);
  o2->setActive(false);  // the camera is gone: nothing to remove from
  o2->setActive(true);   // and no camera to add to
  EXPECT_EQ(o2->getComponent<ZRSkybox>()->buffer, -1);
  frames(1);
}

TEST_F(CameraScene, TheSkyFillsTheViewBehindEverySprite) {
  // With a half-height of 5 the view is 10 units tall, and 180 pixels over 10 units gives the 18
  // pixels per unit used below.
  engine::Camera* cam = camera({0, 0, -10}, 5);
  engine::GameObject* crate = e().createObject("Crate");
  auto* r = crate->addComponent<engine::SpriteRenderer>();
  r->sprite = sprite(e(), "Sprites/Placeholders/crate");
  r->sortingLayer = "Background";  // even the furthest sorting layer lies in front of the sky

  engine::RenderSystem rs(e(), engine::SdlBackend::offscreen(320, 180));
  rs.install(false);
  auto shot = [&] {
    frames(1);
    rs.draw();
    int w = 0, h = 0;
    std::vector<uint32_t> px = rs.backend().capture(w, h);
    EXPECT_EQ(w, 320);
    return px;
  };
  // Pixels are stored row by row, so (160, 90) is index 90 * 320 + 160 = 28960. The mask drops the
  // top byte and leaves 24 bits of colour to compare.
  auto at = [](const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * 320 + size_t(x)] & 0xffffffu; };

  // Taken before the sky exists, with the same crate and camera, so a differing pixel in the
  // second shot comes from the sky.
  std::vector<uint32_t> bare = shot();
  engine::GameObject* o = e().createObject("Sky");
  o->setActive(false);
  o->addComponent<ZRSkybox>()->skyboxTexture = sprite(e(), "Sprites/Backgrounds/sky_desert");
  o->setActive(true);
  ASSERT_EQ(cam->drawSteps().size(), 1u);
  std::vector<uint32_t> sky = shot();

  // Points near the four corners and one near the top centre, all well away from the crate in the
  // middle.
  for (auto [x, y] : {std::pair{2, 2}, {317, 2}, {2, 177}, {317, 177}, {160, 20}})
    EXPECT_NE(at(sky, x, y), at(bare, x, y)) << "the sky covers the camera background at " << x << "," << y;
  // one unit is 18 pixels: the crate covers the centre in both pictures
  EXPECT_EQ(at(sky, 160, 90), at(bare, 160, 90)) << "the crate is drawn over the sky";
  EXPECT_EQ(at(sky, 155, 95), at(bare, 155, 95));
}
