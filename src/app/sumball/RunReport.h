#pragma once

#include <chrono>
#include <memory>

#include "platform/core/Log.h"

namespace eng {
class Engine;
}

// --report: plain lines on standard output for a program watching the game (the end-to-end
// tests of the outside services):
//   event NAME        an analytics event was logged
//   home SECONDS      the home screen opened for the first time, seconds after start
//   remote K=V ...    the remote settings the game holds at that moment
// Every log line still reaches the console as without it.
class RunReport : public eng::LogSink {
public:
    RunReport();
    ~RunReport() override;

    // Call once a frame.
    void AfterFrame(eng::Engine& engine);
    void Write(eng::LogLevel level, std::string_view text) override;

private:
    std::chrono::steady_clock::time_point started;
    eng::ConsoleLogSink console;
    bool homeSeen = false;
};
