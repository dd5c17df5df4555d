/*
 * Records a run by standing between the game and its outside services, and plays it back by
 * standing in for them. While recording, wrappers pass calls on to the real services and hold the
 * asynchronous answers until BeforeTick, which writes each one and hands it over at that same
 * point. While playing, scripted services keep the game's callbacks until the matching event comes
 * up in a frame. Values the game reads in the middle of a tick travel apart from the frames, in
 * one queue in reading order. In both halves the services must be replaced before the game uses
 * them, BeforeTick comes right before each engine tick, and Finish comes after the last one.
 */
#include "platform/core/ReplaySession.h"

#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/api/BackButton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

namespace eng {

// ---------------------------------------------------------------------------------- recording

struct ReplayRecorder::Held {
    // Pairs what goes into the file with the call that passes the answer to the game, so that the
    // two happen together.
    struct Answer {
        ReplayEvent event;
        std::function<void()> deliver;
    };
    std::mutex mutex;
    std::vector<Answer> answers;    // arrived from workers, not handed over yet
    std::vector<ReplayEvent> read;  // answers the game read at once, in order (main thread)

    // May run on a worker thread, so it only stores the answer under the lock. Neither the file
    // nor the game is touched from here.
    void Arrived(ReplayEvent event, std::function<void()> deliver) {
        std::lock_guard<std::mutex> lock(mutex);
        answers.push_back({std::move(event), std::move(deliver)});
    }
    // Swaps the whole list out and releases the lock before the caller runs a callback. A callback
    // that causes another answer can therefore call Arrived without a deadlock, and that answer
    // waits for the next frame.
    std::vector<Answer> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(answers, {});
    }
};

namespace {

using Held = ReplayRecorder::Held;

// Forwards to the real settings and notes what comes back. A fetch's answer is held for
// BeforeTick, while a value or a refusal reaches the game at once and is noted in `read`.
class RecordingRemoteConfig : public IRemoteConfig {
public:
    RecordingRemoteConfig(std::shared_ptr<IRemoteConfig> innerIn, std::shared_ptr<Held> heldIn)
        : inner(std::move(innerIn)), held(std::move(heldIn)) {}

    RemoteConfigSettings GetConfigSettings() const override { return inner->GetConfigSettings(); }
    void SetConfigSettings(const RemoteConfigSettings& s) override { inner->SetConfigSettings(s); }
    void Fetch(uint64_t cacheExpirationSeconds,
               std::function<void(RemoteFetchStatus, std::string)> onDone) override {
        try {
            inner->Fetch(cacheExpirationSeconds,
                         [held = held, onDone = std::move(onDone)](RemoteFetchStatus status,
                                                                   std::string message) {
                             // The status goes into the file as its number, and the player casts
                             // it back. The closure keeps its own copies of status and message
                             // because it runs after this callback has returned.
                             held->Arrived(replay::RemoteFetch{static_cast<int>(status), message},
                                           [onDone, status, message] {
                                               if (onDone) onDone(status, message);
                                           });
                         });
        } catch (const std::exception& e) {
            // Noted and then thrown on, so the game sees the same failure as without the recorder.
            // The player finds this entry at the head of its queue and throws with the same text.
            held->read.push_back(replay::FetchRefused{e.what()});
            throw;
        }
    }
    // Passed through without a record. In a replay the answer is worked out from whether the
    // latest fetch succeeded.
    void Activate(std::function<void(bool)> onDone) override { inner->Activate(std::move(onDone)); }
    bool GetBool(const std::string& key) const override {
        const bool value = inner->GetBool(key);
        // Stored as 0 or 1, so both getters share one kind of event. The list sits behind a
        // pointer, which is why a const method can add to it.
        held->read.push_back(replay::RemoteValue{key, value ? 1 : 0});
        return value;
    }
    int64_t GetInt64(const std::string& key) const override {
        const int64_t value = inner->GetInt64(key);
        held->read.push_back(replay::RemoteValue{key, value});
        return value;
    }

private:
    std::shared_ptr<IRemoteConfig> inner;
    std::shared_ptr<Held> held;
};

// Reads the real probe once a frame, so the game sees one answer per frame and the file holds
// every change.
class SampledReachability : public INetworkReachability {
public:
    bool IsReachable() const override { return reachable; }
    bool reachable = false;
};

// The readiness check is the one call here that brings something back to the game, so it is the
// one that is recorded. The others only send data out and are forwarded.
class RecordingAnalytics : public IAppAnalytics {
public:
    RecordingAnalytics(std::shared_ptr<IAppAnalytics> innerIn, std::shared_ptr<Held> heldIn)
        : inner(std::move(innerIn)), held(std::move(heldIn)) {}
    void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onDone) override {
        inner->CheckAndFixDependencies(
            [held = held, onDone = std::move(onDone)](AnalyticsDependencyStatus status) {
                // Both closures hold the shared state and not the recorder, so an answer that
                // comes after the recorder is gone still has somewhere to go.
                held->Arrived(replay::Dependency{status.available, status.name}, [onDone, status] {
                    if (onDone) onDone(status);
                });
            });
    }
    void SetLogLevel(AnalyticsLogLevel level) override { inner->SetLogLevel(level); }
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override {
        inner->LogEvent(name, parameters);
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        inner->SetUserProperty(name, value);
    }
    void SetUploadAllowed(bool allowed) override { inner->SetUploadAllowed(allowed); }

private:
    std::shared_ptr<IAppAnalytics> inner;
    std::shared_ptr<Held> held;
};

