#pragma once

#include <string>

struct SDL_Window;

namespace eng {

// The few calls the desktop entry points make of the window library outside a DesktopApp, so
// that they need not include it themselves.

// Before anything else in main: the program, not the library, owns the entry point.
void PrepareDesktopMain();

// The per-user folder the platform gives an app for its saves ("" when it gives none).
std::string DesktopUserDataFolder(const std::string& app);

// A left-button tap at (fx, fy), fractions of the window from its top-left corner, queued as the
// window's own mouse events so that whatever sits over the game sees it first, as it sees a
// player's. Nothing without a window.
void PushWindowTap(SDL_Window* window, float fx, float fy);

}  // namespace eng
