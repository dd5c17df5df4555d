#pragma once

#include <string>
#include <vector>

#include "platform/api/ISystemBrowser.h"

namespace eng {

// Headless browser: opens nothing and writes down each address it was asked to open (the
// refused ones too, apart).
class RecordingSystemBrowser : public ISystemBrowser {
public:
    bool OpenUrl(const std::string& url) override {
        if (!IsOpenableUrl(url)) {
            refused.push_back(url);
            return false;
        }
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};

}  // namespace eng