// Receives real HTTP answers and holds each one until BeforeTick has written it.
class RecordingHttpGate : public HttpAnswerGate {
public:
    explicit RecordingHttpGate(std::shared_ptr<Held> heldIn) : held(std::move(heldIn)) {}
    bool Scripted() const override { return false; }
    // Nothing to keep here, because in a recording the callback comes along with the answer in
    // Arrived.
    void Expect(int64_t, std::function<void(const HttpResponse&)>) override {}
    void Arrived(int64_t number, HttpResponse response,
                 std::function<void(const HttpResponse&)> onAnswer) override {
        // Copies the body and the error before the response is moved into the closure below. Built
        // after that move, the event could record them as empty.
        replay::Http event{number, response.transportOk, response.status, response.body,
                           response.error};
        held->Arrived(std::move(event),
                      [onAnswer = std::move(onAnswer), response = std::move(response)] {
                          // Through the queue, as an answer from a worker comes: it runs inside the
                          // tick.
                          MainThreadQueue::Post([onAnswer, response] {
                              if (onAnswer) onAnswer(response);
                          });
                      });
    }

private:
    std::shared_ptr<Held> held;
};

}  // namespace

ReplayRecorder::ReplayRecorder(Engine& engineRef)
    : engine(engineRef), held(std::make_shared<Held>()) {}

// A recording left open still gets its end line, without which the reader would refuse it as cut
// off. A destructor has no way to report a failed write, so the reason is dropped.
ReplayRecorder::~ReplayRecorder() {
    if (!finished && out.is_open()) {
        std::string ignored;
        Finish(ignored);
    }
}

// Replaces a file that is already there. It must succeed before the first BeforeTick, which writes
// to the same stream.
bool ReplayRecorder::Open(const std::string& file, const ReplayHeader& header, std::string& error) {
    path = file;
    // Binary mode keeps each line break a single byte. The reader splits at '\n' alone, so a
    // carriage return added by the platform would end up in the last word of a line.
    out.open(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the replay file " + file;
        return false;
    }
    out << ReplayHeaderLines(header);
    // The header already holds this size, so BeforeTick writes a size event only once the screen
    // differs from it.
    lastScreen = header.screen;
    if (!out) {
        error = "cannot write the replay file " + file;
        return false;
    }
    return true;
}

// Swaps the registered services for recording ones. It must run once, before the game takes its
// own pointers: a pointer taken earlier would bypass the recording, and a second call would wrap
// the wrappers and note each value twice. Settings or analytics that are not registered stay that
// way.
std::shared_ptr<INetworkReachability> ReplayRecorder::WrapServices() {
    ServiceRegistry& services = engine.Services();
    if (auto config = services.GetShared<IRemoteConfig>())
        services.Set<IRemoteConfig>(std::make_shared<RecordingRemoteConfig>(config, held));
    if (auto analytics = services.GetShared<IAppAnalytics>())
        services.Set<IAppAnalytics>(std::make_shared<RecordingAnalytics>(analytics, held));
    AsyncHttp::Of(engine).SetGate(std::make_shared<RecordingHttpGate>(held));
    auto live = services.GetShared<INetworkReachability>();
    auto sampled = std::make_shared<SampledReachability>();
    sampled->reachable = live && live->IsReachable();
    // The starting value is written even when it is false, so the first frame of the file states
    // it outright.
    pending.push_back(replay::Reachable{sampled->reachable});
    // The probe itself stays reachable to the sampler only.
    samples = [live, sampled, this] {
        const bool now = live && live->IsReachable();
        if (now != sampled->reachable) {
            sampled->reachable = now;
            pending.push_back(replay::Reachable{now});
        }
    };
    services.Set<INetworkReachability>(sampled);
    return sampled;
}

