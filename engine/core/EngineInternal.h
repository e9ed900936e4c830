#pragma once
// The engine's bookkeeping between its own parts: components going live and leaving, first frames,
// sequences and delayed calls, the indexes by tag and name, active flags and moved bodies. Included by
// the engine's sources (and its tests); game code has no use for it.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine::detail {

struct EngineInternal {
  static void registerLive(Engine& e, Component* c) { e.registerLive(c); }
  static void queueStart(Engine& e, Component* c) { e.queueStart(c); }
  static void unregisterLive(Engine& e, Component* c) { e.unregisterLive(c); }
  static void makeLive(Engine& e, GameObject* root) { e.makeLive(root); }
  static void markPhysicsDirty(Engine& e, GameObject* o) { e.markPhysicsDirty(o); }
  static void takePhysicsDirty(Engine& e, std::vector<Ref<GameObject>>& out) { e.takePhysicsDirty(out); }
  static SequenceId startSequence(Engine& e, Component* owner, Sequence sequence) {
    return e.startSequence(owner, std::move(sequence));
  }
  static void stopSequence(Engine& e, SequenceId id) { e.stopSequence(id); }
  static void scheduleInvoke(Engine& e, Component* owner, const std::string& op, float delay, float rate) {
    e.scheduleInvoke(owner, op, delay, rate);
  }
  static void cancelInvoke(Engine& e, Component* owner, const std::string* op) { e.cancelInvoke(owner, op); }
  static bool isInvoking(const Engine& e, const Component* owner, const std::string& op) { return e.isInvoking(owner, op); }
  static void refreshActive(Engine& e, GameObject* o, bool wasActive) { e.refreshActive(o, wasActive); }
  static void indexObject(Engine& e, GameObject* o) { e.indexObject(o); }
  static void unindexObject(Engine& e, GameObject* o) { e.unindexObject(o); }
};

}  // namespace engine::detail
