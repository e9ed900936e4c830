/*
 * Checks the interface effects, sprite animations, menu group switching and screen scaling by
 * running them and reading back what they leave behind. Tests on the fixture build objects in a
 * started game, set the effect's fields, step frames by hand and then compare positions, scales,
 * sprites or flags. Several switch the object off before adding the component and on again once
 * its fields are set, so activation sees the finished settings. Two tests need no game and call a
 * calculation directly with numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameFixture.h"

#include <set>
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIEffects.h"

namespace {

class UIEffectsTest : public GameFixture {
 protected:
  // The base set-up and startGame come before the canvas because the objects are made through the
  // engine, and element() needs the canvas as parent.
  void SetUp() override {
    GameFixture::SetUp();
    startGame();
    canvas = eng->createObject("Canvas");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::Canvas>();
  }
  // An interface element of 100 x 40 at the canvas centre, made inactive so effects can be set up
  // before it is shown.
  engine::GameObject* element(const std::string& name, glm::vec2 at = {0, 0}) {
    // Tests that need the element hidden during set-up call setActive(false) on the result
    // themselves.
    engine::GameObject* o = eng->createObject(name, canvas);
    auto* r = o->addComponent<engine::RectTransform>();
    r->anchoredPosition = at;
    r->sizeDelta = {100, 40};
    return o;
  }
  // Counts 60 frames to a second; adding 0.5 before the cut to int rounds to the nearest frame, so
  // 3 seconds give 180 frames.
  void seconds(float s) { frames(int(s * 60 + 0.5f)); }
  engine::GameObject* canvas = nullptr;
};

TEST_F(UIEffectsTest, ASlideInWithLerpEndsWithinOneUnitSnapsToItsPlaceAndStartsTheNext) {
  engine::GameObject* o = element("Banner", {50, 0});
  o->setActive(false);
  auto* slide = o->addComponent<UIComeFromDirection>();
  slide->direction = {1, 0};
  slide->lerp = true;
  slide->speed = 5;
  engine::GameObject* shown = element("Shown");
  shown->setActive(false);
  auto* follower = o->addComponent<UIEnableGameobject>();
  follower->objects = {engine::Ref<engine::GameObject>(shown)};
  slide->effectsToFollow = {engine::Ref<UIEffectBase>(follower)};
  // Activation alone must move the banner to its waiting place, since no frame runs before the
  // check: place 50 minus width 100 gives -50.
  o->setActive(true);
  auto* r = o->getComponent<engine::RectTransform>();
  EXPECT_EQ(r->anchoredPosition, glm::vec2(-50, 0)) << "it waits one width to the left of its place";
  slide->startEffect();
  frames(3);
  EXPECT_GT(r->anchoredPosition.x, -50);
  EXPECT_LT(r->anchoredPosition.x, 50);
  seconds(3);
  // Exact equality holds only if the slide snaps at the end, as a lerp by itself keeps closing in
  // on its target.
  EXPECT_EQ(r->anchoredPosition, glm::vec2(50, 0));
  EXPECT_TRUE(shown->activeSelf()) << "the end of the slide starts the effect that follows";
}

TEST_F(UIEffectsTest, AChainWhoseLastEffectListsTheFirstLoopsForEver) {
  engine::GameObject* o = element("Title");
  auto* in = o->addComponent<UIEffectTitleComeIn>();
  in->comeInSpeed = 10;
  in->waitSecondsStart = 0;
  auto* out = o->addComponent<UIEffectTitleVanish>();
  out->vanishSpeed = 10;
  out->waitSecondsStart = 0;
  in->effectsToFollow = {engine::Ref<UIEffectBase>(out)};
  out->effectsToFollow = {engine::Ref<UIEffectBase>(in)};
  in->startEffect();
  // A peak counts when the scale reaches 1 and can count again only after it has fallen to 0.
  // Values in between keep the last state, so a title resting at 1 for many frames is one peak.
  // Twenty peaks in 600 frames leave about 30 frames for each round trip.
  int peaks = 0;
  bool up = false;
  for (int i = 0; i < 600; ++i) {
    frames();
    float s = o->transform().localScale().x;
    if (s >= 1 && !up) ++peaks;
    up = s >= 1 ? true : s <= 0 ? false : up;
  }
  EXPECT_GE(peaks, 20) << "in and out again and again";
}

TEST_F(UIEffectsTest, AShakeBeforeAnyStartMovesNothingAndAStartedOneComesBackToItsPlace) {
  engine::GameObject* o = element("Panel", {10, 20});
  auto* shake = o->addComponent<UIEffectShake>();
  shake->objectsToShake = {engine::Ref<engine::RectTransform>(o->getComponent<engine::RectTransform>())};
  auto* r = o->getComponent<engine::RectTransform>();
  shake->Shake();
  for (int i = 0; i < 10; ++i) {
    frames();
    EXPECT_EQ(r->anchoredPosition, glm::vec2(10, 20));
  }
  shake->startEffect();
  bool moved = false;
  for (int i = 0; i < 10; ++i) {
    frames();
    // Movement is gathered over ten frames, because a single frame of a shake could happen to land
    // on the resting place.
    moved = moved || r->anchoredPosition != glm::vec2(10, 20);
  }
  EXPECT_TRUE(moved);
  seconds(0.5f);
  EXPECT_EQ(r->anchoredPosition, glm::vec2(10, 20));
}

TEST_F(UIEffectsTest, AFrameAnimationPlayedZeroTimesGoesAtOnceAndOneWithoutEndKeepsLooping) {
  auto a = std::make_shared<engine::Sprite>(), b = std::make_shared<engine::Sprite>();
  engine::GameObject* once = element("Once");
  once->setActive(false);
  auto* none = once->addComponent<SimpleAnimation>();
  none->UIAnim = true;
  none->animFrames = {a, b};
  none->playAmount = 0;
  once->addComponent<engine::Image>();
  once->setActive(true);
  frames(2);
  // The object itself must be gone after two frames, so the pointers once and none must not be
  // used from here on.
  EXPECT_EQ(eng->find("/Canvas/Once"), nullptr);

  engine::GameObject* loop = element("Loop");
  loop->setActive(false);
  auto* img = loop->addComponent<engine::Image>();
  auto* forever = loop->addComponent<SimpleAnimation>();
  forever->UIAnim = true;
  forever->animFrames = {a, b};
  // At 60 frames a second each sprite lasts about 6 frames, so the 300 frames below cover many
  // loops, yet timesPlayed must stay 0.
  forever->timePerFrame = 0.1f;
  loop->setActive(true);
  std::set<engine::Sprite*> seen;
  for (int i = 0; i < 300; ++i) {
    frames();
    seen.insert(img->sprite.get());
  }
  EXPECT_NE(eng->find("/Canvas/Loop"), nullptr);
  // Exactly two distinct pointers means both sprites were shown and the image never held anything
  // else, such as null, after a frame.
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(forever->timesPlayed, 0);
}

TEST_F(UIEffectsTest, ANonLoopingSimpleAnimationAdvancesOneFrameEachTimeItIsShown) {
  auto a = std::make_shared<engine::Sprite>(), b = std::make_shared<engine::Sprite>(), c = std::make_shared<engine::Sprite>();
  engine::GameObject* o = eng->createObject("Lamp");
  auto* r = o->addComponent<engine::SpriteRenderer>();
  o->setActive(false);
  auto* anim = o->addComponent<SimpleAnimationNew>();
  anim->animFrames = {a, b, c};
  anim->loop = false;
  // The sprite is read before the object is hidden again. Three sprites and four showings prove
  // that the sequence wraps from c back to a.
  std::vector<engine::Sprite*> shown;
  for (int i = 0; i < 4; ++i) {
    o->setActive(true);
    frames(5);
    shown.push_back(r->sprite.get());
    o->setActive(false);
  }
  EXPECT_EQ(shown, (std::vector<engine::Sprite*>{a.get(), b.get(), c.get(), a.get()}));
}

TEST(ImageZoomInOut, ASmallMinimumSwingsThroughAMirroredScale) {
  ImageZoomInOut z;
  z.minSize = 0.4f;
  z.maxSize = 1;
  z.speed = 2;
  EXPECT_FLOAT_EQ(z.scaleAt(0), 1);
  // Speed 2 at time pi/2 gives half a turn. The scale has then gone as far below minSize as it
  // began above it: 1 is 0.6 over 0.4, and 0.4 - 0.6 is -0.2, a mirrored image.
  EXPECT_NEAR(z.scaleAt(float(M_PI) / 2), 2 * 0.4f - 1, 1e-5f);
  EXPECT_LT(z.scaleAt(float(M_PI) / 2), 0);
}

TEST_F(UIEffectsTest, MenuGroupsSwitchByNumberAndTheWorldPairTogether) {
  engine::GameObject* o = eng->createObject("Groups");
  auto* helper = o->addComponent<CanvasGroupHelper>();
  std::vector<engine::CanvasGroup*> groups;
  for (int i = 0; i < 11; ++i) groups.push_back(eng->createObject("G" + std::to_string(i), o)->addComponent<engine::CanvasGroup>());
  // The position in this array is the number the helper is called with, so the order must match
  // its numbering: worldGroup is 9 and bottomTilesGroup is 10, the pair checked below.
  engine::Ref<engine::CanvasGroup>* fields[] = {&helper->levelInfoGroup, &helper->quorkCoinsGroup, &helper->socialGroup,
                                                &helper->optionsGroup,   &helper->charactersGroup, &helper->warehouseGroup,
                                                &helper->statisticsGroup, &helper->infosGroup,     &helper->itemsGroup,
                                                &helper->worldGroup,     &helper->bottomTilesGroup};
  for (int i = 0; i < 11; ++i) *fields[i] = engine::Ref<engine::CanvasGroup>(groups[size_t(i)]);
  helper->disableCanvasGroup(3);
  EXPECT_FALSE(groups[3]->interactable);
  EXPECT_FALSE(groups[3]->blocksRaycasts);
  // Numbers just outside 0 to 10 must be ignored; the loop after them confirms that group 3 is
  // still the only one switched off.
  helper->disableCanvasGroup(11);
  helper->disableCanvasGroup(-1);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(groups[size_t(i)]->interactable, i != 3) << i;
  helper->disableWorldComplete();
  EXPECT_FALSE(groups[9]->interactable);
  EXPECT_FALSE(groups[10]->interactable);
  helper->enableWorldComplete();
  helper->enableCanvasGroup(3);
  for (auto* g : groups) EXPECT_TRUE(g->interactable && g->blocksRaycasts);
}

TEST(DeviceSizeScaler, TheUnitsPerUnitFollowTheScreenDiagonal) {
  struct Case {
    float inches, units;
  };
  // The cases sit on both sides of each limit, which belongs to the larger size: 6.99 inches still
  // gives 35, while 7 gives 27.
  for (Case c : {Case{5, 35}, Case{6.99f, 35}, Case{7, 27}, Case{9.9f, 27}, Case{10, 22}, Case{12.9f, 22}, Case{13, 18},
                 Case{14.9f, 18}, Case{15, 13}, Case{27, 13}})
    EXPECT_EQ(DeviceSizeScaler::unitsPerUnitFor(c.inches), c.units) << c.inches;
}

}  // namespace