// Keeps an event for the next BeforeTick, which writes the noted events in the order they came in.
void ReplayRecorder::Note(const ReplayEvent& event) {
    pending.push_back(event);
}

// Writes everything the coming tick will be fed, then the tick line. The player delivers in file
// order, so the order of these blocks is part of the recording. It must run before the engine's
// tick, while the queued input is still there to be looked at.
void ReplayRecorder::BeforeTick(float delta) {
    if (finished) return;
    // What the game read at once during the last tick comes first: it was read before anything
    // of this frame happened.
    for (ReplayEvent& e : std::exchange(held->read, {})) out << ReplayEventLine(e);
    if (samples) samples();
    const ScreenState& screen = engine.GetScreen();
    const replay::Screen now{screen.width, screen.height, screen.dpi};
    // Turning a 540 by 960 screen at 160 dpi on its side writes "size 960 540 160" once, and the
    // next frame compares equal again.
    if (!(now == lastScreen)) {
        pending.push_back(now);
        lastScreen = now;
    }
    for (const ReplayEvent& e : pending) out << ReplayEventLine(e);
    // Emptied before the answers are handed over, so an event noted by one of their callbacks
    // waits for the next frame and is not wiped here.
    pending.clear();
    for (Held::Answer& answer : held->Take()) {
        out << ReplayEventLine(answer.event);
        // Handed over right after its line is written, on the thread that calls BeforeTick. The
        // player calls the game back at the same point before the tick.
        if (answer.deliver) answer.deliver();
    }
    // The queues are only looked at, so the engine still finds the input in the tick that follows.
    const Input& input = engine.GetInput();
    for (const PointerEvent& e : input.QueuedEvents()) out << ReplayEventLine(replay::Pointer{e});
    for (KeyCode k : input.QueuedKeys()) out << ReplayEventLine(replay::Key{k});
    // A frame without wheel movement gets no scroll line.
    if (input.QueuedScroll() != 0) out << ReplayEventLine(replay::Scroll{input.QueuedScroll()});
    out << ReplayTickLine(delta);
    // Counts the tick lines written. Finish puts this number on the end line, where the reader
    // compares it with its own count.
    ++frames;
}

// A second call returns true and writes nothing. What the game read in the last tick and events
// noted since then go after that tick's line, where the reader takes them as trailing.
bool ReplayRecorder::Finish(std::string& error) {
    if (finished) return true;
    finished = true;
    for (ReplayEvent& e : std::exchange(held->read, {})) out << ReplayEventLine(e);
    for (const ReplayEvent& e : pending) out << ReplayEventLine(e);
    pending.clear();
    // Answers still held never reached the game; the replay does not give them either.
    out << ReplayEndLine(frames);
    // Pushes buffered text out so that a full disk shows in the stream's state before it is
    // tested. That state stays set once a write has failed, so a failure in an earlier frame is
    // reported here too.
    out.flush();
    const bool ok = static_cast<bool>(out);
    out.close();
    if (!ok) error = "the replay file " + path + " was not written whole";
    return ok;
}

// ---------------------------------------------------------------------------------- playing

struct ReplayPlayer::Script {
    // Empty as long as the replay follows the recording, and otherwise the first mismatch found.
    std::string divergence;
    // Answers the game reads at once, in the order it read them in the recording.
    std::deque<ReplayEvent> reads;
    // Callbacks of fetches still waiting for an answer. A recorded fetch answer carries no number,
    // so answers are matched to fetches first in, first out; the analytics checks below work the
    // same way.
    std::deque<std::function<void(RemoteFetchStatus, std::string)>> fetches;
    std::deque<std::function<void(AnalyticsDependencyStatus)>> checks;
    // Keyed by request number, because HTTP answers can come back in another order than the
    // requests went out.
    std::map<int64_t, std::function<void(const HttpResponse&)>> requests;
    bool fetchedOk = false;

