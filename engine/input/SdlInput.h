#pragma once
// The SDL side of input: translates keyboard, mouse, touch and game controller events into Input.
// The window loop calls initSdlInput() once after SDL_Init and handleSdlEvent() for every polled
// event before running the frame. Nothing here is needed (or called) in headless runs.
union SDL_Event;

namespace engine {

// Starts the game controller subsystem and opens the pads already attached; pads attached later
// arrive as events. A machine where this fails simply has no pads (one log line).
void initSdlInput();
void handleSdlEvent(const SDL_Event& event);
// The engine's key name for an SDL key code ("Space", "LeftCtrl", "A", "Escape", "F1", ...).
const char* keyNameFromSdl(int keycode);

}  // namespace engine
