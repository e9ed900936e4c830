/*
 * Declares the effects as components under one contract: startEffect begins an effect, and its end
 * calls onEffectEnd, which passes control to the effects in effectsToFollow. Each effect's
 * describe calls that of UIEffectBase first, so the shared fields and the startEffect operation
 * are described for it too. An effect that overrides onEnable calls the base version, without
 * which playOnEnable would do nothing. The other classes derive straight from engine::Component
 * and take no part in the chain.
 */
#pragma once
// Small interface animations a designer puts on elements: slide in from a side, fade, shake, scale a
// title in or out, switch objects, play a particle burst. Effects chain: one that ends starts those it
// lists to follow. Beside them free-running loops (pulse, zoom, rocking, frame animations), the world
// colour, the menu's input groups, and the fitting of the interface and of backgrounds to the device.
// Everything runs in scaled game time: a paused game holds them.
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// An effect plays when startEffect is called, by onEnable if playOnEnable is set or by an effect
// that lists this one. A derived class must call onEffectEnd when it is done, or its followers do
// not start.
class UIEffectBase : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(UIEffectBase)
 public:
  bool playOnEnable = false;
  std::vector<engine::Ref<UIEffectBase>> effectsToFollow;

  template <class D>
  static void describe(D& d) {
    d.field("playOnEnable", &UIEffectBase::playOnEnable);
    d.field("effectsToFollow", &UIEffectBase::effectsToFollow);
    d.op("startEffect", &UIEffectBase::startEffect);
  }
  virtual void startEffect() = 0;
  // Starts every effect that follows this one, in order (they then run side by side).
  void onEffectEnd();
  void onEnable() override;

 protected:
  engine::RectTransform* rectTransform() const { return getComponent<engine::RectTransform>(); }
  void setScale(float s);
};

// Slides an element between two places: startPos, where the layout put it and where it comes to
// rest, and endPos, where it waits. The slide in therefore runs from endPos to startPos.
class UIComeFromDirection : public UIEffectBase {
  QUORK_COMPONENT(UIComeFromDirection)
 public:
  float waitSecondsStart = 0;
  glm::vec2 direction{0, 0};  // the side it comes from, in units of its own size
  // Share of the way covered per second: of the whole way, or with lerp of what is left, which
  // slows the element towards the end.
  float speed = 1;
  bool lerp = false;
  // Counts for goBackToStartPosition alone; the slide in leaves the object active.
  bool disableAfterGoingBack = false;
  glm::vec2 startPos{0}, endPos{0};

  template <class D>
  static void describe(D& d) {
    UIEffectBase::describe(d);
    d.field("waitSecondsStart", &UIComeFromDirection::waitSecondsStart);
    d.field("direction", &UIComeFromDirection::direction);
    d.field("speed", &UIComeFromDirection::speed);
    d.field("lerp", &UIComeFromDirection::lerp);
    d.field("disableAfterGoingBack", &UIComeFromDirection::disableAfterGoingBack);
    d.op("goBackToStartPosition", &UIComeFromDirection::goBackToStartPosition);
  }
  void awake() override;
  void onEnable() override;
  void startEffect() override;
  // Slides to endPos, whatever the name suggests, after waitSecondsStart if wait is set. The
  // followers start at its end too, just as after the slide in.
  void goBackToStartPosition(bool wait);

 private:
  engine::Sequence move(bool wait, glm::vec2 target, bool disableAtEnd);
  bool placed_ = false;
};

// Fades one graphic of its own object, the Text if isText is set, else the Image. The fade is fast
// at first and slows towards goalAlpha; without such a graphic it ends and starts no followers.
class UIEffectChangeAlpha : public UIEffectBase {
  QUORK_COMPONENT(UIEffectChangeAlpha)
 public:
  float goalAlpha = 1;
  float startAlpha = 0;
  float speed = 1;
  float waitSecondsStart = 1;
  bool isText = false;

  template <class D>
  static void describe(D& d) {
    UIEffectBase::describe(d);
    d.field("goalAlpha", &UIEffectChangeAlpha::goalAlpha);
    d.field("startAlpha", &UIEffectChangeAlpha::startAlpha);
    d.field("speed", &UIEffectChangeAlpha::speed);
    d.field("waitSecondsStart", &UIEffectChangeAlpha::waitSecondsStart);
    d.field("isText", &UIEffectChangeAlpha::isText);
  }
  void startEffect() override;

 private:
  engine::Sequence fade();
};