    // Keeps and logs only the first mismatch, since later ones tend to follow from it. Playing
    // goes on regardless, and the caller learns of it through Divergence.
    void Diverged(const std::string& what) {
        if (!divergence.empty()) return;
        divergence = what;
        Log::Error("Replay: " + what);
    }
    // Looks at the head of the queue without removing it. The pointer leads into that entry, so a
    // caller must copy what it needs before popping. When the queue is empty or the head is of
    // another kind, it notes the mismatch and gives null.
    template <class T>
    const T* NextRead(const std::string& what) {
        if (reads.empty()) {
            Diverged("the game read " + what + " more often than recorded");
            return nullptr;
        }
        if (!std::holds_alternative<T>(reads.front())) {
            Diverged("the game read " + what + " where the recording read another answer");
            return nullptr;
        }
        return &std::get<T>(reads.front());
    }
};

namespace {

using Script = ReplayPlayer::Script;

// Answers from the recording alone and holds no real settings. Values and refusals come straight
// from the queue, and fetch callbacks wait for Deliver.
class ScriptedRemoteConfig : public IRemoteConfig {
public:
    explicit ScriptedRemoteConfig(std::shared_ptr<Script> s) : state(std::move(s)) {}
    RemoteConfigSettings GetConfigSettings() const override { return settings; }
    void SetConfigSettings(const RemoteConfigSettings& s) override { settings = s; }
    void Fetch(uint64_t, std::function<void(RemoteFetchStatus, std::string)> onDone) override {
        // Refusals and values share one queue in reading order, so a refusal at its head means
        // that the recorded game had its fetch refused at this point.
        if (!state->reads.empty() &&
            std::holds_alternative<replay::FetchRefused>(state->reads.front())) {
            // Copied out before the entry is popped, as the text lives inside it.
            const std::string why = std::get<replay::FetchRefused>(state->reads.front()).message;
            state->reads.pop_front();
            throw std::runtime_error(why);
        }
        state->fetches.push_back(std::move(onDone));
    }
    // The recorded run's activation is not kept: the values read after it are.
    void Activate(std::function<void(bool)> onDone) override {
        if (onDone) onDone(state->fetchedOk);
    }
    bool GetBool(const std::string& key) const override { return Read(key) != 0; }
    int64_t GetInt64(const std::string& key) const override { return Read(key); }

private:
    // A mismatch gives 0 and leaves the entry in place. If the recording holds "rv speed 5" and
    // the game asks for "size", it gets 0, and the 5 is still there for a later read of "speed".
    int64_t Read(const std::string& key) const {
        const auto* v = state->NextRead<replay::RemoteValue>("the remote setting " + key);
        if (v == nullptr) return 0;
        if (v->key != key) {
            state->Diverged("the game read the remote setting " + key +
                            " where the recording read " + v->key);
            return 0;
        }
        // Copied first, because popping destroys the entry that `v` points to.
        const int64_t value = v->value;
        state->reads.pop_front();
        return value;
    }

