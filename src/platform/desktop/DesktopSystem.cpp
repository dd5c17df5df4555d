/*
 * Thin wrappers over SDL that keep no state of their own: one for program start, one for the save
 * folder and one that queues a synthetic click.
 */
#include "platform/desktop/DesktopSystem.h"

#include <SDL.h>

namespace eng {

void PrepareDesktopMain() {
    SDL_SetMainReady();
}

std::string DesktopUserDataFolder(const std::string& app) {
    // SDL allocates the returned string, so it is copied before SDL_free releases it.
    char* pref = SDL_GetPrefPath("", app.c_str());
    if (!pref) return {};
    std::string path = pref;
    SDL_free(pref);
    return path;
}

void PushWindowTap(SDL_Window* window, float fx, float fy) {
    if (window == nullptr) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Fractions become whole window coordinates, cut towards zero: 0.5 of a width of 1080 gives
    // 540.
    const int x = static_cast<int>(fx * static_cast<float>(w)),
              y = static_cast<int>(fy * static_cast<float>(h));
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.button.type = type;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

}  // namespace eng
