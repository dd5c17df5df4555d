#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/IAudioPlayer.h"
#include "platform/api/IHaptics.h"

struct Mix_Chunk;

namespace eng {

class SdlInput;
class SdlAudioPlayer;

// The players on SDL2_mixer. Every player owns one reserved mixer channel for its own clip (the
// music) and puts its one-shots on whichever free channel there is, so effects overlap. Clips
// from files are read relative to the data folder; generated clips are converted to the
// device's format once. Without a sound device (Mix_OpenAudio fails) everything still works
// and keeps its state, only nothing is heard.
class SdlAudioSystem : public IAudioSystem {
public:
    explicit SdlAudioSystem(std::string dataFolder);
    ~SdlAudioSystem() override;
    SdlAudioSystem(const SdlAudioSystem&) = delete;
    SdlAudioSystem& operator=(const SdlAudioSystem&) = delete;

    std::unique_ptr<IAudioPlayer> CreatePlayer(const std::string& name) override;

    bool IsSilent() const { return silent; }
    const std::string& SilentReason() const { return silentReason; }
    // Decoded chunk of a clip, or null (silent, or the file cannot be read: reported once).
    Mix_Chunk* ChunkFor(const AudioClipRef& clip);
    // Mixer channels currently playing.
    int PlayingChannels() const;

private:
    friend class SdlAudioPlayer;
    struct Decoded {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> buffer;  // owns the chunk's samples, in the mixer's format
    };
    int ReserveChannel();

    std::string dataFolder;
    bool silent = false;
    bool ownsAudioSubsystem = false;
    std::string silentReason;
    int reserved = 0;
    std::map<const AudioClip*, Decoded> decoded;
    std::map<std::string, bool> reportedFailures;
};

// Gamepad rumble for the game's vibrations; the desktop has no other haptics, so without a pad
// nothing happens.
class SdlHaptics : public IHaptics {
public:
    explicit SdlHaptics(SdlInput& inputRef) : input(inputRef) {}
    void Initialize() override {}
    void Play(HapticTypes kind) override;

    struct Rumble {
        uint16_t low = 0, high = 0;
        uint32_t milliseconds = 0;
    };
    static Rumble RumbleFor(HapticTypes kind);

private:
    SdlInput& input;
};

}  // namespace eng
