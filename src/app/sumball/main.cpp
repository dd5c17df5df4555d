// The desktop game: a window, the renderer, sound and input around the engine.
//
//   sumball [--data DIR] [--save-dir DIR] [--demo | --busy-demo] [--size WxH] [--where]
//           [--stats] [--render-scale S]
//           [--screenshot FILE [--frames N]] [--play bot|straight] [--tap X,Y@N ...]
//           [--tester] [--map FILE | --preview-map FILE]
//           [--report] [--ad-viewer NAME]
//           [--record FILE [--frames N] | --replay FILE --save-dir DIR]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "AuthorModes.h"
#include "RunReport.h"
#include "ScriptedPlay.h"
#include "app/Usage.h"
#include "game/ReplayStart.h"
#include "platform/api/BackButton.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFilePreferenceStore.h"
#include "platform/core/JsonSafety.h"
#include "platform/core/Log.h"
#include "platform/core/ReplaySession.h"
#include "platform/desktop/AdOverlay.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/DesktopNetworkReachability.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/DesktopSystem.h"
#include "platform/desktop/HouseAdMediation.h"
#include "platform/desktop/HouseAppOpenAdService.h"
#include "platform/desktop/RenderDemoScene.h"
#include "platform/desktop/SdlAudio.h"
#ifdef SUMBALL_HAVE_GAME_SCENE
#include "game/GameScene.h"
#endif

namespace fs = std::filesystem;

namespace {

struct Arguments {
    std::string data, saveDir, screenshot;
    int frames = 5;
    int width = 540, height = 960;
    bool demo = false;
    bool busy = false;       // the crowded demo the render benchmark times
    bool where = false;      // only tell where the data and the saves are
    bool tester = false;     // the tester panel, on F1
    std::string map;         // play this map file as the only level, reloaded on every edit
    std::string previewMap;  // ride this map file with the preview ride
    bool report = false;     // plain progress lines on standard output (RunReport.h)
    bool stats = false;      // the renderer's figures in a corner
    float renderScale = 0;   // > 0: the 3D pass always at this share of the window's resolution
    bool framesGiven = false;
    std::string record;    // write what drives the run into this replay file
    std::string replay;    // play this replay file back instead of the window's input
    std::string adViewer;  // who watches the house adverts; empty: the player at the window
};

// A tester's machine says so once in the save folder's settings.json: {"tester": true}.
bool TesterInSettings(const std::string& saveFolder) {
    std::ifstream in(fs::path(saveFolder) / "settings.json", std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    const auto parsed = eng::ParseJsonCapped(text, 16, &why);
    if (!parsed || !parsed->is_object()) {
        std::fprintf(stderr, "sumball: settings.json ignored: %s\n",
                     parsed ? "not a JSON object" : why.c_str());
        return false;
    }
    const auto it = parsed->find("tester");
    return it != parsed->end() && it->is_boolean() && it->get<bool>();
}

const app::Usage usage(
    "sumball",
    "usage: sumball [--data DIR] [--save-dir DIR] [--demo | --busy-demo] [--size WxH] [--where]\n"
    "               [--stats] [--render-scale 0.5..1]\n"
    "               [--screenshot FILE [--frames N]] [--play bot|straight] [--tap X,Y@N ...]\n"
    "               [--tester] [--map FILE | --preview-map FILE]\n"
    "               [--report] [--ad-viewer interactive|watch-to-end|close-early|...]\n"
    "               [--record FILE [--frames N] | --replay FILE --save-dir NEW_DIR]\n");

int Usage(const std::string& problem) {
    return usage.Fail(problem);
}

bool IsDataFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p / "maps", ec) || fs::is_directory(p / "config", ec);
}

// --data, else SUMBALL_DATA_DIR, else next to the binary, else the install prefix's share
// folder, else the source tree the binary was built from.
std::string FindDataFolder(const std::string& given, const char* argv0) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("SUMBALL_DATA_DIR"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    fs::path dir = exe.parent_path();
    for (const fs::path& candidate : {dir / "data", dir / ".." / "share" / "sumball" / "data",
                                      dir / ".." / "share" / "sumball"})
        if (IsDataFolder(candidate)) return fs::weakly_canonical(candidate, ec).string();
    return eng::DataFiles::Root();
}

// --save-dir, else SUMBALL_SAVE_DIR, else the platform's per-user folder.
std::string FindSaveFolder(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("SUMBALL_SAVE_DIR"); env && *env) return env;
    if (std::string pref = eng::DesktopUserDataFolder("sumball"); !pref.empty()) return pref;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg) return std::string(xdg) + "/sumball";
    return std::string(home ? home : ".") + "/.local/share/sumball";
}

}  // namespace

