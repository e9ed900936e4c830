/*
 * Runs a state machine of clips on an object and its children. A controller is bound by
 * ensureBound, which loads the sprite frames, sets the parameters to their defaults and enters the
 * default state. From then on lateUpdate drives advance, which moves the state's clock, lets
 * applyClip write sprites, activations, property values and events, and then takes at most one
 * transition. Events can call back into the animator and change its state in the middle of a step,
 * so enter counts every entry in entered_ and the code around the events compares that count
 * before going on.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
// A function-local static is built on first use, so the setter can be installed at any point of
// start-up, whatever the order of static initialisation.
Animator::SpriteSetter& spriteSetter() {
  static Animator::SpriteSetter s;
  return s;
}
}  // namespace

void Animator::setSpriteSetter(SpriteSetter setter) { spriteSetter() = std::move(setter); }

void Animator::awake() { ensureBound(); }

void Animator::onEnable() {
  // an animator that comes back after being switched off starts over, as its content expects
  if (wasDisabled_) {
    // Dropping the binding makes ensureBound see a difference from controller, so it resets the
    // parameters and enters the default state again.
    bound_.reset();
    wasDisabled_ = false;
  }
  ensureBound();
}

void Animator::onDisable() { wasDisabled_ = true; }

void Animator::lateUpdate() {
  float dt = updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  // With the time scale at 0 a scaled animator stands still: no events fire and no transitions are
  // tested.
  if (dt > 0) advance(dt);
}

void Animator::setController(std::shared_ptr<AnimatorController> c) {
  controller = std::move(c);
  ensureBound();
}

void Animator::resolveSprites(AnimationClip& clip) {
  if (clip.spritesResolved) return;
  // Set before loading, so a frame that fails to load is neither tried nor logged again.
  clip.spritesResolved = true;
  for (auto& p : clip.spritePaths) {
    std::shared_ptr<Sprite> s;
    try {
      s = std::dynamic_pointer_cast<Sprite>(Engine::instance().loadResource(Sprite::resourceKind, p));
    } catch (const std::exception& e) {
      logWarning(std::string("animation frame skipped: ") + e.what());
    }
    // A failed frame is stored as null to keep sprites in step with spritePaths; applyClip skips
    // null frames and leaves the previous sprite showing.
    clip.sprites.push_back(s);
  }
}

// Cheap when nothing changed, so the setters, play and advance all call it first; a controller
// assigned directly to the field is picked up that way too.
void Animator::ensureBound() {
  if (bound_ == controller) return;
  // Must come before enter: events at time 0 may set parameters, which calls ensureBound again,
  // and that call has to find the binding already done.
  bound_ = controller;
  // every state's frames are loaded when the controller is taken on (as the scene loads), not the first
  // time the state shows
  if (bound_)
    for (auto& st : bound_->states) resolveSprites(st.clip);
  resetParameters();
  state_ = -1;
  if (bound_ && !bound_->states.empty()) enter(bound_->defaultState);
}

void Animator::resetParameters() {
  values_.clear();
  if (!bound_) return;
  for (auto& p : bound_->parameters) {
    Value v;
    v.b = p.defaultBool;
    v.i = p.defaultInt;
    v.f = p.defaultFloat;
    if (p.type == AnimatorParameterType::Int) v.f = float(v.i);
    values_[p.name] = v;
  }
}

// Logs once per name for this animator. The same set holds the "sprite:", "field:" and "event:"
// keys of applyClip, which keeps a per-frame problem from flooding the log.
void Animator::warnUnknown(const std::string& name) const {
  if (warned_.insert(name).second)
    logWarning("Animator on '" + this->name() + "': no parameter '" + name + "'");
}

Animator::Value* Animator::param(const std::string& name, AnimatorParameterType) {
  // Binding first keeps a value set before awake; otherwise the later binding would reset it to
  // the default.
  ensureBound();
  auto it = values_.find(name);
  if (it == values_.end()) {
    warnUnknown(name);
    return nullptr;
  }
  return &it->second;
}

const Animator::Value* Animator::param(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) {
    warnUnknown(name);
    return nullptr;
  }
  return &it->second;
}

void Animator::setBool(const std::string& name, bool value) {
  if (Value* v = param(name, AnimatorParameterType::Bool)) v->b = value;
}
void Animator::setInteger(const std::string& name, int value) {
  if (Value* v = param(name, AnimatorParameterType::Int)) v->i = value, v->f = float(value);
}
void Animator::setFloat(const std::string& name, float value) {
  // Both number slots are kept in step because Equals and NotEqual read the integer one: a float
  // set to 2.7 is compared as 2.
  if (Value* v = param(name, AnimatorParameterType::Float)) v->f = value, v->i = int(value);
}
void Animator::setTrigger(const std::string& name) {
  // Stays set until a transition that names it is taken or resetTrigger is called.
  if (Value* v = param(name, AnimatorParameterType::Trigger)) v->b = true;
}
void Animator::resetTrigger(const std::string& name) {
  if (Value* v = param(name, AnimatorParameterType::Trigger)) v->b = false;
}
bool Animator::getBool(const std::string& name) const {
  const Value* v = param(name);
  return v && v->b;
}
int Animator::getInteger(const std::string& name) const {
  const Value* v = param(name);
  return v ? v->i : 0;
}
float Animator::getFloat(const std::string& name) const {
  const Value* v = param(name);
  return v ? v->f : 0.0f;
}
bool Animator::hasParameter(const std::string& name) const { return values_.count(name) > 0; }

bool Animator::isInState(const std::string& state) const {
  return bound_ && state_ >= 0 && bound_->states[size_t(state_)].name == state;
}
std::string Animator::currentStateName() const {
  return bound_ && state_ >= 0 ? bound_->states[size_t(state_)].name : std::string();
}
// Not wrapped for looping clips: 3 seconds into a 2 second clip gives 1.5. A clip without length
// counts as finished once any time has passed, so exit times up to 1 can still be met.
float Animator::normalizedTime() const {
  if (!bound_ || state_ < 0) return 0;
  float len = bound_->states[size_t(state_)].clip.length;
  if (len > 0) return stateTime_ / len;
  return stateTime_ > 0 ? 1.0f : 0.0f;
}

void Animator::play(const std::string& state) {
  ensureBound();
  int s = bound_ ? bound_->findState(state) : -1;
  if (s < 0) {
    logWarning("Animator on '" + name() + "': no state '" + state + "'");
    return;
  }
  enter(s);
}

// All state fields are set before applyClip, since an event at time 0 may enter another state from
// inside it. Clearing lastFrame_ makes the first frame show even if its index equals the old
// state's.
void Animator::enter(int state) {
  state_ = state;
  stateTime_ = 0;
  lastFrame_ = -1;
  ++entered_;
  applyClip(0, 0, true);
}

// All conditions must hold, so a transition with none is ready as soon as its exit time allows. A
// condition on an unknown parameter fails.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (auto& c : t.conditions) {
    auto it = values_.find(c.parameter);
    if (it == values_.end()) return false;
    const Value& v = it->second;
    const AnimatorParameter* p = bound_->findParameter(c.parameter);
    float number = p && p->type == AnimatorParameterType::Int ? float(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::Greater: ok = number > c.threshold; break;
      case ConditionMode::Less: ok = number < c.threshold; break;
      case ConditionMode::Equals: ok = v.i == int(std::lround(c.threshold)); break;
      case ConditionMode::NotEqual: ok = v.i != int(std::lround(c.threshold)); break;
      case ConditionMode::If: ok = v.b; break;
      case ConditionMode::IfNot: ok = !v.b; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Uses up only the triggers this transition names. They are cleared before enter, so a trigger set
// again by an event of the new state survives.
void Animator::take(const AnimatorTransition& t) {
  for (auto& c : t.conditions)
    if (const AnimatorParameter* p = bound_->findParameter(c.parameter); p && p->type == AnimatorParameterType::Trigger)
      values_[c.parameter].b = false;
  enter(t.to);
}

void Animator::advance(float dt) {
  ensureBound();
  // The negated comparison also turns away NaN. A step of 0 passes and still tests the
  // transitions.
  if (!bound_ || state_ < 0 || !(dt >= 0) || !std::isfinite(dt)) return;
  const AnimatorState& st = bound_->states[size_t(state_)];
  float previous = stateTime_;
  stateTime_ += dt * speed * st.speed;
  int entered = entered_;
  applyClip(previous, stateTime_, false);
  if (entered != entered_ || !bound_ || state_ < 0) return;  // an event moved the state on
  float n = normalizedTime();
  auto eligible = [&](const AnimatorTransition& t) {
    // As the time does not wrap, an exit time of 0.9 on a 2 second clip is met from 1.8 seconds
    // on, in later cycles too.
    if (t.hasExitTime && n < t.exitTime) return false;
    return conditionsHold(t);
  };
  // Transitions from any state go before the state's own, and in each list the first eligible one
  // wins. The new state starts at 0; time left over from the step is not carried into it.
  for (auto& t : bound_->anyState)
    if ((t.to != state_ || t.canTransitionToSelf) && eligible(t)) {
      take(t);
      return;
    }
  for (auto& t : bound_->states[size_t(state_)].transitions)
    if (eligible(t)) {
      take(t);
      return;
    }
}

GameObject* Animator::target(const std::string& path) const {
  GameObject* self = gameObject();
  if (!self || path.empty()) return self;
  return self->findChild(path);
}

void Animator::applyClip(float previous, float now, bool fromStart) {
  if (!bound_ || state_ < 0) return;
  AnimatorState& st = bound_->states[size_t(state_)];
  AnimationClip& clip = st.clip;
  float len = clip.length;
  // Time inside the clip: at 5.5 seconds a 2 second clip is at 1.5 when it loops and held at 2
  // when it does not.
  float local = len <= 0 ? 0 : clip.loop ? std::fmod(now, len) : std::min(now, len);

  // sprite frames
  if (!clip.spritePaths.empty()) {
    resolveSprites(clip);
    int count = int(clip.sprites.size());
    // The small addition absorbs rounding, so a product of 2.99999 counts as frame 3.
    int frame = int(std::floor(local * clip.frameRate + 1e-4f));
    // The double modulo keeps the index in range when negative speed runs time below 0: of 4
    // frames, -1 becomes 3.
    frame = clip.loop ? ((frame % count) + count) % count : std::clamp(frame, 0, count - 1);
    // The sprite is written only when the frame changes, so one set by other code stays until
    // then.
    if (frame != lastFrame_) {
      lastFrame_ = frame;
      if (GameObject* o = target(clip.spriteTarget); o && clip.sprites[size_t(frame)]) {
        bool set = false;
        // A component that implements AnimatedSprite takes the frame itself; the installed setter
        // is the fallback.
        for (auto& c : o->components())
          if (auto* a = dynamic_cast<AnimatedSprite*>(c.get())) {
            a->setAnimatedSprite(clip.sprites[size_t(frame)]);
            set = true;
            break;
          }
        if (!set && spriteSetter()) set = spriteSetter()(o, clip.sprites[size_t(frame)]);
        if (!set && warned_.insert("sprite:" + o->name()).second)
          logWarning("Animator on '" + name() + "': '" + o->name() + "' shows no sprite");
      }
    }
  }

  // child activation: the latest key of each target at or before this time
  for (size_t i = 0; i < clip.activations.size(); ++i) {
    const ActivationKey& k = clip.activations[i];
    if (k.time > local + 1e-6f) continue;
    bool latest = true;
    // A key gives way to any later entry in the list for the same target that is already due, so
    // each target's keys need to be listed in time order.
    for (size_t j = i + 1; j < clip.activations.size(); ++j)
      if (clip.activations[j].target == k.target && clip.activations[j].time <= local + 1e-6f) latest = false;
    if (!latest) continue;
    // The animator's own object is left out, as switching it off would stop the animator and
    // restart it on return.
    if (GameObject* o = target(k.target); o && o != gameObject() && o->activeSelf() != k.active) o->setActive(k.active);
  }

  // property curves
  for (auto& curve : clip.properties) {
    GameObject* o = target(curve.target);
    Component* c = o ? o->getComponentByTypeName(curve.component) : nullptr;
    const FieldInfo* f = c ? c->typeInfo().findField(curve.field) : nullptr;
    bool fits = f && (f->type->kind == curve.kind ||
                      (curve.kind == FieldKind::Float && (f->type->kind == FieldKind::Double || f->type->kind == FieldKind::Int)));
    if (!fits) {
      if (warned_.insert("field:" + curve.target + "/" + curve.component + "." + curve.field).second)
        logWarning("Animator on '" + name() + "': cannot animate " + curve.component + "." + curve.field +
                   (curve.target.empty() ? "" : " on '" + curve.target + "'"));
      continue;
    }
    float v[4];
    const auto& keys = curve.keys;
    size_t after = 0;
    while (after < keys.size() && keys[after].time <= local) ++after;
    // Before the first key and after the last the nearest value is held, and bools step without
    // blending. In between, values 10 at 1 s and 20 at 2 s give 12.5 at 1.25 s.
    if (after == 0 || after == keys.size() || curve.kind == FieldKind::Bool) {
      const PropertyKey& k = keys[after == 0 ? 0 : after - 1];
      std::copy(k.value, k.value + 4, v);
    } else {
      const PropertyKey& a = keys[after - 1];
      const PropertyKey& b = keys[after];
      float u = b.time > a.time ? (local - a.time) / (b.time - a.time) : 1;
      for (int i = 0; i < 4; ++i) v[i] = a.value[i] + (b.value[i] - a.value[i]) * u;
    }
    void* p = f->address(c);
    // Chosen by the field's kind, not the curve's: a float curve at 2.6 writes 3 into an int
    // field.
    switch (f->type->kind) {
      case FieldKind::Float: *static_cast<float*>(p) = v[0]; break;
      case FieldKind::Double: *static_cast<double*>(p) = v[0]; break;
      case FieldKind::Int: *static_cast<int*>(p) = int(std::lround(v[0])); break;
      case FieldKind::Bool: *static_cast<bool*>(p) = v[0] != 0; break;
      case FieldKind::Color: *static_cast<Color*>(p) = Color{v[0], v[1], v[2], v[3]}; break;
      default: break;
    }
  }

  // events between the previous time and now; at the start of a state, those at its time 0 too
  if (clip.events.empty()) return;
  // The window excludes the previous time and includes the present one, so consecutive steps do
  // not fire an event twice.
  std::vector<const AnimationEvent*> due;
  float from = fromStart ? -1e-6f : previous;
  if (clip.loop && len > 0) {
    long first = long(std::floor(std::max(from, 0.0f) / len)), last = long(std::floor(now / len));
    if (last - first > 100) first = last - 100;  // a huge step fires the last cycles only
    for (long k = first; k <= last; ++k)
      for (auto& e : clip.events) {
        // Event times are unrolled over the cycles: with length 2, a step from 1.8 to 2.7 fires an
        // event at 0.5, since in cycle 1 it falls at 2.5.
        float t = e.time + float(k) * len;
        if (e.time < len && t > from && t <= now) due.push_back(&e);
      }
  } else {
    for (auto& e : clip.events)
      if (e.time > from && e.time <= now && (len <= 0 || e.time <= len)) due.push_back(&e);
  }
  int entered = entered_;
  for (const AnimationEvent* e : due) {
    OpArg arg = e->argument;
    if (!e->objectPath.empty()) arg = Ref<GameObject>(Engine::instance().find(e->objectPath));
    // Gathered before any call, because an operation may add or remove components of the object
    // being walked.
    std::vector<Ref<Component>> receivers;
    if (GameObject* o = gameObject())
      for (auto& c : o->components())
        if (c->typeInfo().findOp(e->function)) receivers.emplace_back(c.get());
    if (receivers.empty() && warned_.insert("event:" + e->function).second)
      logWarning("Animator on '" + name() + "': no component has the operation '" + e->function + "'");
    for (auto& r : receivers)
      if (Component* c = r.get(); c && !c->isDestroying()) c->callOperation(e->function, arg);
    if (entered != entered_) return;  // the event changed the state
  }
}

void registerAnimationComponents() {
  registerComponent<Animator>();
  registerAnimatorResources();
}

}  // namespace engine