    std::shared_ptr<Script> state;
    RemoteConfigSettings settings;
};

class ScriptedReachability : public INetworkReachability {
public:
    bool IsReachable() const override { return reachable; }
    // Changed only by Deliver. The recorder opens with a reachability event, so the recorded
    // starting value replaces this one before the first tick.
    bool reachable = false;
};

// Keeps the readiness check away from the real analytics and answers it from the script.
// Everything the game sends out still goes to `inner`, which may be null, and is then dropped.
class ScriptedAnalytics : public IAppAnalytics {
public:
    ScriptedAnalytics(std::shared_ptr<IAppAnalytics> innerIn, std::shared_ptr<Script> s)
        : inner(std::move(innerIn)), state(std::move(s)) {}
    void CheckAndFixDependencies(std::function<void(AnalyticsDependencyStatus)> onDone) override {
        state->checks.push_back(std::move(onDone));
    }
    void SetLogLevel(AnalyticsLogLevel level) override {
        if (inner) inner->SetLogLevel(level);
    }
    void LogEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override {
        if (inner) inner->LogEvent(name, parameters);
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        if (inner) inner->SetUserProperty(name, value);
    }
    void SetUploadAllowed(bool allowed) override {
        if (inner) inner->SetUploadAllowed(allowed);
    }

private:
    std::shared_ptr<IAppAnalytics> inner;
    std::shared_ptr<Script> state;
};

class ScriptedHttpGate : public HttpAnswerGate {
public:
    explicit ScriptedHttpGate(std::shared_ptr<Script> s) : state(std::move(s)) {}
    bool Scripted() const override { return true; }
    // Keeps the callback until Deliver meets the recorded answer with the same number. This works
    // as long as the replayed game numbers its requests as the recorded one did.
    void Expect(int64_t number, std::function<void(const HttpResponse&)> onAnswer) override {
        state->requests[number] = std::move(onAnswer);
    }
    // Left empty because answers come from the script, through Deliver.
    void Arrived(int64_t, HttpResponse, std::function<void(const HttpResponse&)>) override {}

private:
    std::shared_ptr<Script> state;
};

// The two kinds that reach the game as a return value or an exception, and not as something
// delivered before a tick.
bool IsRead(const ReplayEvent& e) {
    return std::holds_alternative<replay::RemoteValue>(e) ||
           std::holds_alternative<replay::FetchRefused>(e);
}

}  // namespace

ReplayPlayer::ReplayPlayer(Engine& engineRef, ReplayScript scriptIn)
    : engine(engineRef), script(std::move(scriptIn)), state(std::make_shared<Script>()) {
    // The answers read at once leave the frames: the game asks for them in the middle of a tick,
    // before the player reaches the frame the recorder wrote them into.
    auto split = [&](std::vector<ReplayEvent>& events) {
        // Both parts keep their order. A frame with "rv speed 5" and "p d 10 20 0" keeps the
        // pointer event, and the setting goes to the end of `reads`.
        std::vector<ReplayEvent> kept;
        for (ReplayEvent& e : events) {
            if (IsRead(e))
                state->reads.push_back(std::move(e));
            else
                kept.push_back(std::move(e));
        }
        events = std::move(kept);
    };
    for (ReplayFrame& frame : script.frames) split(frame.events);
    // Trailing comes last because it holds what was read during the final tick, so the queue runs
    // in the order of the whole recording.
    split(script.trailing);
}

ReplayPlayer::~ReplayPlayer() = default;

// Puts the recorded starting screen in place and registers the scripted services. It must run
// before the game asks for any of them. The analytics passed in only receives what the game sends
// out, and may be null.
std::shared_ptr<INetworkReachability> ReplayPlayer::InstallServices(
    std::shared_ptr<IAppAnalytics> analytics) {
    ScreenState& screen = engine.GetScreen();
    screen.width = script.header.screen.width;
    screen.height = script.header.screen.height;
    screen.dpi = script.header.screen.dpi;
    ServiceRegistry& services = engine.Services();
    services.Set<IRemoteConfig>(std::make_shared<ScriptedRemoteConfig>(state));
    services.Set<IAppAnalytics>(std::make_shared<ScriptedAnalytics>(std::move(analytics), state));
    AsyncHttp::Of(engine).SetGate(std::make_shared<ScriptedHttpGate>(state));
    auto reach = std::make_shared<ScriptedReachability>();
    services.Set<INetworkReachability>(reach);
    // Deliver has to lock this before use, so the player does not keep the service alive. It lives
    // as long as the registry or the caller holds it.
    reachability = reach;
    return reach;
}

const std::string& ReplayPlayer::Divergence() const {
    return state->divergence;
}

