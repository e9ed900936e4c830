/*
 * Carries out the parts of a component that need its owner object or the engine, and keeps the
 * table of component types by name. Switching a component on or off runs its lifecycle hooks here,
 * guarded by flags that record which have already run. Sequences and delayed calls are handed to
 * the engine through EngineInternal, while the component keeps its sequence ids so that it can
 * stop them.
 */
#include "engine/core/Component.h"
#include "engine/core/EngineInternal.h"

#include <algorithm>
#include <map>

#include "engine/core/Engine.h"

namespace engine {

// Only the enabled flag is copied; owner, lifecycle flags, sequences and delayed calls start as in
// a new component.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
  if (Engine* e = Engine::current()) {
    detail::EngineInternal::unregisterLive(*e, this);
    for (SequenceId id : sequences_) detail::EngineInternal::stopSequence(*e, id);
  }
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::compareTag(const std::string& t) const { return owner_->tag() == t; }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before the owner is live, or once destruction has begun, only the flag changes and no hook
  // runs.
  if (!owner_ || !owner_->live_ || destroying_) return;
  if (enabled && owner_->activeInHierarchy()) {
    if (!awakened_) {
      awakened_ = true;
      awake();
    }
    // Tested again because awake() may itself call setEnabled(false), and then onEnable must not
    // run.
    if (!enableCalled_ && enabled_) {
      enableCalled_ = true;
      detail::EngineInternal::queueStart(Engine::instance(), this);
      onEnable();
    }
  } else if (!enabled && enableCalled_) {
    // Cleared before the hook, so that an onDisable which enables the component again gets a
    // matching onEnable.
    enableCalled_ = false;
    onDisable();
  }
}

SequenceId Component::startSequence(Sequence sequence) {
  // Only the object's activity counts: a disabled component on an active object can still start
  // one.
  if (!owner_ || !owner_->activeInHierarchy()) {
    logWarning("Sequence not started: '" + (owner_ ? owner_->name() : std::string("?")) + "' is inactive");
    return 0;
  }
  return detail::EngineInternal::startSequence(Engine::instance(), this, std::move(sequence));
}

void Component::stopSequence(SequenceId id) {
  // An id not in this component's list is ignored, so another component's sequence cannot be
  // stopped from here.
  if (std::find(sequences_.begin(), sequences_.end(), id) == sequences_.end()) return;
  sequences_.remove(id);
  detail::EngineInternal::stopSequence(Engine::instance(), id);
}

void Component::stopAllSequences() {
  // the ids are taken out first (stopping one may start another, which keeps running); the list goes
  // back afterwards so that the next sequence started needs no new storage
  IdList ids;
  ids.swap(sequences_);
  for (SequenceId id : ids) detail::EngineInternal::stopSequence(Engine::instance(), id);
  ids.clear();
  if (sequences_.empty()) sequences_.swap(ids);
}

void Component::invoke(const std::string& op, float delay) { detail::EngineInternal::scheduleInvoke(Engine::instance(), this, op, delay, -1); }
void Component::invokeRepeating(const std::string& op, float delay, float rate) {
  detail::EngineInternal::scheduleInvoke(Engine::instance(), this, op, delay, rate);
}
void Component::cancelInvoke(const std::string& op) { detail::EngineInternal::cancelInvoke(Engine::instance(), this, &op); }
void Component::cancelInvoke() { detail::EngineInternal::cancelInvoke(Engine::instance(), this, nullptr); }
bool Component::isInvoking(const std::string& op) const { return detail::EngineInternal::isInvoking(Engine::instance(), this, op); }

bool Component::callOperation(const std::string& op, const OpArg& arg) {
  const OpInfo* info = typeInfo().findOp(op);
  if (!info) {
    logError("Trying to call operation '" + op + "' of " + typeName() + " on '" + (owner_ ? owner_->name() : "") +
             "': it has none of that name");
    return false;
  }
  info->call(this, arg);
  return true;
}

namespace {
std::map<std::string, const TypeInfo*>& registry() {
  // Built on first use, because components register during static initialization, whose order
  // across source files is not fixed.
  static std::map<std::string, const TypeInfo*> r;
  return r;
}
}  // namespace

// A second type with the same name replaces the first.
void ComponentRegistry::add(const TypeInfo* info) { registry()[info->name] = info; }
const TypeInfo* ComponentRegistry::find(const std::string& name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}
std::vector<const TypeInfo*> ComponentRegistry::all() {
  std::vector<const TypeInfo*> v;
  for (auto& [k, t] : registry()) v.push_back(t);
  return v;
}

}  // namespace engine
