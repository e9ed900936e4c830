#pragma once
// The values a save key can hold: one of seven types, fixed per key.
#include <bit>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace persistence {

// Alternatives in the order of SaveValueType.
using SaveValue = std::variant<bool, int32_t, int64_t, float, std::string, std::vector<float>, std::vector<int32_t>>;

enum class SaveValueType { Bool, Int, Long, Float, String, Floats, Ints };

inline SaveValueType typeOf(const SaveValue& value) { return static_cast<SaveValueType>(value.index()); }

// "bool", "int", "long", "float", "string", "floats", "ints": the names the save inspector uses.
std::string_view typeName(SaveValueType type);
inline std::string_view typeName(const SaveValue& value) { return typeName(typeOf(value)); }
bool parseTypeName(std::string_view name, SaveValueType& type);

// Whether saving `incoming` over `stored` leaves the key unchanged, so it is not marked for writing.
// Scalars and strings compare by type and value (floats bit for bit, so the file keeps exactly what was
// saved). Lists and arrays always count as changed: callers typically take a list out, change it and
// save it back, and the write must never be skipped for them.
bool countsAsUnchanged(const SaveValue& stored, const SaveValue& incoming);

// Whether two values are the same to the bit: same type, floats and float arrays compared by their bits
// (so -0 and NaN payloads count), everything else by value. What a round trip through the file must keep.
bool identical(const SaveValue& a, const SaveValue& b);

// The C++ type that holds each stored type. `long long` is accepted as a 64-bit int next to int64_t.
template <class T>
struct SaveTypeOf {
  static constexpr bool saveable = false;
};
template <>
struct SaveTypeOf<bool> {
  static constexpr bool saveable = true;
  using Stored = bool;
};
template <>
struct SaveTypeOf<int32_t> {
  static constexpr bool saveable = true;
  using Stored = int32_t;
};
template <>
struct SaveTypeOf<int64_t> {
  static constexpr bool saveable = true;
  using Stored = int64_t;
};
template <class T>
requires(std::same_as<T, long long> && !std::same_as<long long, int64_t> &&
         sizeof(long long) == 8) struct SaveTypeOf<T> {
  static constexpr bool saveable = true;
  using Stored = int64_t;
};
template <>
struct SaveTypeOf<float> {
  static constexpr bool saveable = true;
  using Stored = float;
};
template <>
struct SaveTypeOf<std::string> {
  static constexpr bool saveable = true;
  using Stored = std::string;
};
template <>
struct SaveTypeOf<std::vector<float>> {
  static constexpr bool saveable = true;
  using Stored = std::vector<float>;
};
template <>
struct SaveTypeOf<std::vector<int32_t>> {
  static constexpr bool saveable = true;
  using Stored = std::vector<int32_t>;
};

template <class T>
concept Saveable = SaveTypeOf<T>::saveable;

}  // namespace persistence
