#include "platform/desktop/DesktopSystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"

extern char** environ;

namespace eng {

DesktopSystemBrowser::~DesktopSystemBrowser() {
    Reap(false);
}

bool DesktopSystemBrowser::OpenUrl(const std::string& url) {
    Reap(false);
    if (!IsOpenableUrl(url)) {
        Log::Warning("Not opened (only https addresses are): " + url);
        return false;
    }
    std::string programArg = program, urlArg = url;
    char* argv[] = {programArg.data(), urlArg.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        Log::Warning("Could not start " + program + ": " + std::strerror(error));
        return false;
    }
    children.push_back(pid);
    return true;
}

// Openers hand the page to the browser and end at once; one still running at the end is left
// to finish on its own.
void DesktopSystemBrowser::Reap(bool wait) {
    std::erase_if(children, [wait](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, wait ? 0 : WNOHANG);
        return r == pid || r < 0;
    });
}

}  // namespace eng
