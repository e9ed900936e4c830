/*
 * Feeds input through two routes, the axes and named buttons of engine::Input and the on-screen
 * buttons of UiInput, and checks what ZRInput answers and how the player object moves and turns.
 * The fixture tests open the playground, set input state, then advance frames before reading
 * position, velocity or facing. The last test builds a ZRInputPC directly and begins its frame by
 * hand. ZRInput::enabled is static, so a test that switches it off switches it on again before it
 * ends.
 */
#include "engine/ui/Canvas.h"
#include "game/player/PlayerFixture.h"
#include "player/IngameButton.h"

using engine::Input;
using engine::UiInput;

class PlayerInput : public PlayerFixture {
 protected:
  // Computes the rect at the current screen size, so the result can be passed straight to
  // UiInput::pointer. A missing button is recorded as a failure without stopping the test, since
  // gtest's ASSERT macros need a void function; the null check keeps screenRectOf from being
  // called without an object.
  glm::vec2 centreOf(const std::string& button) {
    engine::GameObject* o = eng->find(button);
    EXPECT_NE(o, nullptr) << button;
    engine::UiRect r;
    EXPECT_TRUE(o && engine::screenRectOf(o, UiInput::screenSize().x, UiInput::screenSize().y, r));
    return r.center();
  }
  ZRInput& in() { return *ZRInput::getInstance(); }
};

TEST_F(PlayerInput, SwitchedOffInputAnswersNothingWhateverIsHeld) {
  openPlayground();
  place({-8, 0.02f});
  steps(3);
  Input::setAxis("Horizontal", 1);
  Input::setButton("Jump", true);
  Input::setButton("Fire1", true);
  Input::setButton("Fire2", true);
  for (const char* b : {"buttonRight", "buttonJump", "buttonShoot", "buttonItem"}) ASSERT_TRUE(UiInput::hold(b, true)) << b;
  // Everything is already held at this point, so the checks below show that the switch masks held
  // input and does not merely ignore new presses.
  ZRInput::enabled = false;
  // A full press and release with a step after each: the step after the release is when
  // switchWeapon would otherwise answer true.
  Input::setButton("SwitchWeapon", true);
  steps();
  Input::setButton("SwitchWeapon", false);
  steps();
  EXPECT_EQ(in().getForwardAcceleration(), 0);
  EXPECT_FALSE(in().jump());
  EXPECT_FALSE(in().shoot());
  EXPECT_FALSE(in().item());
  EXPECT_FALSE(in().switchWeapon());
  EXPECT_FALSE(ZRInput::getButtonState("buttonRight"));
  seconds(0.5f);
  EXPECT_NEAR(pos().x, -8, 0.01f);
  EXPECT_EQ(mv->physicsState, PS::PHYS_Walking);

  // Nothing is pressed again here; the held axis and buttons count at once when input is switched
  // back on.
  ZRInput::enabled = true;
  EXPECT_EQ(in().getForwardAcceleration(), 2);  // the key axis and the on-screen button add up
  EXPECT_TRUE(in().jump() && in().shoot() && in().item());
  seconds(0.5f);
  EXPECT_GT(pos().x, -7.5f);
}

TEST_F(PlayerInput, BothDirectionButtonsCancelAndKeepTheFacing) {
  openPlayground();
  place({-5, 0.02f});
  ASSERT_TRUE(UiInput::hold("buttonLeft", true));
  steps(5);
  EXPECT_TRUE(pc->isLeft());
  EXPECT_NEAR(playerObject->transform().eulerAngles().y, 180, 0.01f);
  ASSERT_TRUE(UiInput::hold("buttonRight", true));
  // Left and right sum to zero acceleration, and zero leaves the facing as it was. The 30 steps
  // give the player time to brake.
  steps(30);
  EXPECT_EQ(in().getForwardAcceleration(), 0);
  EXPECT_TRUE(pc->isLeft());
  EXPECT_NEAR(playerObject->transform().eulerAngles().y, 180, 0.01f);
  EXPECT_EQ(vel().x, 0.0f);  // braked to rest
  // Right is still held, so letting go of left is enough to turn the player, without a new press.
  UiInput::hold("buttonLeft", false);
  steps(2);
  EXPECT_FALSE(pc->isLeft());
  EXPECT_NEAR(playerObject->transform().eulerAngles().y, 0, 0.01f);
}

