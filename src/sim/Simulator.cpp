#include "sim/Simulator.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

#include "bonus/PlayerBonusState.h"
#include "frame/ConfigAssets.h"
#include "frame/DataConvert.h"
#include "frame/DataManager.h"
#include "frame/GameData.h"
#include "frame/GameManager.h"
#include "frame/LevelStorageSO.h"
#include "frame/Variables.h"
#include "game/GameScene.h"
#include "platform/core/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonFilePreferenceStore.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TweenManager.h"
#include "platform/null/MemoryPreferenceStore.h"
#include "platform/null/NullAppAnalytics.h"
#include "platform/null/NullAudio.h"
#include "player/PlayerBalls.h"
#include "player/PlayerCon.h"
#include "player/PlayerInput.h"
#include "player/PlayerOutside.h"
#include "player/PlayerRunningState.h"
#include "presentation/CameraCon.h"
#include "presentation/art/ArtKit.h"
#include "screens/CanvasGameplay.h"
#include "screens/UIManager.h"
#include "track/LevelManager.h"
#include "track/MapInstance.h"
#include "track/MapLibrary.h"
#include "track/MapLoader.h"

namespace fs = std::filesystem;

// The trace of a simulated session: one JSON object per line for every score change, log line,
// call towards the analytics and every screen that opens or closes.
class SimTrace : public eng::LogSink {
public:
    explicit SimTrace(const std::string& file) : out(file, std::ios::trunc) {}
    ~SimTrace() override { Detach(); }

    bool Ok() const { return out.good(); }

    void Attach() {
        eng::Log::SetListener(this);
        PlayerOutside::SetCallListener(&SimTrace::OnCall, this);
        scoreListener = PlayerBalls::playerGetScore.Listen([this](int score) {
            nlohmann::ordered_json j;
            j["kind"] = "score";
            j["score"] = score;
            Emit(j);
        });
    }
    void Detach() {
        eng::Log::SetListener(nullptr);
        PlayerOutside::SetCallListener(nullptr, nullptr);
        scoreListener.Reset();
    }

    void SetClock(int64_t frameNumber) { frame = frameNumber; }

    // Screens that opened or closed since the last call.
    void PollScreens() {
        UIManager* ui = UIManager::ins.Get();
        if (ui == nullptr) return;
        for (const auto& [id, ref] : ui->UICanvasDict) {
            const bool open = ui->IsUICanvasOpened(id);
            auto it = screens.find(id);
            const bool was = it != screens.end() && it->second;
            if (open == was) continue;
            screens[id] = open;
            nlohmann::ordered_json j;
            j["kind"] = "screen";
            j["screen"] = std::string(EnumName(id));
            j["open"] = open;
            Emit(j);
        }
    }
    void ForgetScreens() { screens.clear(); }

    void Write(eng::LogLevel level, std::string_view text) override {
        nlohmann::ordered_json j;
        j["kind"] = "log";
        j["level"] = level == eng::LogLevel::Debug     ? "debug"
                     : level == eng::LogLevel::Warning ? "warning"
                                                       : "error";
        j["text"] = std::string(text);
        Emit(j);
    }

private:
    static void OnCall(void* self, const std::string& line) {
        auto* trace = static_cast<SimTrace*>(self);
        nlohmann::ordered_json j;
        const bool analytics = line.rfind("analytics ", 0) == 0;
        j["kind"] = analytics ? "analytics" : "call";
        j["event"] = analytics ? line.substr(10) : line;
        trace->Emit(j);
    }
    void Emit(nlohmann::ordered_json& j) {
        nlohmann::ordered_json line;
        line["frame"] = frame;
        for (auto it = j.begin(); it != j.end(); ++it) line[it.key()] = it.value();
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }

    std::ofstream out;
    int64_t frame = 0;
    Notification<int>::Subscription scoreListener;
    std::map<UICanvasID, bool> screens;
};

namespace {

GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

}  // namespace

std::string LevelSummary::ToJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["map"] = map;
    j["map_name"] = mapName;
    j["result"] = result;
    j["score_end_of_road"] = scoreEndOfRoad;
    j["hurts"] = hurts;
    j["frames"] = frames;
    j["simulated_seconds"] = simulatedSeconds;
    j["real_seconds"] = realSeconds;
    j["blocks_broken"] = blocksBroken;
    j["money_earned"] = moneyEarned;
    j["best_dist"] = bestDist;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Simulator::Simulator(SimOptions givenOptions) : options(std::move(givenOptions)) {}

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif

}  // namespace

Simulator::~Simulator() {
    if (trace) trace->Detach();
    trace.reset();
    if (options.leaveAtExit && !kSanitizerBuild) {
        // Taking a large map down object by object costs a good part of a short run; the
        // process's exit frees it all at once.
        static_cast<void>(engine.release());
        return;
    }
    engine.reset();
}

