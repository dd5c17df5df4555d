#pragma once

#include <map>
#include <string>

namespace eng {

// Attribution: named events with text values, and the device identifier the service assigned.
class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void LogEvent(const std::string& name,
                          const std::map<std::string, std::string>& values) = 0;
    virtual std::string GetDeviceId() const = 0;
    // As IAppAnalytics::SetUploadAllowed.
    virtual void SetUploadAllowed(bool /*allowed*/) {}
};

}  // namespace eng