TEST_F(PlayerInput, ButtonsNeverPressedAndUnknownNamesReadReleased) {
  openPlayground();
  for (const char* b : {"buttonLeft", "buttonRight", "buttonJump", "buttonShoot", "buttonItem", "noSuchButton"})
    EXPECT_FALSE(ZRInput::getButtonState(b)) << b;
  // The lookup in the loop above must not add an entry for a name it does not know.
  EXPECT_EQ(in().buttonStates.count("noSuchButton"), 0u);
  EXPECT_EQ(in().buttonStates.count("buttonItem"), 1u);  // reported released before its first frame
  EXPECT_FALSE(UiInput::hold("Jump", true));              // an input name, not an on-screen button
}

TEST_F(PlayerInput, AFingerSlidesFromButtonToButtonWithoutLifting) {
  openPlayground();
  glm::vec2 l = centreOf("buttonLeft"), r = centreOf("buttonRight"), shoot = centreOf("buttonShoot");
  auto* right = eng->find("buttonRight")->getComponent<IngameButton>();
  auto normalLook = eng->find("buttonRight")->getComponent<engine::Image>()->sprite;
  // Pointer 7 stays down while it moves, and the button states are read with no step in between,
  // so each pointer call has to update them itself.
  UiInput::pointer(7, l.x, l.y, true);
  EXPECT_TRUE(ZRInput::getButtonState("buttonLeft"));
  UiInput::pointer(7, r.x, r.y, true);
  EXPECT_FALSE(ZRInput::getButtonState("buttonLeft"));
  EXPECT_TRUE(ZRInput::getButtonState("buttonRight"));
  EXPECT_TRUE(right->isPressed());
  EXPECT_EQ(eng->find("buttonRight")->getComponent<engine::Image>()->sprite, right->pressedSprite);
  steps(10);
  EXPECT_GT(vel().x, 0);
  UiInput::pointer(7, r.x, r.y, false);
  EXPECT_FALSE(ZRInput::getButtonState("buttonRight"));
  EXPECT_EQ(eng->find("buttonRight")->getComponent<engine::Image>()->sprite, normalLook);

  // sliding off the shoot button onto empty screen stops firing
  UiInput::pointer(8, shoot.x, shoot.y, true);
  EXPECT_TRUE(in().shoot());
  UiInput::pointer(8, 640, 300, true);
  EXPECT_FALSE(in().shoot());
  // Lifts the finger so that pointer 8 is not left down.
  UiInput::pointer(8, 640, 300, false);
}

TEST_F(PlayerInput, TheWeaponSwitchAnswersOnlyInTheFrameOfTheRelease) {
  openPlayground();
  Input::setButton("SwitchWeapon", true);
  steps();
  EXPECT_FALSE(in().switchWeapon());
  Input::setButton("SwitchWeapon", false);
  steps();
  EXPECT_TRUE(in().switchWeapon());
  steps();
  EXPECT_FALSE(in().switchWeapon());
}

TEST(PlayerInputPC, ReadsKeysMouseAndAxesOnly) {
  engine::Input::reset();
  // These bindings do not mention Space, Mouse0 or G, yet those are the keys held when jump, shoot
  // and item must be true. Left is the negative key of Horizontal, hence the -1.
  engine::Input::configure(R"({"bindings": {"Horizontal": {"positive": ["Right"], "negative": ["Left"]},
                                            "Jump": {"positive": ["W"]}, "Fire1": {"positive": ["J"]},
                                            "Fire2": {"positive": ["K"]}, "SwitchWeapon": {"positive": ["Q"]}}})",
                           "");
  ZRInputPC pc;
  ZRInput::enabled = true;
  engine::Input::setKey("Left", true);
  engine::Input::setKey("Space", true);
  engine::Input::setKey("Mouse0", true);
  engine::Input::setKey("G", true);
  engine::Input::beginFrame();
  EXPECT_EQ(pc.getForwardAcceleration(), -1);
  EXPECT_TRUE(pc.jump() && pc.shoot() && pc.item());
  ZRInput::enabled = false;
  EXPECT_EQ(pc.getForwardAcceleration(), 0);
  EXPECT_FALSE(pc.jump() || pc.shoot() || pc.item() || pc.switchWeapon());
  ZRInput::enabled = true;
  // Input state is static, so the held keys and these bindings are cleared for the tests that
  // follow.
  engine::Input::reset();
}