bool Simulator::Start(std::string& error) {
    if (!options.dataDir.empty()) eng::DataFiles::SetRoot(options.dataDir);
    engine = std::make_unique<eng::Engine>();
    engine->SetPresentationPaused(!options.presentation);
    // Nothing is drawn here: the world's meshes are not built unless their posing is asked for.
    ArtCache::Of(*engine).SetGeometry(options.presentation);
    if (options.saveDir.empty()) {
        engine->Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::MemoryPreferenceStore>());
    } else {
        std::error_code ec;
        fs::create_directories(options.saveDir, ec);
        if (ec) {
            error = "cannot use the save folder " + options.saveDir + ": " + ec.message();
            return false;
        }
        engine->Services().Set<eng::IPreferenceStore>(
            std::make_shared<eng::JsonFilePreferenceStore>(fs::path(options.saveDir) /
                                                           "prefs.json"));
    }
    // Nobody reads the analytics events back here, and a soak logs thousands of them a level
    // once the player has money to spend: count them, keep none. A caller's own service wins.
    engine->Services().Set<eng::IAppAnalytics>(eng::NullAppAnalytics::WithoutJournal());
    if (options.installServices) options.installServices(*engine);
    // Silent and still, and keeping no journal of the sounds or buzzes: a soak of a thousand
    // levels plays millions.
    engine->Services().Set<eng::IAudioSystem>(eng::NullAudioSystem::WithoutJournal());
    engine->Services().Set<eng::IHaptics>(eng::NullHaptics::WithoutJournal());
    eng::Random::InitState(options.seed);
    engine->Tweens().Seed(options.seed);
    if (!options.traceFile.empty()) {
        trace = std::make_unique<SimTrace>(options.traceFile);
        if (!trace->Ok()) {
            error = "cannot write the trace file " + options.traceFile;
            trace.reset();
            return false;
        }
        trace->Attach();
    }
    if (!GameScene::LoadConfig(*engine)) {
        error = "the game configuration has errors (see the log)";
        return false;
    }
    GameScene::Register(*engine);
    return true;
}

void Simulator::Step() {
    bot.Step(*engine);
    engine->Tick(kStep);
    ++frames;
    if (trace) {
        trace->SetClock(frames);
        trace->PollScreens();
    }
}

bool Simulator::StoreRecordAt(int index, int& levelBefore, int& mapBefore) {
    const ConfigAssets* config = engine->Services().Get<ConfigAssets>();
    if (config == nullptr || !config->levelStorage || index < 0 ||
        index >= static_cast<int>(config->levelStorage->levelList.size()))
        return false;
    DataConvert convert(engine->Services().GetShared<eng::IPreferenceStore>());
    DataConvert::ReadResult read = convert.Read();
    GameData record;
    if (read.record) {
        if (read.record->dataKey != GameData::kDataKey || !read.repairs.empty()) return false;
        record = std::move(*read.record);
    } else if (!read.text.empty()) {
        return false;
    }
    levelBefore = record.level;
    mapBefore = record.curLevelPrefabs;
    record.level = index;
    record.curLevelPrefabs = index;
    return convert.Save(record);
}

bool Simulator::EnterGameScene(std::string& error) {
    if (engine->ActiveSceneIndex() != GameScene::kGameIndex || !LevelManager::ins) {
        engine->LoadScene(GameScene::kGameIndex);
        if (trace) trace->ForgetScreens();
    }
    // The scene is built at the end of this frame; its managers start on the next.
    for (int i = 0; i < 3 && !(LevelManager::ins && LevelManager::ins->CurMap()); ++i) {
        Step();
        if (i == 1) EnsureHomeState();
    }
    if (engine->QuitRequested()) {
        error = "the game scene could not be built (see the log)";
        return false;
    }
    if (!PlayerCon::ins || !LevelManager::ins || !LevelManager::ins->CurMap()) {
        error = "the game scene has no player or no map";
        return false;
    }
    return true;
}

void Simulator::EnsureHomeState() {
    LevelManager* levels = LevelManager::ins.Get();
    if (levels == nullptr || levels->CurMap() != nullptr) return;
    // A scene whose game manager does not set up the home state yet: do what it would.
    levels->LoadMap();
    if (CameraCon* camera = CameraCon::ins.Get()) {
        camera->ChangeBackground(false);
        camera->SetCamImmediately(CameraPositionType::CamStartPos);
        camera->SetCamFollow(false);
        camera->Reset();
    }
    PlayerInput::SetLockState(true);
    if (UIManager* ui = UIManager::ins.Get()) {
        if (auto* hud = ui->OpenUI<CanvasGameplay>(UICanvasID::GamePlay)) hud->DisableOnHome();
    }
}

