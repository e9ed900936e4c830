/*
 * Moves the interface effects and loops forward frame by frame, by steps scaled with the frame
 * time. A timed effect first stops the sequences its component still runs, so two runs do not pull
 * at the same element. The new sequence then waits if told to, changes its elements and ends in
 * onEffectEnd, which starts the followers. The loops keep their state in fields or read the game
 * clock and have no followers. The last part derives scales from the screen size.
 */
#include "ui/UIEffects.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"
#include "game/ZRGameHandler.h"

QUORK_REGISTER_COMPONENT(UIComeFromDirection);
QUORK_REGISTER_COMPONENT(UIEffectChangeAlpha);
QUORK_REGISTER_COMPONENT(UIEffectPlayParticleSystem);
QUORK_REGISTER_COMPONENT(UIEffectShake);
QUORK_REGISTER_COMPONENT(UIEffectTitleComeIn);
QUORK_REGISTER_COMPONENT(UIEffectTitleVanish);
QUORK_REGISTER_COMPONENT(UIEnableGameobject);
QUORK_REGISTER_COMPONENT(UIGrowAndShrink);
QUORK_REGISTER_COMPONENT(ImageZoomInOut);
QUORK_REGISTER_COMPONENT(ImageRotate);
QUORK_REGISTER_COMPONENT(SimpleAnimation);
QUORK_REGISTER_COMPONENT(SimpleAnimationNew);
QUORK_REGISTER_COMPONENT(UIDiffColor);
QUORK_REGISTER_COMPONENT(CanvasGroupHelper);
QUORK_REGISTER_COMPONENT(DeviceSizeScaler);
QUORK_REGISTER_COMPONENT(ResizeToCameraSize);

