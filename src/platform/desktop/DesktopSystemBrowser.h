#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/api/ISystemBrowser.h"

namespace eng {

// Opens pages with the desktop's opener (xdg-open), started directly with the address as its
// one argument: no shell ever reads the address. The call returns once the opener is started;
// finished openers are collected on later calls and at the end.
class DesktopSystemBrowser : public ISystemBrowser {
public:
    explicit DesktopSystemBrowser(std::string opener = "xdg-open") : program(std::move(opener)) {}
    ~DesktopSystemBrowser() override;

    bool OpenUrl(const std::string& url) override;

private:
    void Reap(bool wait);

    std::string program;
    std::vector<pid_t> children;
};

}  // namespace eng
