/*
 * Recomputes the camera's place each frame from the player, then widens the view for a boss or
 * requested objects. These are merged into one rectangle, which is framed together with the
 * player, and a blend value moves between that framing and the plain one. The view size is set
 * before the position, because keeping the view inside the level depends on it. Shakes run as
 * sequences that push the camera away from the place found by update.
 */
#include "player/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include <glm/common.hpp>

#include "combat/Hitpoints.h"
#include "scenery/LevelEdges.h"

QUORK_REGISTER_COMPONENT(CameraFollow);

void CameraFollow::start() {
  // Looked up once; if no object has the tag, a target already set is kept.
  if (engine::GameObject* player = engine::Engine::instance().findWithTag("Player")) target = player;
  LevelEdges::fence(levelMin, levelMax);
}

void CameraFollow::update() {
  // Without the player (after its death) the camera stays where it was.
  engine::GameObject* t = target.get();
  if (!t) return;
  glm::vec3 p = t->transform().position();
  glm::vec2 centre{p.x, p.y + HEIGHT_ABOVE_TARGET};
  engine::Camera* cam = getComponent<engine::Camera>();
  // while nothing is framed with the player the view has the level's own size
  if (cam && (baseSize_ < 0 || bossBlend_ <= 0)) baseSize_ = cam->orthographicSize;
  glm::vec2 player{p.x, p.y};
  engine::GameObject* boss = keepBossInView ? bossInReach(player) : nullptr;
  glm::vec2 lo, hi;
  bool shown = shownBounds(lo, hi);
  if (boss) {
    glm::vec3 b = boss->transform().position();
    glm::vec2 at{b.x, b.y};
    // Without shown objects lo and hi have not been written, so the boss's position alone starts
    // the rectangle.
    lo = shown ? glm::min(lo, at) : at;
    hi = shown ? glm::max(hi, at) : at;
  }
  if (boss || shown) {
    lastLo_ = lo;
    lastHi_ = hi;
    lastMargin_ = boss ? BOSS_VIEW_MARGIN : SHOWN_MARGIN;
  }
  const float step = BOSS_VIEW_RATE * engine::Time::deltaTime();
  // The blend moves linearly by 1.5 per second, so a full glide takes about 0.67 seconds, and a
  // change of mind halfway turns back from where it is.
  bossBlend_ = std::clamp(bossBlend_ + (boss || shown ? step : -step), 0.0f, 1.0f);
  if (cam && bossBlend_ > 0) {
    // the framing follows what it held last while the view glides back from it
    glm::vec2 both;
    float size = baseSize_;
    frameBoth(centre, lastLo_, lastHi_, lastMargin_, both, size);
    centre += (both - centre) * bossBlend_;
    // With a base of 5 and a wanted size of 8, a blend of 0.5 gives 6.5.
    cam->orthographicSize = baseSize_ + (size - baseSize_) * bossBlend_;
  } else if (cam) {
    cam->orthographicSize = baseSize_;
  }
  placeAt(centre.x, centre.y, CAMERA_Z);
}

engine::GameObject* CameraFollow::bossInReach(glm::vec2 player) {
  // The tag search runs only while no boss is held, so a boss that appears later is still found.
  if (!boss_.get()) {
    if (engine::GameObject* b = engine::Engine::instance().findWithTag("Boss")) boss_ = b;
  }
  engine::GameObject* b = boss_.get();
  if (!b || !b->activeInHierarchy()) return nullptr;
  // A boss without Hitpoints counts as alive.
  if (const Hitpoints* hp = b->getComponent<Hitpoints>(); hp && hp->hitpoints <= 0) return nullptr;
  glm::vec3 q = b->transform().position();
  if (std::abs(q.x - player.x) > bossViewDistance || std::abs(q.y - player.y) > bossViewDistance) return nullptr;
  return b;
}

