#pragma once

#include "platform/core/Prefab.h"
#include "screens/UICanvas.h"

// Shown while the device has no network; the game manager opens and closes it and keeps the
// game paused meanwhile. It covers and blocks everything below it.
class CanvasInet : public UICanvas {
public:
    static eng::Prefab Template();
};