LevelSummary Simulator::PlayLevel() {
    LevelSummary summary;
    GameData* record = Record();
    LevelManager* levels = LevelManager::ins.Get();
    PlayerCon* con = PlayerCon::ins.Get();
    if (record == nullptr || levels == nullptr || con == nullptr || levels->CurMap() == nullptr) {
        summary.result = "lose";
        return summary;
    }
    summary.level = record->level;
    summary.map = levels->level;
    std::shared_ptr<const MapData> map;
    if (levels->levelStorage &&
        summary.map < static_cast<int>(levels->levelStorage->levelList.size()))
        map = MapLibrary::Current().Get(levels->levelStorage->levelList[summary.map]);
    summary.mapName = map ? map->name : std::string();
    if (map) bot.Plan(*map);

    const auto realStart = std::chrono::steady_clock::now();
    const int64_t firstFrame = frames;
    // The tap on the home screen starts the run; the finger stays down to steer.
    bot.Begin(*engine);
    if (con->currentState() != con->runningState.get()) con->SwitchState(con->runningState.get());
    const int64_t cap = static_cast<int64_t>(options.maxLevelSeconds / kStep);
    summary.result = "timeout";
    bool knocked = false, slowed = false;
    while (frames - firstFrame < cap) {
        Step();
        con = PlayerCon::ins.Get();
        if (con == nullptr) break;
        if (con->currentState() == con->runningState.get()) {
            const PlayerRunningState& running = *con->runningState;
            summary.hurts += (running.IsKnockingBack() && !knocked) ? 1 : 0;
            summary.hurts += (running.IsSlowDown() && !slowed) ? 1 : 0;
            knocked = running.IsKnockingBack();
            slowed = running.IsSlowDown();
        }
        if (options.holdScore > 0)
            if (PlayerBalls* ball = con->playerBall.Get();
                ball && ball->Score() < options.holdScore)
                ball->UpdateScore(options.holdScore - ball->Score());
        if (con->currentState() == con->runningState.get() && con->runningState->IsEndGame()) {
            summary.result = "lose";
            break;
        }
        if (con->currentState() != con->runningState.get()) {
            summary.result = "win";
            break;
        }
    }
    bot.End(*engine);
    if (con != nullptr)
        if (const PlayerBalls* ball = con->playerBall.Get()) summary.scoreEndOfRoad = ball->Score();
    const auto realEnd = std::chrono::steady_clock::now();
    summary.frames = frames - firstFrame;
    summary.simulatedSeconds = static_cast<double>(summary.frames) / 60.0;
    summary.realSeconds = std::chrono::duration<double>(realEnd - realStart).count();
    if (summary.result == "win") PlayBonusStage(summary);
    return summary;
}

void BonusTally::Observe() {
    const PlayerCon* con = PlayerCon::ins.Get();
    const LevelManager* levels = LevelManager::ins.Get();
    if (con == nullptr || levels == nullptr || con->currentState() != con->bonusState.get()) return;
    const PlayerBonusState& bonus = *con->bonusState;
    seen = true;
    maxCount = std::max(maxCount, levels->breakBlockDestroyed);
    lastCount = levels->breakBlockDestroyed;
    earned = levels->EarnedMoney;
    const GameData* record = Record();
    worth = (record ? record->incomeMoneyValue : 0) + Variables::BLOCK_MONEY;
    if (record != nullptr) bestDist = record->bestDist;
    // A shot that was not stopped arrived at the far end, which pays six blocks more.
    farEnd = bonus.IsEndGame() && !bonus.IsBallStop();
}

void BonusTally::Fill(LevelSummary& summary) const {
    if (!seen) return;
    summary.moneyEarned = earned;
    summary.bestDist = bestDist;
    // Every counted block is worth the same, so the money tells the count once it is paid (the
    // landing clears the field's count).
    const int counted = Paid() && worth > 0 ? earned / worth : maxCount;
    summary.blocksBroken = std::max(0, counted - (farEnd ? 6 : 0));
}

void Simulator::PlayBonusStage(LevelSummary& summary) {
    PlayerCon* con = PlayerCon::ins.Get();
    LevelManager* levels = LevelManager::ins.Get();
    if (con == nullptr || levels == nullptr || con->currentState() != con->bonusState.get()) return;
    const PlayerBonusState& bonus = *con->bonusState;
    BonusTally tally;
    tally.Observe();
    // The shot, then the arrival and the money, which the level counts before the end screen.
    const int64_t cap = static_cast<int64_t>(60.0f / kStep);
    for (int64_t i = 0; i < cap && !bonus.IsEndGame(); ++i) {
        Step();
        tally.Observe();
    }
    // At the far end the money is counted once the ball has landed on the stand, which clears
    // the count; stop there, before the end screen opens.
    const int64_t settle = static_cast<int64_t>(2.8f / kStep);
    for (int64_t i = 0; i < settle && !tally.Paid(); ++i) {
        Step();
        if (LevelManager::ins.Get() != levels) break;
        tally.Observe();
    }
    tally.Fill(summary);
}

