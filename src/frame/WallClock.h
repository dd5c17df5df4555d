#pragma once

#include <cstdint>

// The device's local wall-clock time. Register another implementation in the engine's services
// (`engine.Services().Set<IWallClock>(...)`) to set the time in tests.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    // Local date and time as seconds since 1970-01-01 00:00:00, that date taken in local time
    // too: UTC seconds plus the zone offset in force now.
    virtual double LocalSecondsSinceEpoch() const = 0;
};

class SystemWallClock : public IWallClock {
public:
    double LocalSecondsSinceEpoch() const override;
};

// A clock that reads what it was set to.
class ManualWallClock : public IWallClock {
public:
    explicit ManualWallClock(double localSeconds = 0.0) : seconds(localSeconds) {}
    double LocalSecondsSinceEpoch() const override { return seconds; }
    void Set(double localSeconds) { seconds = localSeconds; }
    // Local date and time given as calendar fields (month 1-12).
    void SetLocal(int year, int month, int day, int hour, int minute, int second);

private:
    double seconds;
};

// A clock that reads `start` when the engine starts and goes on with the engine's real time, so
// that a recorded run and its replay read the same date and time on the same frame.
class EngineWallClock : public IWallClock {
public:
    explicit EngineWallClock(double startLocalSeconds) : start(startLocalSeconds) {}
    double LocalSecondsSinceEpoch() const override;

private:
    double start;
};

// Seconds from 1970-01-01 00:00:00 to the given calendar date-time, no zone involved.
int64_t CivilToEpochSeconds(int year, int month, int day, int hour, int minute, int second);
