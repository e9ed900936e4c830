#pragma once
// Designer bindings of interface events to named operations of components, with a fixed argument
// (or, for events that carry a value, that value when the binding names no argument).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

enum class UiArgKind { None, Int, Float, String, Object, Bool };
template <>
struct EnumNames<UiArgKind> {
  static constexpr EnumEntry entries[] = {{"None", 0}, {"Int", 1},    {"Float", 2},
                                          {"String", 3}, {"Object", 4}, {"Bool", 5}};
};

struct UiBinding {
  Ref<GameObject> target;
  std::string component;  // type name; empty: the first component of the target with the operation
  std::string operation;
  UiArgKind argument = UiArgKind::None;
  int intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;
  Ref<GameObject> objectArgument;
  bool boolArgument = false;

  template <class D>
  static void describe(D& d) {
    d.field("target", &UiBinding::target);
    d.field("component", &UiBinding::component);
    d.field("operation", &UiBinding::operation);
    d.field("argument", &UiBinding::argument);
    d.field("intArgument", &UiBinding::intArgument);
    d.field("floatArgument", &UiBinding::floatArgument);
    d.field("stringArgument", &UiBinding::stringArgument);
    d.field("objectArgument", &UiBinding::objectArgument);
    d.field("boolArgument", &UiBinding::boolArgument);
  }
  OpArg fixedArgument() const;
  // Calls the operation; a missing target, component or operation is logged and skipped.
  void invoke(const OpArg& eventValue = {}) const;
};

void invokeBindings(const std::vector<UiBinding>& bindings, const OpArg& eventValue = {});

}  // namespace engine
