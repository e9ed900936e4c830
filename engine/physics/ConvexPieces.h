#pragma once
// Splits a polygon outline into convex pieces that Box2D can hold: each piece counter-clockwise, with
// at most `maxVertices` points. A convex outline with few enough points stays one piece.
#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

// Points closer than `weld` to the one before are dropped first, and so are points on a straight line
// between their neighbours. An outline that crosses itself or has no area gives no pieces.
std::vector<std::vector<glm::vec2>> convexPieces(const std::vector<glm::vec2>& outline, size_t maxVertices = 8,
                                                 float weld = 0.005f);

}  // namespace engine
