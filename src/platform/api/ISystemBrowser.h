#pragma once

#include <string>

namespace eng {

// Opens a web page in the player's browser, outside the game. Only https addresses are opened
// (see IsOpenableUrl); the call never waits for the browser.
class ISystemBrowser {
public:
    virtual ~ISystemBrowser() = default;
    // False when the address is refused or the browser could not be started.
    virtual bool OpenUrl(const std::string& url) = 0;

    // "https:" addresses only, not starting with '-' (a browser launcher would read that as an
    // option), with no blanks or control characters, at most 2048 characters.
    static bool IsOpenableUrl(const std::string& url);
};

}  // namespace eng
