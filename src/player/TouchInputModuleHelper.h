#pragma once
// Enables the touch input module on its own object before its first frame. The interface toolkit
// owns the component (engine/ui/EventSystem.h); the player input refers to it under this name.
#include "engine/ui/EventSystem.h"

using TouchInputModuleHelper = engine::TouchInputModuleHelper;
