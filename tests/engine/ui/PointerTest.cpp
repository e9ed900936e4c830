/*
 * Feeds presses, moves and releases in screen pixels through UiInput and checks which widgets they
 * reach. Buttons from loggingButton() record the order of their pointer events in `events`, while
 * those from button() record only finished clicks in `clicks`. Both logs grow over a whole test,
 * so a test clears them when it wants to see one step alone. The later tests take away or switch
 * off parts of the chain, such as the raycaster, the event system or its input module, and check
 * what still gets through.
 */
#include "UiFixture.h"

using namespace engine;
using uitest::UiTest;

using Events = std::vector<std::string>;

TEST_F(UiTest, AFingerSlidingFromOneButtonOntoAnotherPressesTheSecond) {
  auto* left = loggingButton("buttonLeft", {100, 100}, {100, 100});
  auto* right = loggingButton("buttonRight", {250, 100}, {100, 100});
  // The buttons span x 50 to 150 and 200 to 300, so x 175 lies between them.
  glm::vec2 a = screenOf({100, 100}), gap = screenOf({175, 100}), b = screenOf({250, 100});

  UiInput::pointer(0, a.x, a.y, true);
  EXPECT_EQ(events, (Events{"buttonLeft:enter", "buttonLeft:down"}));
  EXPECT_EQ(left->shownState(), SelectionState::Pressed);
  events.clear();

  // The same pointer id, still down, at a new place is a slide and not a second press. The first
  // button must be let go before the second is entered, and its up comes without a click.
  UiInput::pointer(0, b.x, b.y, true);  // straight onto the other button
  EXPECT_EQ(events, (Events{"buttonLeft:exit", "buttonLeft:up", "buttonRight:enter", "buttonRight:down"}));
  EXPECT_EQ(left->shownState(), SelectionState::Normal);
  EXPECT_EQ(right->shownState(), SelectionState::Pressed);
  events.clear();

  UiInput::pointer(0, gap.x, gap.y, true);  // off it, onto nothing
  EXPECT_EQ(events, (Events{"buttonRight:exit", "buttonRight:up"}));
  events.clear();
  UiInput::pointer(0, a.x, a.y, true);  // and back onto the first
  EXPECT_EQ(events, (Events{"buttonLeft:enter", "buttonLeft:down"}));
  events.clear();

  // The click goes to the button under the finger at the end, although the finger has left it and
  // come back since the first press. The exit comes last, because a lifted finger no longer rests
  // on anything.
  UiInput::pointer(0, a.x, a.y, false);
  EXPECT_EQ(events, (Events{"buttonLeft:up", "buttonLeft:click", "buttonLeft:exit"}));
  EXPECT_FALSE(left->isPointerDown());
  EXPECT_FALSE(right->isPointerDown());
}

TEST_F(UiTest, TwoFingersHoldTwoButtonsIndependently) {
  auto* left = loggingButton("buttonLeft", {100, 100}, {100, 100});
  auto* jump = loggingButton("buttonJump", {600, 100}, {100, 100});
  glm::vec2 a = screenOf({100, 100}), b = screenOf({600, 100});
  // Ids 3 and 7 show that fingers are told apart by id and need not be numbered from 0.
  UiInput::pointer(3, a.x, a.y, true);
  UiInput::pointer(7, b.x, b.y, true);
  EXPECT_TRUE(left->isPointerDown());
  EXPECT_TRUE(jump->isPointerDown());
  events.clear();
  UiInput::pointer(7, b.x, b.y, false);  // lifting one finger leaves the other held
  EXPECT_EQ(events, (Events{"buttonJump:up", "buttonJump:click", "buttonJump:exit"}));
  EXPECT_TRUE(left->isPointerDown());
  EXPECT_FALSE(jump->isPointerDown());
}

TEST_F(UiTest, MouseClicksActAsTouchesAndAPressReleasedElsewhereDoesNotClick) {
  button("Ok", {400, 300}, {200, 100});
  glm::vec2 c = screenOf({400, 300}), outside = screenOf({50, 50});
  UiInput::mouse(c.x, c.y, true);
  UiInput::mouse(c.x, c.y, false);
  EXPECT_EQ(clicks, (Events{"Ok"}));
  UiInput::mouse(c.x, c.y, true);
  // Still pressed, the mouse leaves the button (x 300 to 500) for x 50. The list below must not
  // gain a second Ok.
  UiInput::mouse(outside.x, outside.y, true);
  UiInput::mouse(outside.x, outside.y, false);
  EXPECT_EQ(clicks, (Events{"Ok"}));
  auto* es = EventSystem::current();
  ASSERT_NE(es, nullptr);
  EXPECT_EQ(es->currentSelectedGameObject(), engine.find("Ok"));  // the press selected it
}