// Applies one event through the same kind of entry point that live input uses. An event that finds
// no taker or no waiting callback is noted as a divergence, and the replay goes on.
void ReplayPlayer::Deliver(const ReplayEvent& event) {
    Input& input = engine.GetInput();
    std::visit(
        [&](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, replay::Pointer>) {
                input.Queue(e.event);
            } else if constexpr (std::is_same_v<T, replay::Key>) {
                input.QueueKey(e.key);
            } else if constexpr (std::is_same_v<T, replay::Scroll>) {
                input.QueueScroll(e.notches);
            } else if constexpr (std::is_same_v<T, replay::Focus>) {
                engine.SendApplicationFocus(e.focused);
            } else if constexpr (std::is_same_v<T, replay::Pause>) {
                engine.SendApplicationPause(e.paused);
            } else if constexpr (std::is_same_v<T, replay::Back>) {
                if (const BackButton* back = engine.Services().Get<BackButton>())
                    back->Press();
                else
                    state->Diverged("a back press was recorded, and nothing here takes it");
            } else if constexpr (std::is_same_v<T, replay::Text>) {
                if (onText)
                    onText(e.text);
                else
                    state->Diverged("typed text was recorded, and nothing here takes it");
            } else if constexpr (std::is_same_v<T, replay::UiKey>) {
                if (onUiKey)
                    onUiKey(e.key);
                else
                    state->Diverged("an editing key was recorded, and nothing here takes it");
            } else if constexpr (std::is_same_v<T, replay::Screen>) {
                ScreenState& screen = engine.GetScreen();
                screen.width = e.width;
                screen.height = e.height;
                screen.dpi = e.dpi;
            } else if constexpr (std::is_same_v<T, replay::Reachable>) {
                if (auto reach = reachability.lock())
                    static_cast<ScriptedReachability&>(*reach).reachable = e.reachable;
            } else if constexpr (std::is_same_v<T, replay::AdAction>) {
                if (onAdAction)
                    onAdAction(e.action);
                else
                    state->Diverged(
                        "an advert's viewer was recorded, and nothing here shows adverts");
            } else if constexpr (std::is_same_v<T, replay::RemoteFetch>) {
                if (state->fetches.empty()) {
                    state->Diverged("the remote settings answered a fetch the game did not make");
                    return;
                }
                // Moved out and popped before it is called, because the callback may start another
                // fetch and so add to the same queue.
                auto onDone = std::move(state->fetches.front());
                state->fetches.pop_front();
                const auto status = static_cast<RemoteFetchStatus>(e.status);
                // Set before the callback runs, since a game may call Activate from inside it and
                // would otherwise get the result of the fetch before.
                state->fetchedOk = status == RemoteFetchStatus::Success;
                if (onDone) onDone(status, e.message);
            } else if constexpr (std::is_same_v<T, replay::Dependency>) {
                if (state->checks.empty()) {
                    state->Diverged("analytics answered a check the game did not make");
                    return;
                }
                auto onDone = std::move(state->checks.front());
                state->checks.pop_front();
                if (onDone) onDone(AnalyticsDependencyStatus{e.available, e.name});
            } else if constexpr (std::is_same_v<T, replay::Http>) {
                auto it = state->requests.find(e.request);
                if (it == state->requests.end()) {
                    state->Diverged("an HTTP answer to request " + std::to_string(e.request) +
                                    ", which the game did not make");
                    return;
                }
                HttpResponse response;
                response.transportOk = e.transportOk;
                response.status = e.status;
                response.body = e.body;
                response.error = e.error;
                // Posted and not called directly, as the recorder does, so the game handles the
                // answer inside the tick in both runs.
                MainThreadQueue::Post([onAnswer = std::move(it->second), response] {
                    if (onAnswer) onAnswer(response);
                });
                // A request is answered once: a second recorded answer with the same number finds
                // nothing here and counts as a divergence.
                state->requests.erase(it);
            } else {
                // Read answers were taken out of the frames when the script was loaded.
                static_assert(std::is_same_v<T, replay::RemoteValue> ||
                              std::is_same_v<T, replay::FetchRefused>);
            }
        },
        event);
}

// Delivers the next frame's events and returns the recorded delta, which the caller must give to
// the tick for the run to match. Once the frames are used up it returns 0 and delivers nothing.
float ReplayPlayer::BeforeTick() {
    if (Done()) return 0.0f;
    const ReplayFrame& frame = script.frames[next++];
    for (const ReplayEvent& e : frame.events) Deliver(e);
    return frame.delta;
}

// Call it after the last tick, because values that tick has yet to read would count as missing.
// With 12 values recorded and 10 read, it reports 2 fewer, unless an earlier mismatch is already
// kept.
void ReplayPlayer::Finish() {
    for (const ReplayEvent& e : script.trailing) Deliver(e);
    // Emptied so that a second call does not deliver these events again.
    script.trailing.clear();
    if (!state->reads.empty())
        state->Diverged("the game read " + std::to_string(state->reads.size()) +
                        " answers fewer than recorded");
}

}  // namespace eng
