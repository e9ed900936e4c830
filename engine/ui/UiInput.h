#pragma once
// The feed of pointers into the interface. The window loop (or the input layer) calls pointer() for
// every finger and the mouse as they move, press and lift, and setScreenSize() when the window
// changes; a mouse click is one more touch. Each call is handled at once: hit testing, enter/exit,
// down/up, click and drag reach the widgets before pointer() returns.
#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>

namespace engine {

class UiInput {
 public:
  static constexpr int mouseId = -1;
  // Screen pixels, origin at the top-left of the window. id: a finger id (>= 0) or mouseId.
  // A finger is forgotten when it lifts; the mouse keeps hovering.
  static void pointer(int id, float x, float y, bool down);
  static void mouse(float x, float y, bool down) { pointer(mouseId, x, y, down); }
  // Lifts every finger (focus lost, application paused).
  static void releaseAll();

  // Told of every pointer() call before it is handled (recording a session); empty: none.
  static void setPointerObserver(std::function<void(int id, float x, float y, bool down)> observer);

  static void setScreenSize(int w, int h);
  static glm::ivec2 screenSize();

  // A press and release at the centre of the object at the scene path, through the same hit testing
  // as a finger: a covered, blocked or non-interactable button does not click. False (and a
  // logged warning) when the object is missing or is not what the pointer reaches.
  static bool click(const std::string& path);
  // A finger of its own put down (down true) at the centre of the object at the scene path and held
  // there, or lifted again (down false): the script's press and release of an on-screen button.
  // False, silently, when no object of that path is on a canvas (the name is then only an input name).
  static bool hold(const std::string& path, bool down);
};

}  // namespace engine
