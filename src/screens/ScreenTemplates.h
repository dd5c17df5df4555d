#pragma once

#include <vector>

#include "screens/UICanvasRef.h"

// The templates of the screens built so far, in the order the screen manager registers them.
// Screens of later sets (HUD, shops, popups) add their entries here as they land.
std::vector<UICanvasRef> CoreScreenTemplates();