int main(int argc, char** argv) {
    eng::PrepareDesktopMain();
    Arguments args;
    ScriptedPlay script;
    for (int i = 1; i < argc; ++i) {
        std::string scriptError;
        if (script.ParseOption(argc, argv, i, scriptError)) {
            if (!scriptError.empty()) return Usage(scriptError);
            continue;
        }
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (app::IsHelpOption(a)) {
            return usage.Help();
        } else if (a == "--data") {
            if (!value(args.data)) return Usage("--data needs a folder");
        } else if (a == "--save-dir") {
            if (!value(args.saveDir)) return Usage("--save-dir needs a folder");
        } else if (a == "--screenshot") {
            if (!value(args.screenshot)) return Usage("--screenshot needs a file name");
        } else if (a == "--frames") {
            if (!value(text)) return Usage("--frames needs a number");
            args.frames = std::atoi(text.c_str());
            if (args.frames < 1) return Usage("--frames needs a number of at least 1");
            args.framesGiven = true;
        } else if (a == "--record") {
            if (!value(args.record)) return Usage("--record needs a file name");
        } else if (a == "--replay") {
            if (!value(args.replay)) return Usage("--replay needs a replay file");
        } else if (a == "--ad-viewer") {
            eng::AdViewerPolicy policy;
            if (!value(args.adViewer) || !eng::AdViewerPolicyFromName(args.adViewer, policy))
                return Usage(
                    "--ad-viewer needs interactive, watch-to-end, close-early, "
                    "fail-to-display or no-fill");
        } else if (a == "--size") {
            if (!value(text) ||
                std::sscanf(text.c_str(), "%dx%d", &args.width, &args.height) != 2 ||
                args.width < 64 || args.height < 64)
                return Usage("--size needs WIDTHxHEIGHT, each at least 64");
        } else if (a == "--demo") {
            args.demo = true;
        } else if (a == "--where") {
            args.where = true;
        } else if (a == "--tester") {
            args.tester = true;
        } else if (a == "--map") {
            if (!value(args.map)) return Usage("--map needs a map file");
        } else if (a == "--preview-map") {
            if (!value(args.previewMap)) return Usage("--preview-map needs a map file");
        } else if (a == "--report") {
            args.report = true;
        } else if (a == "--busy-demo") {
            args.demo = args.busy = true;
        } else if (a == "--stats") {
            args.stats = true;
        } else if (a == "--render-scale") {
            char* end = nullptr;
            if (!value(text)) return Usage("--render-scale needs a share from 0.5 to 1");
            args.renderScale = std::strtof(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !(args.renderScale >= 0.5f) ||
                args.renderScale > 1.0f)
                return Usage("--render-scale needs a share from 0.5 to 1");
        } else {
            return usage.UnknownOption(a);
        }
    }

    const bool replaying = !args.replay.empty(), recording = !args.record.empty();
    if (recording && replaying) return Usage("--record and --replay do not go together");
    if ((recording || replaying) && (args.demo || !args.map.empty() || !args.previewMap.empty() ||
                                     args.tester || !args.screenshot.empty()))
        return Usage(
            "--record and --replay play the game itself: not with --demo, --map, "
            "--preview-map, --tester or --screenshot");
    if (replaying && (script.Active() || args.framesGiven || !args.adViewer.empty()))
        return Usage(
            "--replay plays the recorded input and viewer: not with --play, --tap, "
            "--frames or --ad-viewer");
    if (replaying && args.saveDir.empty())
        return Usage("--replay needs --save-dir NEW_DIR: the replay's record is written there");
    if (args.framesGiven && !recording && args.screenshot.empty())
        return Usage("--frames goes with --screenshot or --record");

    const std::string dataFolder = FindDataFolder(args.data, argv[0]);
    if (!args.map.empty() && !args.previewMap.empty())
        return Usage("--map and --preview-map do not go together");
    // A map author's runs keep no record of their own: the player's saves stay as they are.
    std::optional<AuthorModes::ThrowawaySaveFolder> throwaway;
    if (!args.map.empty() || !args.previewMap.empty()) throwaway.emplace();
    const std::string saveFolder = throwaway ? throwaway->Path() : FindSaveFolder(args.saveDir);
    if (throwaway && saveFolder.empty()) {
        std::fprintf(stderr, "sumball: cannot make a temporary save folder\n");
        return 1;
    }
    if (args.where) {
        std::printf("data: %s\nsaves: %s\n", dataFolder.c_str(), saveFolder.c_str());
        return 0;
    }
    // First, so that its clock starts with the program and it hears every log line.
    std::unique_ptr<RunReport> report;
    if (args.report) report = std::make_unique<RunReport>();
    eng::ReplayScript replayScript;
    if (replaying) {
        std::string why;
        if (!eng::ReadReplayFile(args.replay, replayScript, why) ||
            !ReplayStart::PrepareSaveFolder(saveFolder, replayScript.header, why)) {
            std::fprintf(stderr, "sumball: %s\n", why.c_str());
            return 1;
        }
    }
    std::error_code ec;
    fs::create_directories(saveFolder, ec);
    if (ec) {
        std::fprintf(stderr, "sumball: cannot use the save folder %s: %s\n", saveFolder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    eng::DataFiles::SetRoot(dataFolder);

    eng::Engine engine;
    // What a recording keeps of the start, read before the game touches the save folder.
    eng::ReplayHeader recordHeader;
    if (recording) {
        std::string why;
        if (!ReplayStart::CaptureFiles(saveFolder, recordHeader, why)) {
            std::fprintf(stderr, "sumball: %s\n", why.c_str());
            return 1;
        }
        ReplayStart::NewSeedAndClock(recordHeader);
        if (!args.adViewer.empty()) recordHeader.adViewer = args.adViewer;
        ReplayStart::Apply(engine, recordHeader);
    }
    engine.Services().Set<eng::IPreferenceStore>(
        std::make_shared<eng::JsonFilePreferenceStore>(fs::path(saveFolder) / "prefs.json"));
    // A replay asks nothing of the network: its answers are in the file.
    eng::DesktopServiceSet services;
    std::unique_ptr<eng::ReplayPlayer> player;
    std::unique_ptr<eng::ReplayRecorder> recorder;
    std::shared_ptr<eng::INetworkReachability> advertReach;
    if (replaying) {
        player = std::make_unique<eng::ReplayPlayer>(engine, std::move(replayScript));
        ReplayStart::Apply(engine, player->Header());
        std::vector<std::string> problems;
        services.settings = eng::LoadServiceSettings(dataFolder, saveFolder, problems);
        for (const auto& p : problems) eng::Log::Warning("Service settings: " + p);
        engine.Services().Set<eng::ServiceSettings>(
            std::make_shared<eng::ServiceSettings>(services.settings));
        advertReach = player->InstallServices(nullptr);
    } else {
        services = eng::InstallDesktopServices(engine.Services(), dataFolder, saveFolder);
        advertReach = services.reachability;
    }

    eng::DesktopApp app(engine);
    app.SetReplaying(replaying);
    eng::DesktopOptions options;
    options.width = args.width;
    options.height = args.height;
    options.hidden = !args.screenshot.empty();
    options.vsync = args.screenshot.empty() && !replaying;  // a replay runs as fast as it draws
    options.dataFolder = dataFolder;
    options.showStats = args.stats;
    // A screenshot is the same picture however busy the machine is.
    options.dynamicResolution = args.screenshot.empty() && args.renderScale <= 0;
    std::string error;
    if (!app.Open(options, error)) {
        std::fprintf(stderr, "sumball: %s\n", error.c_str());
        return 1;
    }
    if (args.renderScale > 0) app.Resolution().Force(args.renderScale);
    if (recording) {
        const eng::ScreenState& screen = engine.GetScreen();
        recordHeader.screen = {screen.width, screen.height, screen.dpi};
        recorder = std::make_unique<eng::ReplayRecorder>(engine);
        std::string why;
        if (!recorder->Open(args.record, recordHeader, why)) {
            std::fprintf(stderr, "sumball: %s\n", why.c_str());
            return 1;
        }
        advertReach = recorder->WrapServices();
        app.SetRecorder(recorder.get());
    }
    // The house adverts read the reachability the recording keeps (or the replay gives), so
    // what they serve is the same on both sides; their viewer is part of the run too.
    if (recording || replaying || !args.adViewer.empty()) {
        eng::AdViewerPolicy policy = eng::AdViewerPolicy::Interactive;
        eng::AdViewerPolicyFromName(
            replaying ? player->Header().adViewer
                      : (args.adViewer.empty() ? std::string("interactive") : args.adViewer),
            policy);
        services.adverts =
            std::make_shared<eng::HouseAdMediation>(services.settings.houseAds, advertReach);
        services.adverts->SetViewerPolicy(policy);
        services.appOpenAdverts = std::make_shared<eng::HouseAppOpenAdService>(services.adverts);
        engine.Services().Set<eng::IAdMediation>(services.adverts);
        engine.Services().Set<eng::IAppOpenAdService>(services.appOpenAdverts);
    }
    engine.Services().Set<eng::IAudioSystem>(std::make_shared<eng::SdlAudioSystem>(dataFolder));
    engine.Services().Set<eng::IHaptics>(std::make_shared<eng::SdlHaptics>(app.Input()));
    auto adverts =
        std::make_shared<eng::AdOverlay>(services.adverts, services.settings.bannerAdUnitId,
                                         services.settings.mrecAdUnitId, app.FontsShared());
    app.SetAdOverlay(adverts);
    if (recorder)
        adverts->SetViewerObserver([r = recorder.get()](const std::string& action) {
            r->Note(eng::replay::AdAction{action});
        });
    auto back = std::make_shared<eng::BackButton>();
    engine.Services().Set<eng::BackButton>(back);
    // Escape closes an advert on screen first, as the back key does on a phone.
    // Then the screen on top sees it as a key (a shop leaves, a popup declines).
    app.SetEscapeHandler([back, adverts, &engine, r = recorder.get()] {
        if (adverts->HandleBack()) return;
        engine.GetInput().QueueKey(eng::KeyCode::Escape);
        if (r) r->Note(eng::replay::Back{});
        back->Press();
    });

#ifdef SUMBALL_HAVE_GAME_SCENE
    if (!args.previewMap.empty()) {
        if (!AuthorModes::StartMapPreview(engine, args.previewMap)) return 1;
    } else if (!args.map.empty() && !AuthorModes::StartMapPlaytest(engine, args.map)) {
        return 1;
    }
    if (!args.demo && args.previewMap.empty()) {
        auto start = std::make_shared<GameStartOptions>();
        // A throwaway record would ask on every start.
        start->privacyConsent = args.map.empty();
        start->testerPanel = args.tester || TesterInSettings(saveFolder);
        if (start->testerPanel && recording) {
            // The panel's edits reach the record outside the game's input.
            std::fprintf(stderr, "sumball: a run with the tester panel is not recorded\n");
            return 1;
        }
        engine.Services().Set<GameStartOptions>(start);
        GameScene::Register(engine);
        engine.LoadScene(GameScene::kStartupIndex);
    }
#else
    args.demo = true;
#endif
    if (args.demo) {
        const bool busy = args.busy;
        engine.RegisterScene(
            0, "Demo", [busy](eng::Engine& e) { eng::BuildRenderDemoScene(e, {.busy = busy}); });
        engine.LoadScene(0);
    }

    int frame = 0;
    if (script.Active() || report)
        app.SetBeforeSwap([&] {
            if (script.Active()) script.AfterFrame(engine, app.Window(), ++frame);
            if (report) report->AfterFrame(engine);
        });
    if (!args.screenshot.empty()) {
        bool saved = false;
        app.SetBeforeSwap([&] {
            script.AfterFrame(engine, app.Window(), ++frame);
            if (frame != args.frames) return;
            std::string why;
            saved = app.SaveScreenshot(args.screenshot, why);
            if (!saved) std::fprintf(stderr, "sumball: %s\n", why.c_str());
        });
        app.Run(args.frames, 1.0f / 60.0f);
        services.http->CancelAll();
        if (!saved) return 1;
        std::printf("Wrote %s (%dx%d)\n", args.screenshot.c_str(), app.DrawableWidth(),
                    app.DrawableHeight());
        return 0;
    }
    if (replaying) {
        ReplayStart::ForwardTyping(*player, engine);
        player->onAdAction = [house = services.adverts](const std::string& action) {
            if (action == "close")
                house->Close();
            else
                house->Click();
        };
        bool open = true;
        while (open && !player->Done()) open = app.Frame(player->BeforeTick());
        if (open) player->Finish();
        engine.SendApplicationQuit();
        if (!open) {
            std::fprintf(stderr, "sumball: the replay stopped at frame %zu of %zu\n",
                         player->FramesPlayed(), player->FrameCount());
            return 1;
        }
        if (!player->Divergence().empty()) {
            std::fprintf(stderr, "sumball: the replay went otherwise than recorded: %s\n",
                         player->Divergence().c_str());
            return 1;
        }
        std::printf("Replayed %zu frames of %s; the record is in %s\n", player->FrameCount(),
                    args.replay.c_str(), saveFolder.c_str());
        return 0;
    }
    app.Run(recording && args.framesGiven ? args.frames : 0);
    if (recorder) {
        std::string why;
        if (!recorder->Finish(why)) {
            std::fprintf(stderr, "sumball: %s\n", why.c_str());
            return 1;
        }
        std::printf("Recorded %lld frames to %s\n", static_cast<long long>(recorder->Frames()),
                    args.record.c_str());
    }
    // The game has heard the quit and saved. A stalled remote-settings server or collector must
    // not hold the window's close: transfers stop now (unsent records stay on disk for the next
    // run) and the services' workers then join at once.
    if (services.http) services.http->CancelAll();
    return 0;
}
