#pragma once
// Recording a run and playing it back (the file is described in ReplayFile.h).
//
// What the game reads that could differ between two runs comes from three places, and each is
// pinned down here or by the app:
//   - input and frame times: the recorder writes, right before each tick, the events that reach
//     the game at once (focus, back, typed text, an advert's viewer) and the input queued for the
//     tick; the player gives them back at the same point;
//   - answers from worker threads (remote settings, analytics readiness, HTTP answers): the
//     recorder holds each one when it arrives and hands it to the game right before the next
//     tick, so the frame it reaches the game on is known and kept; the player hands the kept
//     answer over on that frame, with nothing sent;
//   - answers the game reads at once (remote setting values, reachability): kept in the order
//     they were read, and given back in that order;
//   - the seed, the wall clock at the start, the screen and the starting record are in the
//     header; the app sets them up from it.
// Whatever the player finds going otherwise than recorded (a read of another key, an answer to
// a request the game did not make) is kept as the first divergence, so a replay that went wrong
// says so instead of passing silently.
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/api/IAppAnalytics.h"
#include "platform/api/INetworkReachability.h"
#include "platform/api/IRemoteConfig.h"
#include "platform/core/AsyncHttp.h"
#include "platform/core/ReplayFile.h"

namespace eng {

class Engine;

class ReplayRecorder {
public:
    explicit ReplayRecorder(Engine& engine);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Creates the file and writes the header.
    bool Open(const std::string& path, const ReplayHeader& header, std::string& error);
    // Puts recording layers around the engine's remote settings, reachability and analytics and
    // holds its HTTP answers. Call once the real services are in the engine's registry. Returns
    // the reachability the other services should read from now on (the house adverts).
    std::shared_ptr<INetworkReachability> WrapServices();

    // An event that reached the game at once.
    void Note(const ReplayEvent& event);
    // Right before the engine ticks with `delta`.
    void BeforeTick(float delta);
    // After the last frame: the events since, the end line. False when the file was not written
    // whole.
    bool Finish(std::string& error);
    int64_t Frames() const { return frames; }

    // Held answers, shared with the recording layers (which may outlive this recorder in the
    // registry and are called from worker threads).
    struct Held;

private:
    Engine& engine;
    std::ofstream out;
    std::string path;
    std::shared_ptr<Held> held;
    std::vector<ReplayEvent> pending;
    replay::Screen lastScreen{};
    std::function<void()> samples;  // reads the live reachability once a frame
    int64_t frames = 0;
    bool finished = false;
};

class ReplayPlayer {
public:
    ReplayPlayer(Engine& engine, ReplayScript script);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    const ReplayHeader& Header() const { return script.header; }
    // Sets the screen of the header and puts scripted remote settings, reachability, analytics
    // and HTTP answers in the engine's registry (over any already there). Returns the
    // reachability the other services should read (the house adverts).
    std::shared_ptr<INetworkReachability> InstallServices(std::shared_ptr<IAppAnalytics> analytics);

    // What the engine cannot deliver itself; unset ones count as a divergence when met.
    std::function<void(const std::string&)> onText;
    std::function<void(int)> onUiKey;  // 0 backspace, 1 enter
    std::function<void(const std::string&)> onAdAction;

    bool Done() const { return next >= script.frames.size(); }
    size_t FrameCount() const { return script.frames.size(); }
    size_t FramesPlayed() const { return next; }
    // Gives the game the next frame's events; returns the delta to tick with.
    float BeforeTick();
    // After the last tick: the events that came after it. Then checks that every answer the
    // game read at once was read.
    void Finish();

    // The first thing that went otherwise than recorded; empty while all went as recorded.
    const std::string& Divergence() const;

    struct Script;

private:
    void Deliver(const ReplayEvent& event);

    Engine& engine;
    ReplayScript script;
    size_t next = 0;
    std::shared_ptr<Script> state;
    std::weak_ptr<INetworkReachability> reachability;
};

}  // namespace eng