// Starts a particle system and hands on at once, so the followers run beside the burst. With no
// system set it just passes the chain on.
class UIEffectPlayParticleSystem : public UIEffectBase {
  QUORK_COMPONENT(UIEffectPlayParticleSystem)
 public:
  engine::Ref<engine::ParticleSystem> pSystem;
  template <class D>
  static void describe(D& d) {
    UIEffectBase::describe(d);
    d.field("pSystem", &UIEffectPlayParticleSystem::pSystem);
  }
  void startEffect() override;
};

// Jolts a list of elements by a new random offset each frame, the same for all of them, and puts
// them back at the end.
class UIEffectShake : public UIEffectBase {
  QUORK_COMPONENT(UIEffectShake)
 public:
  std::vector<engine::Ref<engine::RectTransform>> objectsToShake;
  std::vector<glm::vec2> objectsStartPos;
  float shakeLength = 0.3f;
  float shakeStrength = 8;
  bool dampenAtEnd = false;

  template <class D>
  static void describe(D& d) {
    UIEffectBase::describe(d);
    d.field("objectsToShake", &UIEffectShake::objectsToShake);
    d.field("shakeLength", &UIEffectShake::shakeLength);
    d.field("shakeStrength", &UIEffectShake::shakeStrength);
    d.field("dampenAtEnd", &UIEffectShake::dampenAtEnd);
    d.op("Shake", &UIEffectShake::Shake);
  }
  void startEffect() override;
  // Shakes about the positions recorded last (none before the first startEffect: nothing moves).
  void Shake();

 private:
  engine::Sequence shaking();
};

// Grows its object from nothing to full size in 1 / comeInSpeed seconds after the wait: half a
// second at speed 2.
class UIEffectTitleComeIn : public UIEffectBase {
  QUORK_COMPONENT(UIEffectTitleComeIn)
 public:
  // Sets the scale to 0 on enable already, for a title whose effect starts later; otherwise it
  // shows at its own size until then.
  bool noScaleAtBeginning = false;
  float comeInSpeed = 1;
  float waitSecondsStart = 1;

  template <class D>
  static void describe(D& d) {
    UIEffectBase::describe(d);
    d.field("noScaleAtBeginning", &UIEffectTitleComeIn::noScaleAtBeginning);
    d.field("comeInSpeed", &UIEffectTitleComeIn::comeInSpeed);
    d.field("waitSecondsStart", &UIEffectTitleComeIn::waitSecondsStart);
  }
  void onEnable() override;
  void startEffect() override;

 private:
  engine::Sequence comeIn();
};

// The reverse of UIEffectTitleComeIn: full size during the wait, then down to 0. The object stays
// active at scale 0 unless disableAfterEffect is set.
class UIEffectTitleVanish : public UIEffectBase {
  QUORK_COMPONENT(UIEffectTitleVanish)
 public:
  float vanishSpeed = 1;
  float waitSecondsStart = 1;
  bool disableAfterEffect = false;

  template <class D>
  static void describe(D& d) {
    UIEffectBase::describe(d);
    d.field("vanishSpeed", &UIEffectTitleVanish::vanishSpeed);
    d.field("waitSecondsStart", &UIEffectTitleVanish::waitSecondsStart);
    d.field("disableAfterEffect", &UIEffectTitleVanish::disableAfterEffect);
  }
  void startEffect() override;

 private:
  engine::Sequence vanish();
};

// Sets a list of objects active or inactive together after a wait, then hands on. It does not
// toggle: playing it again sets the same state.
class UIEnableGameobject : public UIEffectBase {
  QUORK_COMPONENT(UIEnableGameobject)
 public:
  float waitSecondsStart = 0;
  std::vector<engine::Ref<engine::GameObject>> objects;
  bool enableObjects = true;
  bool forceOppisiteStateOnStart = false;

  template <class D>
  static void describe(D& d) {
    UIEffectBase::describe(d);
    d.field("waitSecondsStart", &UIEnableGameobject::waitSecondsStart);
    d.field("objects", &UIEnableGameobject::objects);
    d.field("enableObjects", &UIEnableGameobject::enableObjects);
    d.field("forceOppisiteStateOnStart", &UIEnableGameobject::forceOppisiteStateOnStart);
  }
  void start() override;
  void startEffect() override;

 private:
  engine::Sequence switchLater();
};

// ---- free-running loops ----

