// The desktop game: a window, the renderer, sound and input around the engine.
//
//   sumball [--data DIR] [--save-dir DIR] [--demo | --busy-demo] [--size WxH] [--where]
//           [--stats] [--render-scale S]
//           [--screenshot FILE [--frames N]] [--play bot|straight] [--tap X,Y@N ...]
//           [--tester] [--map FILE | --preview-map FILE]
//           [--report]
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
#include "platform/api/BackButton.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFilePreferenceStore.h"
#include "platform/core/JsonSafety.h"
#include "platform/core/Log.h"
#include "platform/desktop/AdOverlay.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/DesktopSystem.h"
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
    "               [--stats] [--render-scale 0.6..1]\n"
    "               [--screenshot FILE [--frames N]] [--play bot|straight] [--tap X,Y@N ...]\n"
    "               [--tester] [--map FILE | --preview-map FILE]\n"
    "               [--report]\n");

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
            if (!value(text)) return Usage("--render-scale needs a share from 0.6 to 1");
            args.renderScale = std::strtof(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !(args.renderScale >= 0.6f) ||
                args.renderScale > 1.0f)
                return Usage("--render-scale needs a share from 0.6 to 1");
        } else {
            return usage.UnknownOption(a);
        }
    }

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
    std::error_code ec;
    fs::create_directories(saveFolder, ec);
    if (ec) {
        std::fprintf(stderr, "sumball: cannot use the save folder %s: %s\n", saveFolder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    eng::DataFiles::SetRoot(dataFolder);

    eng::Engine engine;
    engine.Services().Set<eng::IPreferenceStore>(
        std::make_shared<eng::JsonFilePreferenceStore>(fs::path(saveFolder) / "prefs.json"));
    const eng::DesktopServiceSet services =
        eng::InstallDesktopServices(engine.Services(), dataFolder, saveFolder);

    eng::DesktopApp app(engine);
    eng::DesktopOptions options;
    options.width = args.width;
    options.height = args.height;
    options.hidden = !args.screenshot.empty();
    options.vsync = args.screenshot.empty();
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
    engine.Services().Set<eng::IAudioSystem>(std::make_shared<eng::SdlAudioSystem>(dataFolder));
    engine.Services().Set<eng::IHaptics>(std::make_shared<eng::SdlHaptics>(app.Input()));
    auto adverts =
        std::make_shared<eng::AdOverlay>(services.adverts, services.settings.bannerAdUnitId,
                                         services.settings.mrecAdUnitId, app.FontsShared());
    app.SetAdOverlay(adverts);
    auto back = std::make_shared<eng::BackButton>();
    engine.Services().Set<eng::BackButton>(back);
    // Escape closes an advert on screen first, as the back key does on a phone.
    // Then the screen on top sees it as a key (a shop leaves, a popup declines).
    app.SetEscapeHandler([back, adverts, &engine] {
        if (adverts->HandleBack()) return;
        engine.GetInput().QueueKey(eng::KeyCode::Escape);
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
    app.Run();
    // The game has heard the quit and saved. A stalled remote-settings server or collector must
    // not hold the window's close: transfers stop now (unsent records stay on disk for the next
    // run) and the services' workers then join at once.
    services.http->CancelAll();
    return 0;
}