void CameraFollow::frameBoth(glm::vec2 player, glm::vec2 lo, glm::vec2 hi, float margin, glm::vec2& centre,
                             float& size) const {
  const engine::Camera* cam = getComponent<engine::Camera>();
  const float aspect = cam ? cam->aspect : 16.0f / 9.0f;
  // Never below the base size, which keeps the bounds of the clamp below in order even if the
  // maximum is set smaller.
  const float limit = std::max(baseSize_, maxOrthographicSize);
  glm::vec2 boxLo = glm::min(lo, player), boxHi = glm::max(hi, player);
  glm::vec2 half = (boxHi - boxLo) * 0.5f + glm::vec2(margin);
  // The size is half the height, so the width is divided by the aspect. At 16:9 a half extent of
  // 16 by 4.5 needs 9, which a limit of 8 cuts to 8.
  size = std::clamp(std::max(half.x / aspect, half.y), baseSize_, limit);
  // a view too small for all keeps the player in it and gets as near the rest as it can
  glm::vec2 room = glm::max(glm::vec2(size * aspect, size) - glm::vec2(margin), glm::vec2(0));
  centre = player + glm::clamp((boxLo + boxHi) * 0.5f - player, -room, room);
}

void CameraFollow::showWithPlayer(const std::vector<engine::GameObject*>& objects) {
  shown_.clear();
  for (engine::GameObject* o : objects)
    if (o) shown_.emplace_back(o);
}

// Writes lo and hi only when it returns true, so callers must not read them otherwise. Objects
// with no enabled renderer or only empty bounds do not count.
bool CameraFollow::shownBounds(glm::vec2& lo, glm::vec2& hi) const {
  bool any = false;
  for (const engine::Ref<engine::GameObject>& ref : shown_) {
    engine::GameObject* o = ref.get();
    if (!o || !o->activeInHierarchy()) continue;
    engine::RenderBounds b;
    for (engine::Renderer* r : o->getComponentsInChildren<engine::Renderer>())
      if (r->enabled()) {
        engine::RenderBounds rb = r->bounds();
        if (!rb.empty) b.add(rb.min), b.add(rb.max);
      }
    if (b.empty) continue;
    lo = any ? glm::min(lo, b.min) : b.min;
    hi = any ? glm::max(hi, b.max) : b.max;
    any = true;
  }
  return any;
}

glm::vec2 CameraFollow::keepInside(glm::vec2 centre, glm::vec2 halfSize) const {
  for (int axis = 0; axis < 2; ++axis) {
    if (!(levelMax[axis] > levelMin[axis])) continue;
    const float past = axis == 0 ? VIEW_PAST_SIDES : 0.0f;
    const float lo = levelMin[axis] - past, hi = levelMax[axis] + past;
    // Centring also spares the clamp crossed limits. A level from 0 to 20 across spans 23 with the
    // extra room: a half width of 8 lets the centre move from 6.5 to 13.5, while 12 fixes it at
    // 10.
    if (2 * halfSize[axis] >= hi - lo)
      centre[axis] = (lo + hi) / 2;
    else
      centre[axis] = std::clamp(centre[axis], lo + halfSize[axis], hi - halfSize[axis]);
  }
  return centre;
}

void CameraFollow::placeAt(float x, float y, float z) {
  glm::vec2 c{x, y};
  // Without a camera the view's size is unknown, so the position is used as given.
  if (const engine::Camera* cam = getComponent<engine::Camera>())
    c = keepInside(c, {cam->orthographicSize * cam->aspect, cam->orthographicSize});
  transform().setPosition({c.x, c.y, z});
}

void CameraFollow::shakeCamera(float power, float duration, float powerDecay) {
  // A shake that cannot end or that would throw the camera to nowhere is no shake.
  if (!std::isfinite(power) || !std::isfinite(duration) || !std::isfinite(powerDecay)) return;
  startSequence(shake(power, duration, powerDecay));
}

engine::Sequence CameraFollow::shake(float power, float duration, float powerDecay) {
  glm::vec2 lastOffset{0, 0};
  // A duration of zero or less ends the sequence before it moves anything.
  while (duration > 0) {
    duration -= engine::Time::deltaTime();
    lastOffset = engine::Random::insideUnitCircle() * power;
    // Starts from the current position, so several shakes in one frame add up instead of replacing
    // each other.
    glm::vec3 p = transform().position();
    // At a level's edge the shake is cut short on that side rather than showing what lies past it.
    placeAt(p.x + lastOffset.x, p.y + lastOffset.y, p.z);
    // The decay counts frames, not seconds: a power of 1 with decay 0.8 gives 1, 0.8, then 0.64,
    // so a higher frame rate calms the shake sooner.
    power *= powerDecay;
    co_await engine::nextFrame();
  }
}