class UIGrowAndShrink : public engine::Component {
  QUORK_COMPONENT(UIGrowAndShrink)
 public:
  float minSize = 0.7f;
  float maxSize = 1.2f;
  float growSpeed = 1;
  // True while growing. With the defaults, false and size 0, the first update finds the size below
  // minSize and turns to growing.
  bool amGrowen = false;
  float currentSize = 0;

  template <class D>
  static void describe(D& d) {
    d.field("minSize", &UIGrowAndShrink::minSize);
    d.field("maxSize", &UIGrowAndShrink::maxSize);
    d.field("growSpeed", &UIGrowAndShrink::growSpeed);
    d.field("amGrowen", &UIGrowAndShrink::amGrowen);
    d.field("currentSize", &UIGrowAndShrink::currentSize);
  }
  void update() override;
};

// Pulses the scale on a cosine of game time while enabled, and leaves the object at scale 1 when
// disabled.
class ImageZoomInOut : public engine::Component {
  QUORK_COMPONENT(ImageZoomInOut)
 public:
  float maxSize = 1.1f;
  float minSize = 1;
  float speed = 1;

  template <class D>
  static void describe(D& d) {
    d.field("maxSize", &ImageZoomInOut::maxSize);
    d.field("minSize", &ImageZoomInOut::minSize);
    d.field("speed", &ImageZoomInOut::speed);
  }
  void onEnable() override;
  void onDisable() override;
  // The scale at game time t.
  float scaleAt(float t) const;

 private:
  engine::Sequence zoom();
};

// Rocks its object about the z axis between two angles. At the defaults the way from -10 to 10
// takes one second.
class ImageRotate : public engine::Component {
  QUORK_COMPONENT(ImageRotate)
 public:
  float rotationStart = -10;
  float rotationEnd = 10;
  // The sign is the direction of travel; update flips it at the limits, so the field does not keep
  // the value it was given.
  float rotationSpeed = 20;
  float rotation = 0;

  template <class D>
  static void describe(D& d) {
    d.field("rotationStart", &ImageRotate::rotationStart);
    d.field("rotationEnd", &ImageRotate::rotationEnd);
    d.field("rotationSpeed", &ImageRotate::rotationSpeed);
    d.field("rotation", &ImageRotate::rotation);
  }
  void update() override;
};

// Plays a list of sprites on the Image or the SpriteRenderer of its own object, without end or for
// a number of runs, after which the whole object is destroyed, not just this component.
class SimpleAnimation : public engine::Component {
  QUORK_COMPONENT(SimpleAnimation)
 public:
  std::vector<std::shared_ptr<engine::Sprite>> animFrames;
  std::vector<std::shared_ptr<engine::Sprite>> secondAnimFrames;
  float timePerFrame = 0.1f;
  bool UIAnim = false;
  int currentAnimFrame = 0;
  engine::Ref<engine::Image> uiImage;
  engine::Ref<engine::SpriteRenderer> sprRenderer;
  // -1 repeats without end; otherwise full runs of the list are counted, and 0 destroys the object
  // at the first step.
  float playAmount = -1;
  float randPlusMinus = 0;
  float timesPlayed = 0;
  int currentAnimSet = 0;

  template <class D>
  static void describe(D& d) {
    d.field("animFrames", &SimpleAnimation::animFrames);
    d.field("secondAnimFrames", &SimpleAnimation::secondAnimFrames);
    d.field("timePerFrame", &SimpleAnimation::timePerFrame);
    d.field("UIAnim", &SimpleAnimation::UIAnim);
    d.field("currentAnimFrame", &SimpleAnimation::currentAnimFrame);
    d.field("playAmount", &SimpleAnimation::playAmount);
    d.field("randPlusMinus", &SimpleAnimation::randPlusMinus);
    d.field("timesPlayed", &SimpleAnimation::timesPlayed);
    d.field("currentAnimSet", &SimpleAnimation::currentAnimSet);
    d.op("switchAnimFrames", &SimpleAnimation::switchAnimFrames);
  }
  void onEnable() override;
  void onDisable() override { stopAllSequences(); }
  void switchAnimFrames();

 private:
  engine::Sequence PlayAnimation();
  void show(const std::shared_ptr<engine::Sprite>& s);
};

// A plainer player than SimpleAnimation: for a SpriteRenderer only, with no count of runs and no
// second list. currentFrame outlives a disable, so the next enable goes on from there.
class SimpleAnimationNew : public engine::Component {
  QUORK_COMPONENT(SimpleAnimationNew)
 public:
  std::vector<std::shared_ptr<engine::Sprite>> animFrames;
  float timePerFrame = 0.1f;
  bool loop = true;
  int currentFrame = 0;
  engine::Ref<engine::SpriteRenderer> sprRend;

