/*
 * Carries an interface event to a named operation: the target is resolved, then a component on it,
 * then the argument, and a target or component that cannot be found is logged and ends that
 * binding only.
 */
#include "engine/ui/UiBinding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

OpArg UiBinding::fixedArgument() const {
  switch (argument) {
    case UiArgKind::None: return {};
    case UiArgKind::Int: return intArgument;
    case UiArgKind::Float: return floatArgument;
    case UiArgKind::String: return stringArgument;
    case UiArgKind::Object: return objectArgument;
    case UiArgKind::Bool: return boolArgument;
  }
  return {};
}

void UiBinding::invoke(const OpArg& eventValue) const {
  GameObject* t = target.get();
  if (!t) {
    logWarning("interface binding to '" + operation + "': the target object is gone");
    return;
  }
  Component* c = nullptr;
  if (component.empty()) {
    // Component order decides when several offer the operation: the first one takes the call and
    // the others are not called.
    for (auto& comp : t->components())
      if (comp->typeInfo().findOp(operation)) {
        c = comp.get();
        break;
      }
  } else {
    c = t->getComponentByTypeName(component);
  }
  if (!c) {
    logWarning("interface binding: " + t->path() + " has no " + (component.empty() ? "component" : component) +
               " with the operation '" + operation + "'");
    return;
  }
  // A slider event of 0.5 reaches the operation as 0.5 under None, while a Float binding sends its
  // own floatArgument instead.
  c->callOperation(operation, argument == UiArgKind::None ? eventValue : fixedArgument());
}

void invokeBindings(const std::vector<UiBinding>& bindings, const OpArg& eventValue) {
  // a call may change the list (a binding that rebuilds a menu): run over a copy
  std::vector<UiBinding> copy = bindings;
  for (auto& b : copy) b.invoke(eventValue);
}

}  // namespace engine
