/*
 * Splits a simple outline into convex polygons of limited size. convexPieces() first cleans the
 * points and makes them counter-clockwise, which the sign tests in the helpers depend on. A
 * concave outline is then cut into triangles, neighbours are merged while the union stays convex,
 * and pieces with too many points are cut into fans. Until that last step pieces are lists of
 * indices into the cleaned points, so shared edges are found by comparing integers.
 */
#include "engine/physics/ConvexPieces.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Positive when o, a, b turn left, negative when they turn right, zero on a line; the size is
// twice the triangle's area. For (0,0), (1,0), (0,1) it is 1.
float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The shoelace sum: positive for counter-clockwise points, negative for clockwise ones.
float signedArea(const std::vector<glm::vec2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const glm::vec2& u = p[i];
    const glm::vec2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - u.y * v.x;
  }
  return a * 0.5f;
}

// Expects counter-clockwise points and accepts flat corners. It looks at turns only, so a star
// that crosses itself could pass; such outlines must be rejected beforehand.
bool isConvex(const std::vector<glm::vec2>& p) {
  for (size_t i = 0; i < p.size(); ++i)
    if (cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0) return false;
  return true;
}

// The border counts as inside, so a point lying on an edge also stops an ear from being clipped.
bool inTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

bool segmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  // Strict signs: segments that only touch or lie on one line do not count as crossing.
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool selfIntersecting(const std::vector<glm::vec2>& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (segmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
    }
  return false;
}

// Ear clipping: n - 2 counter-clockwise triangles as indices into p.
std::vector<std::vector<size_t>> triangulate(const std::vector<glm::vec2>& p) {
  std::vector<size_t> left(p.size());
  for (size_t i = 0; i < p.size(); ++i) left[i] = i;
  std::vector<std::vector<size_t>> triangles;
  size_t guard = 0;
  while (left.size() > 3 && guard++ < p.size() * p.size()) {
    size_t n = left.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      size_t a = left[(i + n - 1) % n], b = left[i], c = left[(i + 1) % n];
      if (cross(p[a], p[b], p[c]) <= 0) continue;  // a reflex or flat corner is no ear
      bool empty = true;
      for (size_t k : left)
        if (k != a && k != b && k != c && inTriangle(p[k], p[a], p[b], p[c])) {
          empty = false;
          break;
        }
      if (!empty) continue;
      triangles.push_back({a, b, c});
      left.erase(left.begin() + std::ptrdiff_t(i));
      clipped = true;
      break;
    }
    // With no ear to cut, the result is empty and not a partial set, and convexPieces() then gives
    // up too.
    if (!clipped) return {};
  }
  if (left.size() == 3) triangles.push_back(left);
  return triangles;
}

// Joins two counter-clockwise polygons of indices that share the edge (u, v); empty when they share none.
std::vector<size_t> joined(const std::vector<size_t>& a, const std::vector<size_t>& b) {
  // Both polygons run counter-clockwise, so an edge that goes u to v in a goes v to u in b.
  for (size_t i = 0; i < a.size(); ++i) {
    size_t u = a[i], v = a[(i + 1) % a.size()];
    for (size_t j = 0; j < b.size(); ++j) {
      if (b[j] != v || b[(j + 1) % b.size()] != u) continue;
      // walk a from v around to u, then b from u around to v, without repeating the shared points
      std::vector<size_t> out;
      for (size_t k = 0; k < a.size(); ++k) out.push_back(a[(i + 1 + k) % a.size()]);  // v ... u
      // Starts at 2 to skip v and u. Joining {0, 1, 2} and {0, 2, 3} gives 0, 1, 2 from a and then
      // 3 from b.
      for (size_t k = 2; k < b.size(); ++k) out.push_back(b[(j + k) % b.size()]);
      return out;
    }
  }
  return {};
}

std::vector<glm::vec2> pointsOf(const std::vector<size_t>& idx, const std::vector<glm::vec2>& p) {
  std::vector<glm::vec2> out;
  for (size_t i : idx) out.push_back(p[i]);
  return out;
}

}  // namespace

std::vector<std::vector<glm::vec2>> convexPieces(const std::vector<glm::vec2>& outline, size_t maxVertices, float weld) {
  // A limit of 2 would make the fan loop's step zero, and it would never end.
  maxVertices = std::max<size_t>(maxVertices, 3);
  std::vector<glm::vec2> p;
  for (glm::vec2 q : outline) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) continue;
    // Catches exact repeats when weld is 0, where the distance test below finds nothing.
    if (!p.empty() && glm::vec2(q - p.back()) == glm::vec2(0)) continue;
    if (!p.empty() && std::hypot(q.x - p.back().x, q.y - p.back().y) < weld) continue;
    p.push_back(q);
  }
  while (p.size() > 1 && std::hypot(p.front().x - p.back().x, p.front().y - p.back().y) < weld) p.pop_back();
  if (p.size() < 3) return {};
  if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
  // drop points on a straight line between their neighbours
  for (size_t i = 0; p.size() > 3 && i < p.size();) {
    glm::vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
    float len = std::hypot(c.x - a.x, c.y - a.y);
    // The cross product is the length of a-c times b's distance from that line, so b goes when it
    // lies within a tenth of weld. After an erase i stays put, because the next point has moved
    // into its place.
    if (std::fabs(cross(a, b, c)) <= weld * 0.1f * std::max(len, 1e-6f)) {
      p.erase(p.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  // An empty result tells the caller that no split is possible.
  if (p.size() < 3 || std::fabs(signedArea(p)) < weld * weld || selfIntersecting(p)) return {};

  std::vector<std::vector<size_t>> pieces;
  if (isConvex(p)) {
    std::vector<size_t> all(p.size());
    for (size_t i = 0; i < p.size(); ++i) all[i] = i;
    pieces.push_back(all);
  } else {
    pieces = triangulate(p);
    if (pieces.empty()) return {};
    // merge neighbours while the union stays convex (Hertel and Mehlhorn)
    for (bool merged = true; merged;) {
      // The search restarts after each merge, since the erase shifts the indices. Each merge
      // removes one piece, so it ends.
      merged = false;
      for (size_t i = 0; i < pieces.size() && !merged; ++i)
        for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
          std::vector<size_t> u = joined(pieces[i], pieces[j]);
          if (u.empty() || !isConvex(pointsOf(u, p))) continue;
          pieces[i] = std::move(u);
          pieces.erase(pieces.begin() + std::ptrdiff_t(j));
          merged = true;
        }
    }
  }
  // a convex piece of too many points becomes a fan of pieces that share its first point
  std::vector<std::vector<glm::vec2>> out;
  for (const auto& piece : pieces) {
    std::vector<glm::vec2> q = pointsOf(piece, p);
    if (q.size() <= maxVertices) {
      out.push_back(std::move(q));
      continue;
    }
    // Each fan begins at the last point of the one before, so no gap is left. With a limit of 8
    // and 10 points the step is 6: q0 to q7, then q0, q7, q8, q9.
    for (size_t start = 1; start + 1 < q.size(); start += maxVertices - 2) {
      std::vector<glm::vec2> fan{q[0]};
      for (size_t k = start; k < q.size() && fan.size() < maxVertices; ++k) fan.push_back(q[k]);
      if (fan.size() >= 3) out.push_back(std::move(fan));
    }
  }
  return out;
}

}  // namespace engine
