#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Warning, Error };

// Where log lines go. The text is written exactly as the caller gives it: no prefix of ours.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Writes debug lines to stdout and warnings / errors to stderr.
class ConsoleLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
};

// Keeps every line, for tests and for the simulator's trace.
class CaptureLogSink : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view text) override;
    std::vector<Line> Lines() const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    int CountLevel(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<Line> lines;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // nullptr restores the console sink. The sink is not owned.
    static void SetSink(LogSink* sink);
    // Extra listener (the simulator's trace); not owned; nullptr removes it.
    static void SetListener(LogSink* listener);
    // Console output of debug lines can be silenced (headless runs print JSON only).
    static void SetConsoleDebugEnabled(bool enabled);
};

// Captures the log for the lifetime of the object, then restores the previous sink.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureLogSink& sink() { return capture; }
    bool Contains(std::string_view text) const { return capture.Contains(text); }
    int Count(std::string_view text) const { return capture.Count(text); }

private:
    CaptureLogSink capture;
    LogSink* previous;
};

}  // namespace eng
