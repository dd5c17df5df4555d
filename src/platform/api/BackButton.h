#pragma once

#include <functional>

namespace eng {

// The platform's "back" press (Escape on a keyboard, Start / Back on a gamepad). The game puts
// what it does here (open the settings screen); the platform calls it. Registered in the
// engine's services by the app that has such a button.
struct BackButton {
    std::function<void()> onPressed;

    void Press() const {
        if (onPressed) onPressed();
    }
};

}  // namespace eng
