// sumball-sim --replay: a recording played back headless, without the window program.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/GameScene.h"
#include "game/ReplayStart.h"
#include "platform/api/BackButton.h"
#include "platform/api/ServiceSettings.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFilePreferenceStore.h"
#include "platform/core/Log.h"
#include "platform/core/ReplaySession.h"
#include "platform/null/NullAudio.h"
#include "sim/Simulator.h"

namespace fs = std::filesystem;

int RunReplay(const SimOptions& options, const std::string& file, const ReplayAdverts& adverts,
              std::ostream& out, std::ostream& err) {
    // Filled by the read below, then moved into the player; from there on the header is reached
    // through player->Header().
    eng::ReplayScript script;
    std::string why;
    // A missing option returns 2, while a replay that fails or diverges returns 1, so a caller can
    // tell the two apart.
    if (options.saveDir.empty()) {
        err << "sumball-sim: --replay needs --save-dir NEW_DIR: the replay's record is written "
               "there\n";
        return 2;
    }
    // The order matters: the folder is prepared from the recording's header, so an unreadable
    // recording stops here before the folder is touched. Either call leaves its message in why.
    if (!eng::ReadReplayFile(file, script, why) ||
        !ReplayStart::PrepareSaveFolder(options.saveDir, script.header, why)) {
        err << "sumball-sim: " << why << "\n";
        return 1;
    }
    // Must precede LoadServiceSettings, which is given the data root.
    if (!options.dataDir.empty()) eng::DataFiles::SetRoot(options.dataDir);

    // Set up as the window program sets up a replay, in the same order, so that nothing the game
    // reads at the start differs.
    eng::Engine engine;
    auto player = std::make_unique<eng::ReplayPlayer>(engine, std::move(script));
    ReplayStart::Apply(engine, player->Header());
    engine.Services().Set<eng::IPreferenceStore>(
        std::make_shared<eng::JsonFilePreferenceStore>(fs::path(options.saveDir) / "prefs.json"));
    std::vector<std::string> problems;
    auto settings = std::make_shared<eng::ServiceSettings>(
        eng::LoadServiceSettings(eng::DataFiles::Root(), options.saveDir, problems));
    // Problems in the settings are logged as warnings and do not stop the replay.
    for (const auto& p : problems) eng::Log::Warning("Service settings: " + p);
    engine.Services().Set<eng::ServiceSettings>(settings);
    // The reachability returned here is handed on to the adverts, so both work from the same
    // object.
    auto reach = player->InstallServices(nullptr);
    engine.Services().Set<eng::IAudioSystem>(eng::NullAudioSystem::WithoutJournal());
    // An empty install function leaves the replay without house adverts.
    if (adverts.install)
        player->onAdAction = adverts.install(engine, *settings, player->Header().adViewer, reach);
    engine.Services().Set<eng::BackButton>(std::make_shared<eng::BackButton>());
    ReplayStart::ForwardTyping(*player, engine);

    // The start options and the scene registration must both be in place before LoadScene.
    auto start = std::make_shared<GameStartOptions>();
    start->privacyConsent = true;
    engine.Services().Set<GameStartOptions>(start);
    GameScene::Register(engine);
    engine.LoadScene(GameScene::kStartupIndex);
    while (!player->Done()) engine.Tick(player->BeforeTick());
    player->Finish();
    // Sent before the divergence check, so the game hears the quit even when the replay is then
    // reported as failed.
    engine.SendApplicationQuit();
    // A replay that diverged prints its message to err and no JSON line to out.
    if (!player->Divergence().empty()) {
        err << "sumball-sim: the replay went otherwise than recorded: " << player->Divergence()
            << "\n";
        return 1;
    }
    out << "{\"replayed_frames\":" << player->FrameCount() << ",\"record\":\""
        << (fs::path(options.saveDir) / "prefs.json").string() << "\"}\n";
    return 0;
}
