/*
 * Routes log lines to their outputs. Debug, Warning and Error all go through Log::Write, which
 * hands the line to one sink, the console unless another is set, and then to the listener if there
 * is one. Both pointers are process-wide atomics, and whoever sets them keeps the object alive
 * while it is in use.
 */
#include "platform/core/Log.h"

#include <atomic>
#include <cstdio>

namespace eng {

namespace {
ConsoleLogSink gConsole;
std::atomic<LogSink*> gSink{nullptr};
std::atomic<LogSink*> gListener{nullptr};
std::atomic<bool> gConsoleDebug{true};
}  // namespace

void ConsoleLogSink::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Debug) {
        // Silences the console alone: a listener or a replacement sink still gets debug lines.
        if (!gConsoleDebug.load()) return;
        // The precision bounds the read, since a string_view need not end in a null.
        std::fprintf(stdout, "%.*s\n", static_cast<int>(text.size()), text.data());
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
}

void CaptureLogSink::Write(LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back({level, std::string(text)});
}

std::vector<CaptureLogSink::Line> CaptureLogSink::Lines() const {
    std::lock_guard<std::mutex> lock(mutex);
    return lines;
}

bool CaptureLogSink::Contains(std::string_view text) const {
    // Takes no lock here: Count locks the mutex, which one thread cannot lock twice.
    return Count(text) > 0;
}

// Matches whole lines: "full" does not count "disk full".
int CaptureLogSink::Count(std::string_view text) const {
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    for (const auto& l : lines)
        if (l.text == text) ++n;
    return n;
}

int CaptureLogSink::CountLevel(LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    for (const auto& l : lines)
        if (l.level == level) ++n;
    return n;
}

void CaptureLogSink::Clear() {
    std::lock_guard<std::mutex> lock(mutex);
    lines.clear();
}

void Log::Debug(std::string_view text) {
    Write(LogLevel::Debug, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    // Loaded once, so the null test and the call use the same pointer.
    LogSink* sink = gSink.load();
    (sink ? sink : &gConsole)->Write(level, text);
    if (LogSink* listener = gListener.load()) listener->Write(level, text);
}

void Log::SetSink(LogSink* sink) {
    gSink.store(sink);
}
void Log::SetListener(LogSink* listener) {
    gListener.store(listener);
}
void Log::SetConsoleDebugEnabled(bool enabled) {
    gConsoleDebug.store(enabled);
}

// Nested captures must end in reverse order, as each restores the sink it found.
ScopedLogCapture::ScopedLogCapture() : previous(gSink.load()) {
    Log::SetSink(&capture);
}
ScopedLogCapture::~ScopedLogCapture() {
    Log::SetSink(previous);
}

}  // namespace eng
