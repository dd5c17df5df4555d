/*
 * Keeps analytics calls in memory under one mutex, so game threads can log while a test reads. A
 * dependency check throws, is held until AnswerPendingCheck, or is answered before it returns.
 * Both answering paths run the callback after the mutex is released.
 */
#include "platform/null/NullAppAnalytics.h"

#include <stdexcept>

namespace eng {

void NullAppAnalytics::CheckAndFixDependencies(
    std::function<void(AnalyticsDependencyStatus)> onDone) {
    AnalyticsDependencyStatus status;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Counted before the throw, so a failed check still shows in CheckCount.
        ++checks;
        if (throwOnCheck) throw std::runtime_error(*throwOnCheck);
        if (holdAnswer) {
            // There is room for one held callback; a later held check replaces it.
            pending = std::move(onDone);
            return;
        }
        status = answer;
    }
    // Runs unlocked because the callback may log an event, which takes the same non-recursive
    // mutex.
    if (onDone) onDone(status);
}

void NullAppAnalytics::AnswerPendingCheck() {
    std::function<void(AnalyticsDependencyStatus)> callback;
    AnalyticsDependencyStatus status;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Swapping leaves pending empty, so a held callback runs once and a second call does
        // nothing. The answer is read now, at release, not when the check was made.
        callback.swap(pending);
        status = answer;
    }
    if (callback) callback(status);
}

void NullAppAnalytics::SetLogLevel(AnalyticsLogLevel level) {
    std::lock_guard<std::mutex> lock(mutex);
    logLevel = level;
}

void NullAppAnalytics::LogEvent(const std::string& name,
                                const std::vector<AnalyticsParameter>& parameters) {
    std::lock_guard<std::mutex> lock(mutex);
    ++eventCount;
    if (keepRecords) events.push_back({name, parameters});
}

void NullAppAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex);
    // Throws before storing, so a refused property is not among UserProperties.
    if (throwOnProperty) throw std::runtime_error(*throwOnProperty);
    if (keepRecords) properties.emplace_back(name, value);
}

std::vector<NullAppAnalytics::Event> NullAppAnalytics::Events() const {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
}

std::vector<NullAppAnalytics::Event> NullAppAnalytics::EventsNamed(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<Event> out;
    for (const auto& e : events)
        if (e.name == name) out.push_back(e);
    return out;
}

int64_t NullAppAnalytics::EventCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return eventCount;
}

std::vector<std::pair<std::string, std::string>> NullAppAnalytics::UserProperties() const {
    std::lock_guard<std::mutex> lock(mutex);
    return properties;
}

std::optional<AnalyticsLogLevel> NullAppAnalytics::LogLevel() const {
    std::lock_guard<std::mutex> lock(mutex);
    return logLevel;
}

int NullAppAnalytics::CheckCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    return checks;
}

// The counters and log level survive: after three events and a clear, EventCount still returns 3
// while Events is empty.
void NullAppAnalytics::ClearRecords() {
    std::lock_guard<std::mutex> lock(mutex);
    events.clear();
    properties.clear();
}

}  // namespace eng