namespace {
float dt() { return engine::Time::deltaTime(); }
// The drawable area in pixels; the interface's screen size until a renderer has said.
glm::vec2 screenSize() {
  if (engine::Screen::width() > 0 && engine::Screen::height() > 0)
    return {float(engine::Screen::width()), float(engine::Screen::height())};
  glm::ivec2 s = engine::UiInput::screenSize();
  return {float(s.x), float(s.y)};
}
float lerpf(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

// ---- the base ----

void UIEffectBase::onEffectEnd() {
  // copied: a follower may change the list of this one
  std::vector<engine::Ref<UIEffectBase>> next = effectsToFollow;
  for (auto& e : next)
    if (UIEffectBase* f = e.get()) f->startEffect();
}

// The overrides in derived effects call this last, when the element already stands in its opening
// state, so an effect that plays at once starts from there.
void UIEffectBase::onEnable() {
  if (playOnEnable) startEffect();
}

void UIEffectBase::setScale(float s) { transform().setLocalScale({s, s, 1}); }

// ---- slide in ----

void UIComeFromDirection::awake() {
  engine::RectTransform* r = rectTransform();
  if (!r) return;
  startPos = r->anchoredPosition;
  engine::UiRect own = r->rect();
  // The waiting place lies one own size back against direction: resting at (50, 0), 200 wide, with
  // direction (1, 0), it is (-150, 0), and the slide in runs towards larger x.
  endPos = startPos - glm::vec2(own.width * direction.x, own.height * direction.y);
  r->anchoredPosition = endPos;
  placed_ = true;
}

void UIComeFromDirection::onEnable() {
  // placed_ is false until awake has recorded both positions; without the check endPos could still
  // be (0, 0) here.
  if (engine::RectTransform* r = rectTransform(); r && placed_) r->anchoredPosition = endPos;
  UIEffectBase::onEnable();
}

void UIComeFromDirection::startEffect() {
  stopAllSequences();
  startSequence(move(true, startPos, false));
}

void UIComeFromDirection::goBackToStartPosition(bool wait) {
  stopAllSequences();
  startSequence(move(wait, endPos, disableAfterGoingBack));
}

engine::Sequence UIComeFromDirection::move(bool wait, glm::vec2 target, bool disableAtEnd) {
  if (wait) co_await engine::wait(waitSecondsStart);
  engine::RectTransform* r = rectTransform();
  if (!r) co_return;
  // Without lerp this first offset is kept, so the pace is even: 200 units to go at speed 2 make
  // 400 units a second.
  glm::vec2 d = target - r->anchoredPosition;
  for (;;) {
    // Within one unit counts as arrived: with lerp each step covers only a share of the rest and
    // would not meet the target exactly.
    if (glm::length(target - r->anchoredPosition) <= 1) {
      r->anchoredPosition = target;
      // Switched off before the followers start, so a follower that switches this object on again
      // has the last word.
      if (disableAtEnd) gameObject()->setActive(false);
      onEffectEnd();
      co_return;
    }
    if (lerp) d = target - r->anchoredPosition;
    r->anchoredPosition += d * speed * dt();
    co_await engine::nextFrame();
  }
}

// ---- fade ----

void UIEffectChangeAlpha::startEffect() {
  stopAllSequences();
  startSequence(fade());
}

engine::Sequence UIEffectChangeAlpha::fade() {
  co_await engine::wait(waitSecondsStart);
  engine::Graphic* g = isText ? static_cast<engine::Graphic*>(getComponent<engine::Text>())
                              : static_cast<engine::Graphic*>(getComponent<engine::Image>());
  if (!g) co_return;
  float alpha = startAlpha;
  // Each frame closes a share of the gap, which so never quite closes; within 0.03 the fade counts
  // as done. From 0 to 1 at a share of 0.1 that takes 34 frames.
  while (std::fabs(goalAlpha - alpha) > 0.03f) {
    alpha = lerpf(alpha, goalAlpha, speed * dt());
    g->setAlpha(alpha);
    co_await engine::nextFrame();
  }
  g->setAlpha(goalAlpha);
  onEffectEnd();
}

// ---- particles ----

void UIEffectPlayParticleSystem::startEffect() {
  if (engine::ParticleSystem* p = pSystem.get()) p->play();
  onEffectEnd();
}

// ---- shake ----

void UIEffectShake::startEffect() {
  objectsStartPos.clear();
  // An empty entry still gets a position, so that an index means the same element in both lists.
  for (auto& o : objectsToShake) objectsStartPos.push_back(o ? o->anchoredPosition : glm::vec2(0));
  Shake();
}

void UIEffectShake::Shake() {
  stopAllSequences();
  startSequence(shaking());
}

engine::Sequence UIEffectShake::shaking() {
  float timer = shakeLength;
  // Writes recorded position plus offset and never adds to the current position, so the jolts do
  // not build up into a drift.
  auto place = [this](glm::vec2 offset) {
    for (size_t i = 0; i < objectsToShake.size() && i < objectsStartPos.size(); ++i)
      if (engine::RectTransform* r = objectsToShake[i].get()) r->anchoredPosition = objectsStartPos[i] + offset;
  };
  for (;;) {
    // On the last pass this puts the elements back before the loop is left.
    place(glm::vec2(0));
    if (timer <= 0) break;
    timer -= dt();
    // Dampened, the strength is full until a third of the time is left: with 0.05 of 0.3 seconds
    // to go, f is 0.5 and a strength of 8 reaches 4 units.
    float f = dampenAtEnd && shakeLength > 0 ? std::min(timer / shakeLength * 3, 1.0f) : 1.0f;
    place(engine::Random::insideUnitCircle() * shakeStrength * std::max(f, 0.0f));
    co_await engine::nextFrame();
  }
  onEffectEnd();
}

// ---- titles ----

void UIEffectTitleComeIn::onEnable() {
  if (noScaleAtBeginning) setScale(0);
  UIEffectBase::onEnable();
}

void UIEffectTitleComeIn::startEffect() {
  stopAllSequences();
  startSequence(comeIn());
}

engine::Sequence UIEffectTitleComeIn::comeIn() {
  setScale(0);
  co_await engine::wait(waitSecondsStart);
  float s = 0;
  while (s < 1) {
    s += comeInSpeed * dt();
    setScale(std::min(s, 1.0f));
    co_await engine::nextFrame();
  }
  setScale(1);
  onEffectEnd();
}

void UIEffectTitleVanish::startEffect() {
  stopAllSequences();
  startSequence(vanish());
}

engine::Sequence UIEffectTitleVanish::vanish() {
  // A title left at 0 by an earlier run is back at full size for the wait.
  setScale(1);
  co_await engine::wait(waitSecondsStart);
  float s = 1;
  while (s > 0) {
    s -= vanishSpeed * dt();
    setScale(std::max(s, 0.0f));
    co_await engine::nextFrame();
  }
  setScale(0);
  if (disableAfterEffect) gameObject()->setActive(false);
  onEffectEnd();
}

// ---- switching objects ----

void UIEnableGameobject::start() {
  if (forceOppisiteStateOnStart)
    for (auto& o : objects)
      if (o) o->setActive(!enableObjects);
}

void UIEnableGameobject::startEffect() {
  stopAllSequences();
  startSequence(switchLater());
}

engine::Sequence UIEnableGameobject::switchLater() {
  co_await engine::wait(waitSecondsStart);
  for (auto& o : objects)
    if (o) o->setActive(enableObjects);
  onEffectEnd();
}

// ---- loops ----

void UIGrowAndShrink::update() {
  // The aim lies 0.3 beyond the limit because the steps shrink near their aim: aiming at 1.2
  // itself, the size would creep towards it and not turn; aiming at 1.5, it crosses 1.2 and
  // reverses.
  if (amGrowen) {
    currentSize = lerpf(currentSize, maxSize + 0.3f, dt() * growSpeed);
    if (currentSize > maxSize) amGrowen = false;
  } else {
    currentSize = lerpf(currentSize, minSize - 0.3f, dt() * growSpeed);
    if (currentSize < minSize) amGrowen = true;
  }
  transform().setLocalScale({currentSize, currentSize, currentSize});
}

// The cosine swings about minSize, not up from it: with 1 and 1.1 the scale runs between 0.9 and
// 1.1.
float ImageZoomInOut::scaleAt(float t) const { return minSize + std::cos(t * speed) * (maxSize - minSize); }

void ImageZoomInOut::onEnable() {
  transform().setLocalScale({1, 1, 1});
  startSequence(zoom());
}

void ImageZoomInOut::onDisable() {
  stopAllSequences();
  transform().setLocalScale({1, 1, 1});
}

engine::Sequence ImageZoomInOut::zoom() {
  for (;;) {
    float s = scaleAt(engine::Time::time());
    transform().setLocalScale({s, s, s});
    co_await engine::nextFrame();
  }
}

void ImageRotate::update() {
  rotation += rotationSpeed * dt();
  // Held at the limit before turning: left beyond it, a shorter next step might not bring it back
  // inside, and the speed would flip again.
  if (rotation > rotationEnd) {
    rotation = rotationEnd;
    rotationSpeed = -rotationSpeed;
  } else if (rotation < rotationStart) {
    rotation = rotationStart;
    rotationSpeed = -rotationSpeed;
  }
  transform().setLocalEulerAngles({0, 0, rotation});
}

// ---- frame animations ----

void SimpleAnimation::onEnable() {
  if (UIAnim) uiImage = getComponent<engine::Image>();
  else sprRenderer = getComponent<engine::SpriteRenderer>();
  timePerFrame += engine::Random::range(-randPlusMinus, randPlusMinus);
  stopAllSequences();
  startSequence(PlayAnimation());
}

void SimpleAnimation::show(const std::shared_ptr<engine::Sprite>& s) {
  if (engine::Image* i = uiImage.get()) i->sprite = s;
  if (engine::SpriteRenderer* r = sprRenderer.get()) r->sprite = s;
}

engine::Sequence SimpleAnimation::PlayAnimation() {
  for (;;) {
    // Checked after the wait of the frame before, so the closing frame keeps its time on screen.
    // With 3 frames and playAmount 2, six frames are shown and the seventh pass destroys the
    // object.
    if (playAmount != -1 && timesPlayed >= playAmount) {
      engine::Engine::instance().destroy(gameObject());
      co_return;
    }
    if (!animFrames.empty()) {
      // switchAnimFrames may have brought in a shorter list: index 5 with 4 frames becomes 3. An
      // empty list must not get here, as the upper bound would be -1.
      currentAnimFrame = std::clamp(currentAnimFrame, 0, int(animFrames.size()) - 1);
      show(animFrames[size_t(currentAnimFrame)]);
      if (++currentAnimFrame >= int(animFrames.size())) {
        currentAnimFrame = 0;
        if (playAmount != -1) timesPlayed += 1;
      }
    }
    // a frame at least, so a zero frame time cannot stall the game
    if (timePerFrame > 0) co_await engine::wait(timePerFrame);
    else co_await engine::nextFrame();
  }
}

void SimpleAnimation::switchAnimFrames() {
  std::swap(animFrames, secondAnimFrames);
  currentAnimSet = currentAnimSet == 0 ? 1 : 0;
}

void SimpleAnimationNew::onEnable() {
  sprRend = getComponent<engine::SpriteRenderer>();
  startSequence(play());
}

engine::Sequence SimpleAnimationNew::play() {
  for (;;) {
    // Ends the sequence; frames added later show after the next enable.
    if (animFrames.empty()) co_return;
    currentFrame = std::clamp(currentFrame, 0, int(animFrames.size()) - 1);
    if (engine::SpriteRenderer* r = sprRend.get()) r->sprite = animFrames[size_t(currentFrame)];
    currentFrame = (currentFrame + 1) % int(animFrames.size());
    if (!loop) co_return;
    if (timePerFrame > 0) co_await engine::wait(timePerFrame);
    else co_await engine::nextFrame();
  }
}

// ---- world colour ----

void UIDiffColor::onEnable() {
  engine::Image* img = imageToChange ? imageToChange.get() : getComponent<engine::Image>();
  ZRGameHandler* h = ZRGameHandler::instance;
  // Without a game handler the image keeps the colour it has.
  if (!img || !h) return;
  img->color = h->getCurrentWorldColor(getComponent<engine::Button>() != nullptr);
}

// ---- menu groups ----

engine::CanvasGroup* CanvasGroupHelper::group(int i) const {
  // The place in this array is the number callers pass, so a new group belongs at the end, and the
  // limit below grows with it.
  const engine::Ref<engine::CanvasGroup>* groups[] = {&levelInfoGroup, &quorkCoinsGroup, &socialGroup,  &optionsGroup,
                                                      &charactersGroup, &warehouseGroup,  &statisticsGroup, &infosGroup,
                                                      &itemsGroup,      &worldGroup,      &bottomTilesGroup};
  if (i < 0 || i > 10) return nullptr;
  return groups[i]->get();
}

void CanvasGroupHelper::setGroup(int i, bool takesInput) {
  if (engine::CanvasGroup* g = group(i)) {
    g->interactable = takesInput;
    g->blocksRaycasts = takesInput;
  }
}

void CanvasGroupHelper::enableCanvasGroup(int i) { setGroup(i, true); }
void CanvasGroupHelper::disableCanvasGroup(int i) { setGroup(i, false); }

void CanvasGroupHelper::enableWorldComplete() {
  setGroup(9, true);
  setGroup(10, true);
}

void CanvasGroupHelper::disableWorldComplete() {
  setGroup(9, false);
  setGroup(10, false);
}

// ---- device fitting ----

float DeviceSizeScaler::unitsPerUnitFor(float d) {
  // A limit belongs to the next step: 9.9 inches give 27, exactly 10 give 22.
  if (d < 7) return 35;
  if (d < 10) return 27;
  if (d < 13) return 22;
  if (d < 15) return 18;
  return 13;
}

void DeviceSizeScaler::apply() {
  glm::vec2 s = screenSize();
  float dpi = engine::Screen::dpi();
  if (dpi <= 0) return;
  // 1600 by 1200 pixels at 200 dpi are 8 by 6 inches, a diagonal of 10.
  screenDiagonale = std::sqrt(std::pow(s.x / dpi, 2.0f) + std::pow(s.y / dpi, 2.0f));
  if (auto* scaler = getComponent<engine::CanvasScaler>()) scaler->referencePixelsPerUnit = unitsPerUnitFor(screenDiagonale);
}

void ResizeToCameraSize::start() {
  glm::vec2 s = screenSize();
  scrWidth = s.x;
  scrHeight = s.y;
  resize();
}

void ResizeToCameraSize::update() {
  glm::vec2 s = screenSize();
  if (s.x == scrWidth && s.y == scrHeight) return;
  scrWidth = s.x;
  scrHeight = s.y;
  resize();
}

void ResizeToCameraSize::resize() {
  auto* r = getComponent<engine::SpriteRenderer>();
  engine::Camera* cam = engine::Engine::instance().mainCamera();
  if (!r || !r->sprite || !cam || scrHeight <= 0) return;
  glm::vec2 size = r->sprite->sizeInUnits();
  if (size.x <= 0 || size.y <= 0) return;
  // orthographicSize is half the view's height: at 5 on a 1920 by 1080 screen the view is 17.8 by
  // 10 units, and a sprite of 4 by 5 units gets the scales 4.44 and 2.
  float c = cam->orthographicSize;
  glm::vec3 sc = transform().localScale();
  transform().setLocalScale({(2 * c / scrHeight * scrWidth) / size.x, 2 * c / size.y, sc.z});
}
