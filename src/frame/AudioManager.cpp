/*
 * Plays sounds, music and haptics through the engine's services. Awake registers null services
 * where none are set, so that later calls have something to talk to, and then makes the two
 * players; OnEnable applies the saved switches to them. A play call finds its clip by enum value.
 * The sound and music setters switch their player at once and write the same value to the saved
 * record, if there is one.
 */
#include "frame/AudioManager.h"

#include "frame/AssetHolder.h"
#include "frame/AudioClipSO.h"
#include "frame/DataManager.h"
#include "frame/GameManager.h"
#include "frame/Yielders.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/null/NullAudio.h"

namespace {

GameData* Record() {
    DataManager* data = DataManager::ins.Get();
    return data ? &data->gameData : nullptr;
}

template <class E>
eng::AudioClipRef ClipAt(const std::vector<eng::AudioClipRef>& list, E type) {
    // A value outside the list gives null instead of a read past its end; PlaySound then plays
    // nothing.
    const int i = ToInt(type);
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[i] : nullptr;
}

}  // namespace

void AudioManager::Awake() {
    SingleTons<AudioManager>::Awake();
    eng::ServiceRegistry& services = eng::Engine::Current().Services();
    if (!services.Get<eng::IAudioSystem>())
        services.Set<eng::IAudioSystem>(std::make_shared<eng::NullAudioSystem>());
    if (!services.Get<eng::IHaptics>())
        services.Set<eng::IHaptics>(std::make_shared<eng::NullHaptics>());
    haptics = services.Get<eng::IHaptics>();
    haptics->Initialize();
    if (AssetHolder* assets = AssetHolder::ins.Get()) clips = assets->audioClipSO;
    if (!clips) eng::Log::Warning("AudioManager has no audio clips: sounds stay silent");

    eng::IAudioSystem* system = services.Get<eng::IAudioSystem>();
    // Made only when empty, so a repeated Awake keeps the players it already has.
    if (!SoundAudioSource) SoundAudioSource = system->CreatePlayer("Sound");
    if (!MusicAudioSource) {
        MusicAudioSource = system->CreatePlayer("Music");
        MusicAudioSource->SetLoop(true);
        // Switching music back on in the settings resumes the track.
        MusicAudioSource->SetPlayOnEnable(true);
    }
    // A duck cut short by a reload must not leave the next scene's music quiet.
    MusicAudioSource->SetVolume(1.0f);
}

void AudioManager::OnEnable() {
    // Needs the players that Awake makes. The flag keeps a later enable from applying the record
    // again.
    if (!settingsApplied) ApplySettings();
}

void AudioManager::ApplySettings() {
    settingsApplied = true;
    const GameData* record = Record();
    // Without a record, sound and music default to on, whereas MakeVibrate then does nothing.
    SoundAudioSource->SetEnabled(record ? record->isSoundOn : true);
    MusicAudioSource->SetEnabled(record ? record->isMusicOn : true);
}

void AudioManager::PlaySound(SoundType type) {
    if (!clips) return;
    if (eng::AudioClipRef clip = ClipAt(clips->soundDatas, type))
        SoundAudioSource->PlayOneShot(clip);
}

void AudioManager::PlayMusic(MusicType type) {
    if (!clips) return;
    MusicAudioSource->SetClip(ClipAt(clips->musicDatas, type));
    MusicAudioSource->Play();
}

void AudioManager::MakeVibrate(eng::HapticTypes kind) {
    const GameData* record = Record();
    if (record && record->isVibrateOn && haptics) haptics->Play(kind);
}

void AudioManager::PlayWinning() {
    PlaySound(SoundType::Winning);
    // The steps run later, when this manager may be gone, so they hold a reference that is checked
    // each time.
    eng::Ref<AudioManager> self = this;
    auto duck = eng::Routines::Sequence()
                    .Do([self] {
                        if (AudioManager* a = self.Get())
                            a->MusicAudioSource->SetVolume(kWinningMusicVolume);
                    })
                    .Wait(Yielders::Get(kWinningDuckSeconds))
                    .Do([self] {
                        if (AudioManager* a = self.Get()) a->MusicAudioSource->SetVolume(1.0f);
                    });
    // Runs on the GameManager when there is one, else on this object. The second step has to run
    // too, or the music stays at the lowered volume.
    if (GameManager* game = GameManager::ins.Get())
        game->PLayCoroutine(std::move(duck));
    else
        StartRoutine(std::move(duck));
}

void AudioManager::SetSoundState(bool isOn) {
    SoundAudioSource->SetEnabled(isOn);
    if (GameData* record = Record()) record->isSoundOn = isOn;
}

void AudioManager::SetMusicState(bool isOn) {
    MusicAudioSource->SetEnabled(isOn);
    if (GameData* record = Record()) record->isMusicOn = isOn;
}

void AudioManager::SetVibrateState(bool isOn) {
    if (GameData* record = Record()) record->isVibrateOn = isOn;
}
