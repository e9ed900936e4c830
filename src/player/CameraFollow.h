#pragma once
// The follow behaviour of the main camera. Only the component's identity exists so far.
#include "engine/core/Component.h"

class CameraFollow : public engine::Component {
  QUORK_COMPONENT(CameraFollow)
};
