#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/api/IAudioPlayer.h"
#include "platform/api/IHaptics.h"

namespace eng {

// Audio for tests and headless runs: nothing is heard, everything that would have been is
// written to a shared journal.
struct AudioEvent {
    enum class Kind { OneShot, Play, Stop, Volume, Enabled, Disabled };
    std::string player;
    Kind kind;
    std::string clip;  // clip name for OneShot / Play
    float value = 0;   // volume for Volume and OneShot
};

class NullAudioPlayer : public IAudioPlayer {
public:
    NullAudioPlayer(std::string playerName, std::shared_ptr<std::vector<AudioEvent>> events)
        : name(std::move(playerName)), journal(std::move(events)) {}

    void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1.0f) override;
    void SetClip(AudioClipRef clip) override { current = std::move(clip); }
    AudioClipRef GetClip() const override { return current; }
    void Play() override;
    void Stop() override;
    bool IsPlaying() const override { return playing; }
    void SetLoop(bool value) override { loop = value; }
    bool GetLoop() const override { return loop; }
    void SetVolume(float value) override;
    float GetVolume() const override { return volume; }
    void SetEnabled(bool value) override;
    bool IsEnabled() const override { return enabled; }
    void SetPlayOnEnable(bool value) override { playOnEnable = value; }

private:
    void Record(AudioEvent::Kind kind, std::string clip = {}, float value = 0);

    std::string name;
    std::shared_ptr<std::vector<AudioEvent>> journal;
    AudioClipRef current;
    bool playing = false;
    bool loop = false;
    bool enabled = true;
    bool playOnEnable = false;
    float volume = 1.0f;
};

class NullAudioSystem : public IAudioSystem {
public:
    NullAudioSystem() = default;
    // Without a journal nothing is kept: a long headless run (the simulator's thousand levels)
    // would otherwise hold every sound it ever played.
    static std::shared_ptr<NullAudioSystem> WithoutJournal() {
        auto system = std::make_shared<NullAudioSystem>();
        system->journal = nullptr;
        return system;
    }

    std::unique_ptr<IAudioPlayer> CreatePlayer(const std::string& name) override {
        return std::make_unique<NullAudioPlayer>(name, journal);
    }
    const std::vector<AudioEvent>& Events() const { return journal ? *journal : kNoEvents; }
    // Names of the clips played (one-shots and starts) on one player, in order.
    std::vector<std::string> Played(const std::string& player) const;
    void Clear() {
        if (journal) journal->clear();
    }

private:
    static inline const std::vector<AudioEvent> kNoEvents;
    std::shared_ptr<std::vector<AudioEvent>> journal = std::make_shared<std::vector<AudioEvent>>();
};

class NullHaptics : public IHaptics {
public:
    // One that only counts: a soak breaks millions of blocks, each a buzz nobody reads back.
    static std::shared_ptr<NullHaptics> WithoutJournal() {
        auto haptics = std::make_shared<NullHaptics>();
        haptics->keepJournal = false;
        return haptics;
    }

    void Initialize() override { ++initializeCount; }
    void Play(HapticTypes kind) override {
        ++playCount;
        if (keepJournal) played.push_back(kind);
    }

    int initializeCount = 0;
    int64_t playCount = 0;            // every buzz, kept or not
    std::vector<HapticTypes> played;  // in order; empty without a journal

private:
    bool keepJournal = true;
};

}  // namespace eng
