#pragma once

namespace eng {
class Engine;
}
class CDPR_CCPA;

// The layout of the privacy consent screen: one object that survives scene loads, whose first
// child (the canvas, drawn over every screen) covers the game and holds the two panels.
namespace ConsentScreen {
// Makes the screen hidden; CDPR_CCPA::Setup decides what shows.
CDPR_CCPA* Create();
}  // namespace ConsentScreen
