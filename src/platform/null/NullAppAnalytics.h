#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/IAppAnalytics.h"

namespace eng {

// Test double: keeps every event and user property; the dependency check answers as told.
class NullAppAnalytics : public IAppAnalytics {
public:
    // One that only counts: for long headless runs (the simulator's soak logs events for every
    // purchase of a thousand levels) where nobody reads them back.
    static std::shared_ptr<NullAppAnalytics> WithoutJournal() {
        auto analytics = std::make_shared<NullAppAnalytics>();
        analytics->keepRecords = false;
        return analytics;
    }

    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onDone) override;
    void SetLogLevel(AnalyticsLogLevel level) override;
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    // The answer of the next checks (available by default).
    void SetDependencyAnswer(AnalyticsDependencyStatus status) { answer = std::move(status); }
    // Held checks answer only when AnswerPendingCheck is called (from any thread).
    void SetHoldDependencyAnswer(bool hold) { holdAnswer = hold; }
    void AnswerPendingCheck();
    void SetThrowOnCheck(std::optional<std::string> message) { throwOnCheck = std::move(message); }
    void SetThrowOnUserProperty(std::optional<std::string> message) {
        throwOnProperty = std::move(message);
    }

    // Kept events (none without a journal); EventCount counts every event logged either way.
    std::vector<Event> Events() const;
    int64_t EventCount() const;
    std::vector<Event> EventsNamed(const std::string& name) const;
    std::vector<std::pair<std::string, std::string>> UserProperties() const;
    std::optional<AnalyticsLogLevel> LogLevel() const;
    int CheckCount() const;
    void ClearRecords();

private:
    mutable std::mutex mutex;
    AnalyticsDependencyStatus answer{true, "Available"};
    bool holdAnswer = false;
    std::function<void(AnalyticsDependencyStatus)> pending;
    std::optional<std::string> throwOnCheck;
    std::optional<std::string> throwOnProperty;
    std::vector<Event> events;
    std::vector<std::pair<std::string, std::string>> properties;
    std::optional<AnalyticsLogLevel> logLevel;
    int checks = 0;
    int64_t eventCount = 0;
    bool keepRecords = true;
};

}  // namespace eng
