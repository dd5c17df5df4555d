/*
 * The first test records a short engine session to a file, plays it back in a fresh engine and
 * expects the same journal, a list of strings holding what the game saw in order. The second
 * alters the loaded script before playback and expects a set message about the first mismatch.
 * Both build on Record and Replay, which set up an engine, add a Watcher and tick until the run is
 * over. In each of these the services have to be in place before the Watcher is added, and the
 * recorder or player has its turn before every tick.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "platform/api/BackButton.h"
#include "platform/core/AsyncHttp.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/ReplaySession.h"

namespace eng {
namespace {

// Outside services that answer on worker threads after a real wait, so the frame an answer
// reaches the game on depends on the machine: only the recording makes it repeatable.
class SlowRemoteConfig : public IRemoteConfig {
public:
    // Destroying a std::thread that is still joinable ends the process, so the workers are joined
    // here. It also keeps a callback from outliving this object.
    ~SlowRemoteConfig() override {
        for (auto& t : threads) t.join();
    }
    RemoteConfigSettings GetConfigSettings() const override { return {}; }
    void SetConfigSettings(const RemoteConfigSettings&) override {}
    // Returns at once; onDone runs later on the worker thread, so callers must get back to the
    // main thread themselves.
    void Fetch(uint64_t, std::function<void(RemoteFetchStatus, std::string)> onDone) override {
        threads.emplace_back([onDone] {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            onDone(RemoteFetchStatus::Failure, "server said no");
        });
    }
    void Activate(std::function<void(bool)>) override {}
    bool GetBool(const std::string& key) const override { return key.size() % 2 == 1; }
    int64_t GetInt64(const std::string& key) const override {
        // The counter makes each read differ: "gap" has 3 letters, so its first read gives 3000
        // and the next 3001. Playback has to give back the recorded values in order to match.
        return static_cast<int64_t>(key.size()) * 1000 + reads++;
    }
    // Mutable because the const getter counts with it. It is a plain int, so reads belong on one
    // thread; the Watcher makes them from a main thread task.
    mutable int reads = 0;
    std::vector<std::thread> threads;
};

class SlowHttp : public IHttpClient {
public:
    // Blocks its caller for the whole wait. The body repeats the URL so that the two answers can
    // be told apart in the journal.
    HttpResponse Send(const HttpRequest& request) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        HttpResponse r;
        r.transportOk = true;
        r.status = 200;
        r.body = "answer to " + request.url;
        return r;
    }
};

class FlippingReachability : public INetworkReachability {
public:
    bool IsReachable() const override { return online.load(); }
    // Starts offline so that the switch during the recording shows up as a change.
    std::atomic<bool> online{false};
};

// Stands in for the game: writes down everything it sees, frame by frame.
class Watcher : public Component {
public:
    // The journal is borrowed and must outlive the component.
    explicit Watcher(std::vector<std::string>* journalIn) : journal(journalIn) {}
    void Start() override {
        Engine& e = Engine::Current();
        e.Services().Get<IRemoteConfig>()->Fetch(
            0, [this, ref = Ref<Watcher>(this)](RemoteFetchStatus status, std::string why) {
                // The fetch callback may be on a worker thread, so it only passes the answer on.
                // The reference is resolved inside the posted task, and nothing is noted if it
                // yields null.
                MainThreadQueue::Post([ref, status, why] {
                    if (Watcher* w = ref.Get()) {
                        w->Note("fetch " + std::to_string(static_cast<int>(status)) + " " + why);
                        const IRemoteConfig& c = *Engine::Current().Services().Get<IRemoteConfig>();
                        // One at a time: the order of the reads is part of what is checked.
                        const int64_t first = c.GetInt64("gap");
                        const bool odd = c.GetBool("odd");
                        const int64_t second = c.GetInt64("gap");
                        w->Note("values " + std::to_string(first) + " " + std::to_string(odd) +
                                " " + std::to_string(second));
                    }
                });
            });
        for (const char* url : {"https://one.example/", "https://two.example/"}) {
            HttpRequest request;
            request.url = url;
            AsyncHttp::Of(e).Send(e.Services().GetShared<IHttpClient>(), request,
                                  [ref = Ref<Watcher>(this)](const HttpResponse& r) {
                                      if (Watcher* w = ref.Get()) w->Note("http " + r.body);
                                  });
        }
    }
    void Update() override {
        Engine& e = Engine::Current();
        const Input& input = e.GetInput();
        // std::to_string prints six decimals, so smaller differences in a float do not show in the
        // journal.
        std::string line = "dt " + std::to_string(e.GetTime().deltaTime);
        for (const PointerEvent& p : input.FrameEvents())
            line += " p" + std::to_string(static_cast<int>(p.type)) + "@" +
                    std::to_string(p.position.x) + "," + std::to_string(p.position.y);
        if (input.GetKeyDown(KeyCode::Escape)) line += " escape";
        if (input.ScrollDelta() != 0) line += " scroll " + std::to_string(input.ScrollDelta());
        line += e.Services().Get<INetworkReachability>()->IsReachable() ? " online" : " offline";
        line += " screen " + std::to_string(e.GetScreen().width);
        Note(line);
    }
    void OnApplicationFocus(bool focused) override { Note(focused ? "focus" : "blur"); }
    void Note(const std::string& what) {
        // The frame number in front makes the comparison cover when something was seen as well as
        // what.
        journal->push_back(std::to_string(Engine::Current().GetTime().frameCount) + ": " + what);
    }

private:
    std::vector<std::string>* journal;
};

// Call this after the services are set: Start and Update use them without checking for null.
void AddWatcher(Engine& engine, std::vector<std::string>& journal) {
    engine.CreateGameObject("watcher")->AddComponent<Watcher>(&journal);
}

std::string TempFile(const char* name) {
    // The process id keeps test runs side by side from sharing a file, and the name keeps the
    // tests of one process apart.
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + "-" + std::to_string(::getpid()) + ".replay"))
        .string();
}

// Records 40 frames of varied real frame times with input of every kind, the answers arriving
// whenever the workers are done; returns what the watcher saw.
std::vector<std::string> Record(const std::string& file) {
    // Declared before the engine so that it is destroyed after it: the watcher and the back button
    // callback both point to it.
    std::vector<std::string> journal;
    Engine engine;
    auto remote = std::make_shared<SlowRemoteConfig>();
    auto reach = std::make_shared<FlippingReachability>();
    engine.Services().Set<IRemoteConfig>(remote);
    engine.Services().Set<IHttpClient>(std::make_shared<SlowHttp>());
    engine.Services().Set<INetworkReachability>(reach);
    auto back = std::make_shared<BackButton>();
    back->onPressed = [&journal] { journal.push_back("back"); };
    engine.Services().Set<BackButton>(back);
    ReplayRecorder recorder(engine);
    std::string error;
    ReplayHeader header;
    header.screen = {540, 960, 160.0f};
    EXPECT_TRUE(recorder.Open(file, header, error)) << error;
    // Comes after the real services are set and before the watcher exists, so that what the
    // watcher asks for goes through the recorder.
    recorder.WrapServices();
    AddWatcher(engine, journal);
    for (int frame = 0; frame < 40; ++frame) {
        Input& input = engine.GetInput();
        if (frame == 3) input.Queue({PointerEvent::Type::Down, {100.25f, 200.5f}, 0});
        // Five moves, from x 129.2 in frame 4 to 158.4 in frame 8, lead up to the release at
        // 165.7.
        if (frame >= 4 && frame < 9)
            input.Queue({PointerEvent::Type::Move, {100.0f + frame * 7.3f, 200.0f}, 0});
        if (frame == 9) input.Queue({PointerEvent::Type::Up, {165.7f, 201.0f}, 0});
        if (frame == 12) {
            input.QueueKey(KeyCode::Escape);
            // Back and focus act on the game directly instead of through the input queue, so the
            // recorder is told of each just before it happens.
            recorder.Note(replay::Back{});
            back->Press();
        }
        if (frame == 14) input.QueueScroll(-1.5f);
        if (frame == 16) {
            recorder.Note(replay::Focus{false});
            engine.SendApplicationFocus(false);
        }
        if (frame == 17) engine.GetScreen().width = 720;
        if (frame == 20) reach->online = true;
        // The sleeps add up to at least 79 ms over 40 frames, which leaves room for the 10 and 15
        // ms answers to arrive during the run. The delta below is computed, not measured: 1/50 s
        // falling to 1/89 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + frame % 3));
        const float delta = 1.0f / (50 + frame);
        recorder.BeforeTick(delta);
        engine.Tick(delta);
    }
    EXPECT_TRUE(recorder.Finish(error)) << error;
    return journal;
}

std::vector<std::string> Replay(const ReplayScript& script, std::string& divergence) {
    std::vector<std::string> journal;
    Engine engine;
    auto back = std::make_shared<BackButton>();
    back->onPressed = [&journal] { journal.push_back("back"); };
    engine.Services().Set<BackButton>(back);
    ReplayPlayer player(engine, script);
    // No remote config, HTTP client or reachability is set by hand here; the answers have to come
    // from the script.
    player.InstallServices(nullptr);
    AddWatcher(engine, journal);
    while (!player.Done()) engine.Tick(player.BeforeTick());
    player.Finish();
    divergence = player.Divergence();
    return journal;
}

TEST(Replay, ARecordedRunIsSeenTheSameWayWhenPlayedBack) {
    const std::string file = TempFile("session");
    const std::vector<std::string> recorded = Record(file);
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(ReadReplayFile(file, script, error)) << error;
    std::filesystem::remove(file);

    // The recording got every kind of answer, on frames no one chose.
    const auto saw = [&](const std::string& what) {
        for (const std::string& line : recorded)
            if (line.find(what) != std::string::npos) return true;
        return false;
    };
    // Without these checks, a recording that missed the answers could still match its playback and
    // prove little.
    ASSERT_TRUE(saw("fetch 1 server said no")) << ::testing::PrintToString(recorded);
    ASSERT_TRUE(saw("values 3000 1 3001"));
    ASSERT_TRUE(saw("http answer to https://one.example/"));
    ASSERT_TRUE(saw("http answer to https://two.example/"));
    ASSERT_TRUE(saw("online"));
    ASSERT_TRUE(saw("blur"));

    std::string divergence;
    const std::vector<std::string> replayed = Replay(script, divergence);
    EXPECT_EQ(divergence, "");
    EXPECT_EQ(replayed, recorded);
}

TEST(Replay, WhatGoesOtherwiseThanRecordedIsReported) {
    const std::string file = TempFile("diverge");
    Record(file);
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(ReadReplayFile(file, script, error)) << error;
    std::filesystem::remove(file);

    struct Case {
        const char* what;
        std::function<void(ReplayScript&)> change;
        const char* divergence;
    };
    // Calls fn on the events in frame order. When fn returns true that event is erased and the
    // walk stops, as the erase invalidates the iterator; when it returns false the walk goes on,
    // so fn can edit events in place.
    const auto eachEvent = [](ReplayScript& s, const std::function<bool(ReplayEvent&)>& fn) {
        for (ReplayFrame& f : s.frames)
            for (auto it = f.events.begin(); it != f.events.end(); ++it)
                if (fn(*it)) {
                    f.events.erase(it);
                    return;
                }
    };
    const std::vector<Case> cases = {
        {"another key read",
         [&](ReplayScript& s) {
             eachEvent(s, [](ReplayEvent& e) {
                 if (auto* v = std::get_if<replay::RemoteValue>(&e)) v->key = "other";
                 return false;
             });
         },
         "the game read the remote setting gap where the recording read other"},
        {"a read left out",
         [&](ReplayScript& s) {
             // Erases just the first recorded read, "gap", so the game's first read meets the
             // recorded "odd" instead.
             eachEvent(
                 s, [](ReplayEvent& e) { return std::holds_alternative<replay::RemoteValue>(e); });
         },
         "the game read the remote setting gap where the recording read odd"},
        {"an answer to a request never made",
         [&](ReplayScript& s) {
             eachEvent(s, [](ReplayEvent& e) {
                 // The watcher sends only two requests, so no request of the game carries the
                 // number 7.
                 if (auto* h = std::get_if<replay::Http>(&e)) h->request = 7;
                 return false;
             });
         },
         "an HTTP answer to request 7, which the game did not make"},
    };
    for (const Case& c : cases) {
        // Each case starts from its own copy, so one change does not leak into the next.
        ReplayScript changed = script;
        c.change(changed);
        std::string divergence;
        Replay(changed, divergence);
        EXPECT_EQ(divergence, c.divergence) << c.what;
    }
}

}  // namespace
}  // namespace eng