  template <class D>
  static void describe(D& d) {
    d.field("animFrames", &SimpleAnimationNew::animFrames);
    d.field("timePerFrame", &SimpleAnimationNew::timePerFrame);
    d.field("loop", &SimpleAnimationNew::loop);
    d.field("currentFrame", &SimpleAnimationNew::currentFrame);
  }
  void onEnable() override;
  void onDisable() override { stopAllSequences(); }

 private:
  engine::Sequence play();
};

// Colours an image with the current world's colour (the button variant on a button).
class UIDiffColor : public engine::Component {
  QUORK_COMPONENT(UIDiffColor)
 public:
  // If empty, the Image on the same object is coloured.
  engine::Ref<engine::Image> imageToChange;
  template <class D>
  static void describe(D& d) {
    d.field("imageToChange", &UIDiffColor::imageToChange);
  }
  void onEnable() override;
};

// The menu's eleven input groups, switched by number.
class CanvasGroupHelper : public engine::Component {
  QUORK_COMPONENT(CanvasGroupHelper)
 public:
  engine::Ref<engine::CanvasGroup> levelInfoGroup, quorkCoinsGroup, socialGroup, optionsGroup, charactersGroup,
      warehouseGroup, statisticsGroup, infosGroup, itemsGroup, worldGroup, bottomTilesGroup;

  template <class D>
  static void describe(D& d) {
    d.field("levelInfoGroup", &CanvasGroupHelper::levelInfoGroup);
    d.field("quorkCoinsGroup", &CanvasGroupHelper::quorkCoinsGroup);
    d.field("socialGroup", &CanvasGroupHelper::socialGroup);
    d.field("optionsGroup", &CanvasGroupHelper::optionsGroup);
    d.field("charactersGroup", &CanvasGroupHelper::charactersGroup);
    d.field("warehouseGroup", &CanvasGroupHelper::warehouseGroup);
    d.field("statisticsGroup", &CanvasGroupHelper::statisticsGroup);
    d.field("infosGroup", &CanvasGroupHelper::infosGroup);
    d.field("itemsGroup", &CanvasGroupHelper::itemsGroup);
    d.field("worldGroup", &CanvasGroupHelper::worldGroup);
    d.field("bottomTilesGroup", &CanvasGroupHelper::bottomTilesGroup);
    d.op("enableCanvasGroup", &CanvasGroupHelper::enableCanvasGroup);
    d.op("disableCanvasGroup", &CanvasGroupHelper::disableCanvasGroup);
    d.op("enableWorldComplete", &CanvasGroupHelper::enableWorldComplete);
    d.op("disableWorldComplete", &CanvasGroupHelper::disableWorldComplete);
  }
  // Null for a number outside 0 to 10 or a group that is not set; setGroup then does nothing, so
  // switching such a group has no effect.
  engine::CanvasGroup* group(int i) const;
  void enableCanvasGroup(int i);
  void disableCanvasGroup(int i);
  void enableWorldComplete();
  void disableWorldComplete();

 private:
  void setGroup(int i, bool takesInput);
};

// The interface scaler's units per unit from the screen's diagonal in inches.
class DeviceSizeScaler : public engine::Component {
  QUORK_COMPONENT(DeviceSizeScaler)
 public:
  float screenDiagonale = 0;
  template <class D>
  static void describe(D& d) {
    d.field("screenDiagonale", &DeviceSizeScaler::screenDiagonale);
  }
  static float unitsPerUnitFor(float diagonalInches);
  void start() override { apply(); }
  // Worked out anew each frame, so a change of resolution or density is picked up by the next
  // update.
  void update() override { apply(); }

 private:
  void apply();
};

// Scales a sprite so that it exactly covers the main camera's view, again whenever the screen changes.
class ResizeToCameraSize : public engine::Component {
  QUORK_COMPONENT(ResizeToCameraSize)
 public:
  float scrWidth = 0;
  float scrHeight = 0;
  template <class D>
  static void describe(D& d) {
    d.field("scrWidth", &ResizeToCameraSize::scrWidth);
    d.field("scrHeight", &ResizeToCameraSize::scrHeight);
  }
  void start() override;
  void update() override;
  // Stretches width and height separately, so the sprite's proportions are not kept. The scale
  // stays as it is without a sprite, a main camera or a screen height.
  void resize();
};