TEST_F(UiTest, FrontMostGraphicWinsAndGroupsDecideWhatPointersReach) {
  struct Case {
    const char* name;
    bool overlayBlocks;      // a full-screen panel in front of the button
    bool buttonGroupInteractable;
    bool raycasterOn;
    bool overlayActive;
    bool clicked;
  } cases[] = {
      {"a panel in front catches the pointer", true, true, true, true, false},
      {"a panel whose group lets pointers through", false, true, true, true, true},
      {"no panel", true, true, true, false, true},
      {"a non-interactable group over the button", false, false, true, true, false},
      {"the canvas' raycaster switched off", false, true, false, true, false},
  };
  auto* b = button("Ok", {400, 300}, {200, 100});
  auto* buttonGroup = b->gameObject()->addComponent<CanvasGroup>();
  // Added to the canvas after the button, so it lies in front of it.
  auto* overlay = rect("Overlay", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* img = overlay->addComponent<Image>();
  img->color.a = 0;  // invisible still blocks
  auto* overlayGroup = overlay->addComponent<CanvasGroup>();
  for (const Case& c : cases) {
    clicks.clear();
    // Each row sets the four switches anew, so no row depends on the one before it.
    overlayGroup->blocksRaycasts = c.overlayBlocks;
    overlay->setActive(c.overlayActive);
    buttonGroup->interactable = c.buttonGroupInteractable;
    raycaster->setEnabled(c.raycasterOn);
    UiInput::click("/Canvas/Ok");
    EXPECT_EQ(!clicks.empty(), c.clicked) << c.name;
  }
  // the button's own flag, and a forced click that ignores it
  overlay->setActive(false);
  // The last row left the raycaster off. Left that way, the click below would miss the button for
  // the wrong reason.
  raycaster->setEnabled(true);
  buttonGroup->interactable = true;
  b->setInteractable(false);
  clicks.clear();
  EXPECT_TRUE(UiInput::click("/Canvas/Ok"));  // the pointer reaches it, but it does not click
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(b->shownState(), SelectionState::Disabled);
  b->invokeClick();
  EXPECT_EQ(clicks, (Events{"Ok"}));
}

TEST_F(UiTest, AForcedLookStaysUntilThePointerStateChanges) {
  auto* b = button("Ok", {400, 300}, {200, 100});
  auto* img = b->getComponent<Image>();
  b->doStateTransition(SelectionState::Pressed, true);
  // An update without any pointer news must not put the look back to normal.
  b->update();
  EXPECT_EQ(b->shownState(), SelectionState::Pressed);
  EXPECT_EQ(img->tint, b->colors.pressedColor);
  glm::vec2 c = screenOf({400, 300});
  UiInput::mouse(c.x, c.y, false);  // hovering changes the state: the normal look logic takes over
  EXPECT_EQ(b->shownState(), SelectionState::Highlighted);
}

TEST_F(UiTest, AnEventSystemIsCreatedWhenAPointerArrivesWithoutOne) {
  // The fixture has already made an event system. It must be gone at once, as the next line
  // expects none.
  engine.destroyImmediate(engine.find("EventSystem"));
  ASSERT_EQ(EventSystem::current(), nullptr);
  button("Ok", {400, 300}, {200, 100});
  glm::vec2 c = screenOf({400, 300});
  UiInput::pointer(0, c.x, c.y, true);
  UiInput::pointer(0, c.x, c.y, false);
  ASSERT_NE(EventSystem::current(), nullptr);
  // The press that brings the event system into being must itself count, or the release would have
  // nothing to click.
  EXPECT_EQ(clicks, (Events{"Ok"}));
}

TEST_F(UiTest, WithoutAnEnabledInputModulePointersReachNothingUntilTheHelperEnablesIt) {
  GameObject* es = engine.find("EventSystem");
  auto* module = es->getComponent<TouchInputModule>();
  module->setEnabled(false);
  button("Ok", {400, 300}, {200, 100});
  UiInput::click("/Canvas/Ok");
  EXPECT_TRUE(clicks.empty());
  auto* helper = es->addComponent<TouchInputModuleHelper>();
  // Called by hand, so that the module is switched on before the next click is sent.
  helper->start();
  UiInput::click("/Canvas/Ok");
  EXPECT_EQ(clicks, (Events{"Ok"}));
}

TEST_F(UiTest, ClickOnAMissingPathIsRefused) {
  // False means the path led to no widget; a disabled button that is reached but does not click
  // still gives true.
  EXPECT_FALSE(UiInput::click("/Canvas/Nothing"));
}

TEST_F(UiTest, SwitchingTheInputModuleOffLetsGoOfHeldButtons) {
  auto* left = loggingButton("buttonLeft", {100, 100}, {100, 100});
  glm::vec2 a = screenOf({100, 100});
  UiInput::pointer(0, a.x, a.y, true);
  events.clear();
  // The button is let go within this call, without a click. A release sent later could not do it,
  // since a disabled module passes nothing on.
  engine.find("EventSystem")->getComponent<TouchInputModule>()->setEnabled(false);
  EXPECT_EQ(events, (Events{"buttonLeft:up", "buttonLeft:exit"}));
  EXPECT_FALSE(left->isPointerDown());
  EXPECT_NE(left->shownState(), SelectionState::Pressed);
}
