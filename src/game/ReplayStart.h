#pragma once
// What a recorded run and its replay set up the same way before the game starts: the random
// seed, the wall clock and the files of the save folder the game starts from. The window program
// and the simulator both go through here, so a recording made by one replays in the other.
#include <filesystem>
#include <string>

#include "platform/core/ReplayFile.h"

namespace eng {
class Engine;
class ReplayPlayer;
}  // namespace eng

namespace ReplayStart {

// The save folder's files a run starts from (the record, the tester settings, the service
// settings), those that exist. False when one cannot be read or is too large to keep.
bool CaptureFiles(const std::filesystem::path& saveFolder, eng::ReplayHeader& header,
                  std::string& error);
// A replay's save folder: it must be empty or missing, so no record of a player is overwritten;
// the header's files are written into it.
bool PrepareSaveFolder(const std::filesystem::path& saveFolder, const eng::ReplayHeader& header,
                       std::string& error);
// A fresh seed and the wall clock now, for a recording.
void NewSeedAndClock(eng::ReplayHeader& header);
// Seeds the engine's random numbers and tweens and sets the game's wall clock to the header's,
// going on with the engine's time. Call before the first scene loads.
void Apply(eng::Engine& engine, const eng::ReplayHeader& header);
// Hands the recorded typed text and editing keys to the scene's event system, as the window's
// text input did when the run was recorded.
void ForwardTyping(eng::ReplayPlayer& player, eng::Engine& engine);

}  // namespace ReplayStart
