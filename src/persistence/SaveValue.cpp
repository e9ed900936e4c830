#include "persistence/SaveValue.h"

#include <array>
#include <cstring>

namespace persistence {
namespace {

constexpr std::array<std::string_view, 7> typeNames = {"bool", "int", "long", "float", "string", "floats", "ints"};

}  // namespace

std::string_view typeName(SaveValueType type) { return typeNames[static_cast<size_t>(type)]; }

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
  if (stored.index() != incoming.index()) return false;
  switch (typeOf(stored)) {
    case SaveValueType::Bool: return std::get<bool>(stored) == std::get<bool>(incoming);
    case SaveValueType::Int: return std::get<int32_t>(stored) == std::get<int32_t>(incoming);
    case SaveValueType::Long: return std::get<int64_t>(stored) == std::get<int64_t>(incoming);
    case SaveValueType::Float:
      return std::bit_cast<uint32_t>(std::get<float>(stored)) == std::bit_cast<uint32_t>(std::get<float>(incoming));
    case SaveValueType::String: return std::get<std::string>(stored) == std::get<std::string>(incoming);
    case SaveValueType::Floats:
    case SaveValueType::Ints: return false;
  }
  return false;
}

}  // namespace persistence
