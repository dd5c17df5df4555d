#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// One event parameter: text, 64-bit integer or real.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;

    bool operator==(const AnalyticsParameter&) const = default;
};

// Result of the service's dependency check: available, or a status naming what is missing.
struct AnalyticsDependencyStatus {
    bool available = false;
    std::string name;  // "Available" or what is missing, e.g. "SaveFolderUnwritable"
};

enum class AnalyticsLogLevel { Verbose, Debug, Info, Warning, Error };

// App analytics: named events with ordered typed parameters, and user properties.
class IAppAnalytics {
public:
    virtual ~IAppAnalytics() = default;
    // Checks (and where possible repairs) what the service needs. The answer arrives on a worker
    // thread of the service. Throws when the check cannot even be started.
    virtual void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onDone) = 0;
    virtual void SetLogLevel(AnalyticsLogLevel level) = 0;
    virtual void LogEvent(const std::string& name,
                          const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    // The player's privacy answer: whether records may be sent on to a collector. Services that
    // keep everything on the device ignore it.
    virtual void SetUploadAllowed(bool /*allowed*/) {}
};

}  // namespace eng