void Simulator::NextLevel(const LevelSummary& played) {
    GameData* record = Record();
    if (record != nullptr && played.result == "win") {
        record->level += 1;
        if (LevelManager* levels = LevelManager::ins.Get())
            record->curLevelPrefabs = levels->GetLevel();
    }
    if (GameManager* game = GameManager::ins.Get()) {
        game->ReloadLevel();
    } else {
        if (DataManager* data = DataManager::ins.Get()) data->SaveData();
        engine->LoadScene(GameScene::kGameIndex);
    }
    if (trace) trace->ForgetScreens();
    Step();
}

void Simulator::Quit() {
    engine->SendApplicationQuit();
    if (trace) trace->Detach();
}

int RunSimulator(const SimOptions& options, std::ostream& out, std::ostream& err) {
    eng::Log::SetConsoleDebugEnabled(false);
    Simulator sim(options);
    std::string error;
    if (!sim.Start(error)) {
        err << "sumball-sim: " << error << '\n';
        return 1;
    }
    std::shared_ptr<const MapData> ownMap;
    if (!options.mapFile.empty()) {
        std::ifstream in(options.mapFile, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) {
            err << "sumball-sim: cannot read the map file " << options.mapFile << '\n';
            return 1;
        }
        MapLoadResult loaded = MapLoader::LoadText(text, options.mapFile);
        if (!loaded.Ok()) {
            err << "sumball-sim: " << loaded.ErrorText() << '\n';
            return 1;
        }
        ownMap = std::make_shared<const MapData>(std::move(*loaded.map));
    }
    const bool oneLevel = options.level >= 0 || ownMap;
    const int levelIndex = options.level >= 0 ? options.level : 0;
    // One level by index is played as by a player whose record stands at it: the record is
    // stored there before the scene is built, so the scene makes that level's map and no other.
    // Its level and map are put back before the quit saves.
    int savedLevel = 0, savedMap = 0;
    const bool stored = oneLevel && sim.StoreRecordAt(levelIndex, savedLevel, savedMap);
    if (stored && ownMap)
        if (const ConfigAssets* config = sim.GetEngine().Services().Get<ConfigAssets>())
            MapLibrary::Current().Put(config->levelStorage->levelList[levelIndex], ownMap);
    if (!sim.EnterGameScene(error)) {
        err << "sumball-sim: " << error << '\n';
        return 1;
    }
    GameData* record = Record();
    if (oneLevel && record != nullptr) {
        if (!stored) {
            // A level past the list, or a stored record the scene had to read its own way: the
            // scene is up on the record's level; the chosen one is stored and the scene reloaded.
            savedLevel = record->level;
            savedMap = record->curLevelPrefabs;
            record->level = levelIndex;
            const int count = LevelManager::ins ? LevelManager::ins->MapCount() : 0;
            record->curLevelPrefabs =
                levelIndex < count ? levelIndex : LevelManager::ins->GetLevel();
            if (ownMap) {
                const LevelStorageSO* storage =
                    LevelManager::ins ? LevelManager::ins->levelStorage.get() : nullptr;
                if (storage == nullptr ||
                    record->curLevelPrefabs >= static_cast<int>(storage->levelList.size())) {
                    err << "sumball-sim: no level slot to play the map file in\n";
                    return 1;
                }
                MapLibrary::Current().Put(storage->levelList[record->curLevelPrefabs], ownMap);
            }
            // The reloaded scene reads the record back from storage, so the chosen level is
            // stored first.
            if (DataManager* data = DataManager::ins.Get()) data->SaveData();
            sim.GetEngine().LoadScene(GameScene::kGameIndex);
            sim.Step();
            if (!sim.EnterGameScene(error)) {
                err << "sumball-sim: " << error << '\n';
                return 1;
            }
        }
        const LevelSummary summary = sim.PlayLevel();
        out << summary.ToJson() << '\n';
        if (GameData* now = Record()) {
            now->level = savedLevel;
            now->curLevelPrefabs = savedMap;
        }
        sim.Quit();
        return 0;
    }
    for (int i = 0; i < options.levels; ++i) {
        if (i > 0 && !sim.EnterGameScene(error)) {
            err << "sumball-sim: " << error << '\n';
            return 1;
        }
        const LevelSummary summary = sim.PlayLevel();
        out << summary.ToJson() << '\n';
        out.flush();
        sim.NextLevel(summary);
    }
    sim.Quit();
    return 0;
}
