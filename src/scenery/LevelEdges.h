#pragma once
// The fence around a level: three unseen walls along the level's rectangle (left and right just outside
// it, and a roof a little below its top; the bottom stays open, so pits still swallow whoever falls in). They stand on the layer that
// only characters collide with, so bullets, thrown objects and debris pass them as before while no
// character, flying with a jetpack or thrown by a blast, gets over the level's outer walls or out of
// the camera's view.
#include <glm/vec2.hpp>

namespace engine {
class GameObject;
}

namespace LevelEdges {

// How thick each wall is, in units: more than a character moves in a physics step at any speed it
// reaches in play.
inline constexpr float THICKNESS = 2;
// How far below the level's top the roof hangs: a character pressed against it is still drawn below
// the top row of the level display (hearts, pause button, ammunition) and below an arena's wave and
// kill counter under the ammunition, at every zoom of the view.
inline constexpr float HEADROOM = 2.6f;
// How far below the level's bottom the side walls reach.
inline constexpr float DEPTH_BELOW = 50;
inline constexpr const char* LAYER = "CharacterOnly";
inline constexpr const char* OBJECT_NAME = "LevelEdges";

// Builds the fence around the rectangle from `min` to `max` in the active scene; nothing when the
// rectangle is empty on either axis. Returns the fence's object.
engine::GameObject* fence(glm::vec2 min, glm::vec2 max);

}  // namespace LevelEdges
