#pragma once
// Where a text sits around its point or inside its rectangle; shared by world text and interface text.
#include "engine/core/Reflect.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <>
struct EnumNames<TextAnchor> {
  static constexpr EnumEntry entries[] = {{"UpperLeft", 0},   {"UpperCenter", 1},  {"UpperRight", 2},
                                          {"MiddleLeft", 3},  {"MiddleCenter", 4}, {"MiddleRight", 5},
                                          {"LowerLeft", 6},   {"LowerCenter", 7},  {"LowerRight", 8}};
};

}  // namespace engine
