/*
 * Carries a run's starting state through the replay header. For a recording, CaptureFiles and
 * NewSeedAndClock fill the header; for a replay, PrepareSaveFolder writes its files back to disk.
 * Apply then puts the seed and clock into the engine, and ForwardTyping connects a replay's typed
 * input to it. The file functions return false with a message in error at the first failure.
 */
#include "game/ReplayStart.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <system_error>

#include "frame/WallClock.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/ReplaySession.h"
#include "platform/core/TweenManager.h"
#include "platform/ui/EventSystem.h"

namespace fs = std::filesystem;

namespace ReplayStart {

namespace {
// Escaped, a file of this size stays within the line limit of a replay file however it is made.
constexpr uintmax_t kMaxFileBytes = eng::ReplayLimits::kMaxLineBytes / 3 - 1024;
constexpr const char* kStartingFiles[] = {"prefs.json", "settings.json", "services.json"};
}  // namespace

bool CaptureFiles(const fs::path& saveFolder, eng::ReplayHeader& header, std::string& error) {
    // A reused header must not keep files from an earlier capture.
    header.files.clear();
    for (const char* name : kStartingFiles) {
        const fs::path file = saveFolder / name;
        std::error_code ec;
        // A missing file is no error; it gets no entry, so PrepareSaveFolder does not create it
        // either.
        if (!fs::exists(file, ec)) continue;
        const uintmax_t size = fs::file_size(file, ec);
        if (ec || size > kMaxFileBytes) {
            error =
                file.string() + (ec ? ": " + ec.message() : ": too large to keep in a recording");
            return false;
        }
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) {
            error = "cannot read " + file.string();
            return false;
        }
        header.files.emplace_back(name, std::move(text));
    }
    return true;
}

bool PrepareSaveFolder(const fs::path& saveFolder, const eng::ReplayHeader& header,
                       std::string& error) {
    std::error_code ec;
    if (fs::exists(saveFolder, ec) && !fs::is_empty(saveFolder, ec)) {
        error = "the replay's save folder " + saveFolder.string() +
                " is not empty (a replay writes its own record there; give a new folder)";
        return false;
    }
    fs::create_directories(saveFolder, ec);
    // create_directories also returns false when the folder already exists, so ec is what tells a
    // failure.
    if (ec) {
        error = "cannot use the save folder " + saveFolder.string() + ": " + ec.message();
        return false;
    }
    for (const auto& [name, content] : header.files) {
        // The reader lets only plain names through; checked again where the path is made.
        if (!eng::IsReplayFileName(name)) {
            error = "the replay names a file that is not a plain file name";
            return false;
        }
        std::ofstream out(saveFolder / name, std::ios::binary | std::ios::trunc);
        out << content;
        // Flushing here brings a failed buffered write to light; left to the destructor, the error
        // would be lost. Files already written stay, so a retry needs another or an emptied
        // folder.
        if (!out.flush()) {
            error = "cannot write " + (saveFolder / name).string();
            return false;
        }
    }
    return true;
}

void NewSeedAndClock(eng::ReplayHeader& header) {
    std::random_device device;
    header.seed = device();
    header.clock = SystemWallClock().LocalSecondsSinceEpoch();
}

void Apply(eng::Engine& engine, const eng::ReplayHeader& header) {
    eng::Random::InitState(header.seed);
    engine.Tweens().Seed(header.seed);
    // With a header clock of 1000, the game reads 1002.5 after 2.5 seconds of engine time.
    engine.Services().Set<IWallClock>(std::make_shared<EngineWallClock>(header.clock));
}

void ForwardTyping(eng::ReplayPlayer& player, eng::Engine& engine) {
    // The callbacks hold the engine by reference, so it must outlive their use. They look up the
    // event system on each call because scenes create their own; with none present, the input is
    // dropped.
    player.onText = [&engine](const std::string& text) {
        if (auto* events = engine.FindObjectOfType<eng::EventSystem>())
            events->SubmitTextInput(text);
    };
    player.onUiKey = [&engine](int key) {
        // Key 1 means Enter; every other value is passed on as Backspace.
        if (auto* events = engine.FindObjectOfType<eng::EventSystem>())
            events->SubmitKey(key == 1 ? eng::UiKey::Enter : eng::UiKey::Backspace);
    };
}

}  // namespace ReplayStart
