#pragma once
// How a 3D pose maps to a 2D body: position, angle about z, and whether the rotation mirrors x
// (the half turn about the vertical axis that characters use to face left).
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Transform.h"

namespace engine {

struct Pose2D {
  glm::vec2 position{0};
  float angle = 0;  // radians
  bool mirrored = false;
};

inline Pose2D bodyPoseOf(const Transform& t) {
  Pose2D p;
  glm::vec3 pos = t.position();
  p.position = {pos.x, pos.y};
  glm::mat3 r = glm::mat3_cast(t.rotation());  // r[col][row]
  float a00 = r[0][0], a10 = r[0][1], a01 = r[1][0], a11 = r[1][1];
  float det = a00 * a11 - a01 * a10;
  if (det >= 0) {
    p.angle = std::atan2(a10, a00);
  } else {
    p.mirrored = true;
    p.angle = std::atan2(-a10, -a00);
  }
  return p;
}

inline glm::quat rotationFromBody(float angle, bool mirrored) {
  glm::quat z = glm::angleAxis(mirrored ? -angle : angle, glm::vec3(0, 0, 1));
  if (!mirrored) return z;
  return glm::angleAxis(3.14159265358979323846f, glm::vec3(0, 1, 0)) * z;
}

// The body frame as a matrix: translation, rotation and the mirror, without scale.
inline glm::mat4 bodyFrameMatrix(const Pose2D& p) {
  glm::mat4 m(1.0f);
  float c = std::cos(p.angle), s = std::sin(p.angle);
  float mx = p.mirrored ? -1.0f : 1.0f;
  m[0][0] = c * mx;
  m[0][1] = s * mx;
  m[1][0] = -s;
  m[1][1] = c;
  m[3][0] = p.position.x;
  m[3][1] = p.position.y;
  return m;
}

}  // namespace engine
