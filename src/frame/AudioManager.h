#pragma once

#include <memory>

#include "frame/Enums.h"
#include "frame/SingleTons.h"
#include "platform/api/IAudioPlayer.h"
#include "platform/api/IHaptics.h"

struct AudioClipSO;

// Plays the game's sound effects, its music and its vibrations, and applies the three on/off
// settings of the record. Muting switches a player off; volume is never used for it.
class AudioManager : public SingleTons<AudioManager> {
public:
    static constexpr float kWinningMusicVolume = 0.32f;
    static constexpr float kWinningDuckSeconds = 5.0f;

    // Designer-set players; made from the registered audio system when left empty.
    std::unique_ptr<eng::IAudioPlayer> SoundAudioSource;
    std::unique_ptr<eng::IAudioPlayer> MusicAudioSource;

    const AudioClipSO* audioClipSO() const { return clips.get(); }

    void Awake() override;
    void OnEnable() override;

    void PlaySound(SoundType type);
    void PlayMusic(MusicType type);
    void MakeVibrate(eng::HapticTypes kind);
    // The winning jingle, with the music ducked for five seconds of game time.
    void PlayWinning();
    void SetSoundState(bool isOn);
    void SetMusicState(bool isOn);
    void SetVibrateState(bool isOn);

private:
    void ApplySettings();

    std::shared_ptr<const AudioClipSO> clips;
    eng::IHaptics* haptics = nullptr;
    bool settingsApplied = false;
};
