/*
 * Stores attribution events in call order under a mutex, so LogEvent may run on one thread while a
 * test reads on another. The device id is set at construction and not changed afterwards, so it is
 * read without the lock.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/api/IAttribution.h"

namespace eng {

// Test double: keeps every attribution event.
class NullAttribution : public IAttribution {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> values;
    };

    explicit NullAttribution(std::string id = "null-device") : deviceId(std::move(id)) {}

    void LogEvent(const std::string& name,
                  const std::map<std::string, std::string>& values) override {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back({name, values});
    }
    std::string GetDeviceId() const override { return deviceId; }

    // Returns a copy made under the lock; a reference would be read after the lock is gone.
    std::vector<Event> Events() const {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    // Repeats are kept: logging a, b, a gives three names.
    std::vector<std::string> Names() const {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.name);
        return out;
    }
    void ClearRecords() {
        std::lock_guard<std::mutex> lock(mutex);
        events.clear();
    }

private:
    mutable std::mutex mutex;
    std::string deviceId;
    std::vector<Event> events;
};

}  // namespace eng
