#pragma once
// The window loop hands every SDL event it polls to these listeners (input plugs in here), after it
// has handled the window's own: close, focus, resize, F11 (fullscreen) and F12 (screenshot).
#include <functional>

#include <glm/vec2.hpp>

union SDL_Event;

namespace engine::window {

using EventListener = std::function<void(const SDL_Event&)>;
int addEventListener(EventListener listener);  // returns an id for removeEventListener
void removeEventListener(int id);
void dispatchEvent(const SDL_Event& event);

// A point in window coordinates (mouse and touch events) in interface pixels: the letterboxed view,
// origin top-left, in drawable pixels (so it matches the sizes given to collectUiDrawList).
glm::vec2 windowToScreen(glm::vec2 windowPoint);
// Kept current by the window loop.
void setWindowMapping(float pixelsPerPoint, glm::vec2 viewportOrigin);

}  // namespace engine::window
