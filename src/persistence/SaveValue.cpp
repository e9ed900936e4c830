/*
 * Maps value types to their names and back, and decides whether two values are the same or a save
 * can be skipped.
 */
#include "persistence/SaveValue.h"

#include <array>
#include <cstring>

namespace persistence {
namespace {

// Indexed by SaveValueType, so the order must follow the enum.
constexpr std::array<std::string_view, 7> typeNames = {"bool", "int", "long", "float", "string", "floats", "ints"};

}  // namespace

std::string_view typeName(SaveValueType type) { return typeNames[static_cast<size_t>(type)]; }

// An unknown name returns false and leaves type untouched.
bool parseTypeName(std::string_view name, SaveValueType& type) {
  for (size_t i = 0; i < typeNames.size(); ++i) {
    if (typeNames[i] == name) {
      type = static_cast<SaveValueType>(i);
      return true;
    }
  }
  return false;
}

bool countsAsUnchanged(const SaveValue& stored, const SaveValue& incoming) {
  if (std::holds_alternative<std::vector<float>>(stored) || std::holds_alternative<std::vector<int32_t>>(stored))
    return false;
  return identical(stored, incoming);
}

bool identical(const SaveValue& a, const SaveValue& b) {
  if (a.index() != b.index()) return false;
  // Comparing bits tells 0.0 from -0.0 and lets a NaN equal itself, neither of which == does.
  if (auto* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  if (auto* v = std::get_if<std::vector<float>>(&a)) {
    const auto& w = std::get<std::vector<float>>(b);
    if (v->size() != w.size()) return false;
    for (size_t i = 0; i < v->size(); ++i)
      if (std::bit_cast<uint32_t>((*v)[i]) != std::bit_cast<uint32_t>(w[i])) return false;
    return true;
  }
  return a == b;
}

}  // namespace persistence
